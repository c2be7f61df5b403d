#include "components/audio/quiet_libraries.h"

#include <alsa/asoundlib.h>
#include <jack/jack.h>

#include <cstdarg>
#include <cstdlib>
#include <mutex>

namespace vandrelo::audio {

namespace {

void silentJackMessage(const char*) {}

void silentAlsaError(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

void quietSoundLibraries() {
    static std::once_flag once;
    std::call_once(once, [] {
        jack_set_error_function(silentJackMessage);
        jack_set_info_function(silentJackMessage);
        snd_lib_error_set_handler(silentAlsaError);
        // libpulse's own latency is two seconds without this; RtAudio 5 gives Pulse no buffer
        // attributes, but libpulse honours the variable for every stream it creates.
        setenv("PULSE_LATENCY_MSEC", "30", 0);
    });
}

}  // namespace vandrelo::audio
