#pragma once

#include "components/clock.h"
#include "components/fakes/virtual_clock.h"

#include <cmath>

namespace vandrelo {

// The time of day on the virtual clock: it starts at a settable time and moves with the clock,
// wrapping at midnight.
class FakeClock final : public Clock {
public:
    explicit FakeClock(const VirtualClock& clock, double startSeconds = 10 * 3600.0)
        : clock_(clock), offset_(startSeconds) {}

    // Makes the current time of day read `seconds` since midnight.
    void setTimeOfDay(double seconds) { offset_ = seconds - clock_.now() / 1000.0; }

    double exactSeconds() const {
        const double s = std::fmod(offset_ + clock_.now() / 1000.0, 86400.0);
        return s < 0 ? s + 86400.0 : s;
    }
    float secondsSinceMidnight() const override { return static_cast<float>(exactSeconds()); }
    QTime timeOfDay() const override {
        return QTime::fromMSecsSinceStartOfDay(static_cast<int>(exactSeconds() * 1000.0));
    }

private:
    const VirtualClock& clock_;
    double offset_;
};

}  // namespace vandrelo
