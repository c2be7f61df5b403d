#pragma once

#include <chrono>
#include <string>
#include <vector>

namespace vandrelo::audio {

// An output device the click can be sent to on its own, apart from the songs' stream.
struct ClickDevice {
    enum class Kind { PulseSink, AlsaPcm };
    Kind kind = Kind::AlsaPcm;
    std::string id;    // the PulseAudio sink's name, or the ALSA PCM to open
    std::string name;  // what the performer reads

    bool operator==(const ClickDevice&) const = default;
};

// The sinks of the PulseAudio (or PipeWire) server, asked within `limit`; empty without a
// server. Never starts one.
std::vector<ClickDevice> listPulseSinks(std::chrono::milliseconds limit);

// The sound cards ALSA knows, by their control devices only: no PCM is opened, so a card in use
// is listed as well. Each is offered through its "default" PCM (which converts rates and shares
// the card where the card allows it).
std::vector<ClickDevice> listAlsaCards();

}  // namespace vandrelo::audio
