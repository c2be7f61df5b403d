#include "components/real/deadline_schedule.h"

#include <cmath>

#include <gtest/gtest.h>

namespace vandrelo {
namespace {

constexpr std::int64_t kMs = 1'000'000;

TEST(DeadlineSchedule, DeadlinesLieOnAGridFromTheStart) {
    DeadlineSchedule schedule;
    schedule.start(5 * kMs, 40.0);
    EXPECT_EQ(schedule.nextDeadline(), 45 * kMs);
    // Each tick arrives a little late; the next deadline does not move with it.
    schedule.advance(45 * kMs + 900'000);
    EXPECT_EQ(schedule.nextDeadline(), 85 * kMs);
    schedule.advance(85 * kMs + 999'000);
    EXPECT_EQ(schedule.nextDeadline(), 125 * kMs);
}

TEST(DeadlineSchedule, NoDriftOverAnHourOfFortyMillisecondTicks) {
    DeadlineSchedule schedule;
    schedule.start(0, 40.0);
    const std::int64_t ticks = 3600 * 1000 / 40;
    for (std::int64_t i = 0; i < ticks; ++i) {
        // Every tick is delivered a millisecond late, the worst the event loop does.
        schedule.advance(schedule.nextDeadline() + kMs);
    }
    EXPECT_EQ(schedule.nextDeadline(), (ticks + 1) * 40 * kMs);
}

TEST(DeadlineSchedule, FractionalIntervalKeepsItsFraction) {
    DeadlineSchedule schedule;
    const double beat = 60000.0 / 133.0;  // 451.127… ms
    schedule.start(0, beat);
    for (int i = 0; i < 1000; ++i) {
        schedule.advance(schedule.nextDeadline());
    }
    // Tick 1001 is due at 1001 beats, to the nanosecond; rounding each beat to whole
    // milliseconds would have put it 127 ms early.
    EXPECT_EQ(schedule.nextDeadline(), std::llround(1001 * beat * 1e6));
}

TEST(DeadlineSchedule, TicksMissedWhileBusyAreDroppedNotBurst) {
    DeadlineSchedule schedule;
    schedule.start(0, 40.0);
    // The loop was blocked (a modal dialog) until 250 ms: ticks due at 40 … 240 are late.
    schedule.advance(250 * kMs);
    EXPECT_EQ(schedule.nextDeadline(), 280 * kMs);
    EXPECT_EQ(schedule.lastSkipped(), 5);
}

}  // namespace
}  // namespace vandrelo
