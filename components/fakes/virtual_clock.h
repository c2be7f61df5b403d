#pragma once

#include "components/hires_timer.h"

#include <cstdint>
#include <vector>

namespace vandrelo {

class FakeHiResTimer;

// Virtual time for tests. Nothing moves until the test advances the clock; advancing delivers the
// ticks of every enabled fake timer that fall due, one at a time and in time order (timers due at
// the same moment tick in the order they were made), with the clock set to each tick's moment.
class VirtualClock {
public:
    VirtualClock() = default;
    VirtualClock(const VirtualClock&) = delete;
    VirtualClock& operator=(const VirtualClock&) = delete;

    // Milliseconds since the clock was made.
    double now() const { return now_; }
    void advance(double milliseconds) { advanceTo(now_ + milliseconds); }
    void advanceTo(double milliseconds);

private:
    friend class FakeHiResTimer;
    std::uint64_t attach(FakeHiResTimer* timer);
    void detach(FakeHiResTimer* timer);

    double now_ = 0.0;
    std::uint64_t nextOrder_ = 0;
    std::vector<FakeHiResTimer*> timers_;
};

class FakeHiResTimer final : public HiResTimer {
public:
    explicit FakeHiResTimer(VirtualClock& clock);
    ~FakeHiResTimer() override;

    void setInterval(double milliseconds) override;
    double interval() const override { return interval_; }
    void setEnabled(bool enabled) override;
    bool isEnabled() const override { return enabled_; }

    // The moment of the next tick, when the timer is running.
    double nextDue() const { return dueOf(count_); }
    int ticks() const { return ticks_; }

private:
    friend class VirtualClock;
    void restart();
    bool running() const { return enabled_ && interval_ > 0.0; }
    double dueOf(std::int64_t k) const { return anchor_ + static_cast<double>(k) * interval_; }
    void fire();

    VirtualClock& clock_;
    std::uint64_t order_;
    double interval_ = 0.0;
    bool enabled_ = false;
    double anchor_ = 0.0;
    std::int64_t count_ = 1;
    int ticks_ = 0;
};

class FakeTimerFactory final : public TimerFactory {
public:
    explicit FakeTimerFactory(VirtualClock& clock) : clock_(clock) {}
    std::unique_ptr<HiResTimer> createTimer() override {
        return std::make_unique<FakeHiResTimer>(clock_);
    }

private:
    VirtualClock& clock_;
};

}  // namespace vandrelo
