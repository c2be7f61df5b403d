#include "player/core/player_timers.h"

namespace vandrelo {

PlayerTimers::PlayerTimers(TimerFactory& factory)
    : hiResTimer1(factory.createTimer()),
      tmrIstrs(factory.createTimer()),
      tmrPrePreload(factory.createTimer()),
      tmrPreload(factory.createTimer()),
      tmrBpmOn(factory.createTimer()),
      tmrBpmOff(factory.createTimer()),
      tmrFade(factory.createTimer()),
      tmrFadein(factory.createTimer()) {
    // Design intervals; the settings and the procedures that start them set the real ones.
    hiResTimer1->setInterval(40);
    tmrIstrs->setInterval(500);
    tmrPrePreload->setInterval(200);
    tmrPreload->setInterval(700);
    tmrBpmOff->setInterval(80);
    tmrFade->setInterval(10);
    tmrFadein->setInterval(10);
}

}  // namespace vandrelo
