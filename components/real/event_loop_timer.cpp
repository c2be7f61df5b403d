#include "components/real/event_loop_timer.h"

namespace vandrelo {

EventLoopTimer::EventLoopTimer() {
    elapsed_.start();
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer_, &QTimer::timeout, [this] { onTimeout(); });
}

void EventLoopTimer::setInterval(double milliseconds) {
    if (milliseconds == intervalMs_) {
        return;
    }
    intervalMs_ = milliseconds;
    if (enabled_) {
        restart();
    }
}

void EventLoopTimer::setEnabled(bool enabled) {
    if (enabled == enabled_) {
        return;
    }
    enabled_ = enabled;
    if (enabled_) {
        restart();
    } else {
        timer_.stop();
    }
}

void EventLoopTimer::restart() {
    timer_.stop();
    if (intervalMs_ <= 0.0) {
        return;
    }
    schedule_.start(now(), intervalMs_);
    arm();
}

void EventLoopTimer::arm() {
    const std::int64_t remainingNs = schedule_.nextDeadline() - now();
    // Round up: a tick may come up to a millisecond late, never early, and the deadline grid
    // absorbs the lateness instead of carrying it into the next period.
    const auto ms = remainingNs <= 0 ? 0 : static_cast<int>((remainingNs + 999'999) / 1'000'000);
    timer_.start(ms);
}

void EventLoopTimer::onTimeout() {
    if (!enabled_) {
        return;
    }
    const std::int64_t t = now();
    if (t < schedule_.nextDeadline()) {
        arm();  // woken early by the event loop's coarse rounding
        return;
    }
    schedule_.advance(t);
    arm();
    tick();  // last: the handler may reconfigure or disable this timer
}

}  // namespace vandrelo
