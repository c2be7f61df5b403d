#pragma once

#include "components/hires_timer.h"

#include <memory>

namespace vandrelo {

// The eight timers of the main window, all off at startup.
struct PlayerTimers {
    explicit PlayerTimers(TimerFactory& factory);

    std::unique_ptr<HiResTimer> hiResTimer1;    // pedal polling and end of an MP3
    std::unique_ptr<HiResTimer> tmrIstrs;       // debounce pause after a start or stop
    std::unique_ptr<HiResTimer> tmrPrePreload;  // first stage of the preload chain
    std::unique_ptr<HiResTimer> tmrPreload;     // second stage of the preload chain
    std::unique_ptr<HiResTimer> tmrBpmOn;       // tempo beat
    std::unique_ptr<HiResTimer> tmrBpmOff;      // end of a tempo flash
    std::unique_ptr<HiResTimer> tmrFade;        // fade-out steps
    std::unique_ptr<HiResTimer> tmrFadein;      // fade-in steps
};

}  // namespace vandrelo
