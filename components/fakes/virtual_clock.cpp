/*
 * Drives fake timers from the virtual clock. Each timer registers with the clock when made and
 * leaves when destroyed, and gets a creation order that breaks ties. A timer's due times are its
 * anchor plus whole intervals, so the ticks do not drift.
 */
#include "components/fakes/virtual_clock.h"

#include <algorithm>

namespace vandrelo {

std::uint64_t VirtualClock::attach(FakeHiResTimer* timer) {
    timers_.push_back(timer);
    return nextOrder_++;
}

void VirtualClock::detach(FakeHiResTimer* timer) {
    timers_.erase(std::remove(timers_.begin(), timers_.end(), timer), timers_.end());
}

void VirtualClock::advanceTo(double milliseconds) {
    for (;;) {
        // Looked up afresh after every tick: a handler may start, stop or retime any timer.
        FakeHiResTimer* next = nullptr;
        for (FakeHiResTimer* timer : timers_) {
            if (!timer->running() || timer->nextDue() > milliseconds) {
                continue;
            }
            if (next == nullptr || timer->nextDue() < next->nextDue() ||
                (timer->nextDue() == next->nextDue() && timer->order_ < next->order_)) {
                next = timer;
            }
        }
        if (next == nullptr) {
            break;
        }
        // The max keeps the clock from moving backwards.
        now_ = std::max(now_, next->nextDue());
        next->fire();
    }
    now_ = std::max(now_, milliseconds);
}

FakeHiResTimer::FakeHiResTimer(VirtualClock& clock) : clock_(clock), order_(clock.attach(this)) {}

FakeHiResTimer::~FakeHiResTimer() {
    clock_.detach(this);
}

void FakeHiResTimer::setInterval(double milliseconds) {
    // An unchanged interval returns early, so the tick schedule is not re-anchored.
    if (milliseconds == interval_) {
        return;
    }
    interval_ = milliseconds;
    if (enabled_) {
        restart();
    }
}

void FakeHiResTimer::setEnabled(bool enabled) {
    if (enabled == enabled_) {
        return;
    }
    enabled_ = enabled;
    if (enabled_) {
        restart();
    }
}

void FakeHiResTimer::restart() {
    anchor_ = clock_.now();
    // A count of 1 puts the next tick one interval after now: at 100 ms with a 25 ms interval, the
    // next tick is due at 125.
    count_ = 1;
}

void FakeHiResTimer::fire() {
    ++count_;
    ++ticks_;
    tick();
}

}  // namespace vandrelo
