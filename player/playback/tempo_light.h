#pragma once

#include "components/click_tone.h"
#include "components/hires_timer.h"
#include "components/parallel_port.h"
#include "player/core/playback_state.h"
#include "player/playback/playback_view.h"
#include "settings/settings_record.h"

namespace vandrelo {

// The count-in after a preparation: on every beat of TmrBpmOn the tempo LED of the interface and
// LedConnect light for the 80 ms of TmrBpmOff, with a click when the metronome is on, until
// MetroBeats beats have been shown.
class TempoLight {
public:
    static constexpr double kFlashMs = 80.0;

    TempoLight(HiResTimer& tmrBpmOn, HiResTimer& tmrBpmOff, ParallelPort& io1, ClickTone& click,
               PlaybackState& state, const SettingsRecord& settings, PlaybackView& view);

    // Beats at `bpm` from one beat from now, counting MetroBeats down afresh.
    void start(double bpm);
    // The menu entry "Metronomo" and the two count-in keys: the count again, at the interval
    // the preparation set, for a connected interface and a song with a tempo.
    void countIn();
    // No further beats; a flash already lit still goes out.
    void stopBeats();
    // Beats and flash end at once (a disconnection).
    void off();

    void tmrBpmOnTick();
    void tmrBpmOffTick();

    static double beatInterval(double bpm) { return 1000.0 * (60.0 / bpm); }

private:
    void arm();

    HiResTimer& tmrBpmOn_;
    HiResTimer& tmrBpmOff_;
    ParallelPort& io1_;
    ClickTone& click_;
    PlaybackState& state_;
    const SettingsRecord& settings_;
    PlaybackView& view_;
};

}  // namespace vandrelo
