#pragma once

#include <functional>
#include <memory>

namespace vandrelo {

// A periodic timer whose interval is a fractional number of milliseconds. Ticks arrive on the
// user-interface thread, about once per interval, without drifting; a disabled timer raises no
// tick; changing the interval of a running timer takes effect at once (the next tick comes one new
// interval after the change). An interval of 0 or less never ticks.
class HiResTimer {
public:
    virtual ~HiResTimer() = default;

    virtual void setInterval(double milliseconds) = 0;
    virtual double interval() const = 0;
    virtual void setEnabled(bool enabled) = 0;
    virtual bool isEnabled() const = 0;

    // Called at every tick. The handler may change this or any other timer.
    void setTickHandler(std::function<void()> handler) { onTick_ = std::move(handler); }

protected:
    void tick() {
        if (onTick_) {
            onTick_();
        }
    }

private:
    std::function<void()> onTick_;
};

// Makes the timers of a window; the real factory makes event-loop timers, the fake one timers on a
// virtual clock.
class TimerFactory {
public:
    virtual ~TimerFactory() = default;
    virtual std::unique_ptr<HiResTimer> createTimer() = 0;
};

}  // namespace vandrelo
