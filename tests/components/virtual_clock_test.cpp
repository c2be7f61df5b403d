/*
 * Tests the virtual clock and its fake timers. Time moves only when advance is called, and each
 * timer due within that step ticks at its own due time, in time order, with now() giving that time
 * inside the handler. The fixture's timers log "name@ms" on each tick, so each test compares the
 * log. FakeClock, last, takes its time of day from the same virtual clock.
 */
#include "components/fakes/virtual_clock.h"
#include "components/fakes/fake_clock.h"
#include "tests/support/qt_printers.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace vandrelo {
namespace {

class VirtualTime : public ::testing::Test {
protected:
    // Makes a timer that logs "<name>@<ms>" at each tick.
    std::unique_ptr<HiResTimer> timer(const QString& name, double interval) {
        auto made = timers.createTimer();
        made->setInterval(interval);
        HiResTimer* raw = made.get();
        // The handler captures the fixture and reads time.now(), so the timer must not outlive the
        // fixture.
        raw->setTickHandler(
            [this, name] { ticks << QStringLiteral("%1@%2").arg(name).arg(time.now()); });
        return made;
    }

    VirtualClock time;
    FakeTimerFactory timers{time};
    QStringList ticks;
};

TEST_F(VirtualTime, TicksOfSeveralTimersComeOutInTimeOrder) {
    auto polling = timer(QStringLiteral("poll"), 40);
    auto fade = timer(QStringLiteral("fade"), 50);
    auto flash = timer(QStringLiteral("flash"), 80);
    polling->setEnabled(true);
    fade->setEnabled(true);
    flash->setEnabled(true);

    // Due times are poll at 40, 80, 120 and 160; fade at 50, 100 and 150; and flash at 80 and 160.
    // That makes nine ticks up to 160.
    time.advance(160);

    // At 80 and 160 two timers are due together: the one made first ticks first.
    EXPECT_EQ(ticks, (QStringList{"poll@40", "fade@50", "poll@80", "flash@80", "fade@100",
                                  "poll@120", "fade@150", "poll@160", "flash@160"}));
    EXPECT_EQ(time.now(), 160);
}

// stopped is never enabled. zero is enabled, but an interval of 0 gives no tick in the whole 100
// ms.
TEST_F(VirtualTime, DisabledTimerDoesNotTickAndZeroIntervalNeverTicks) {
    auto stopped = timer(QStringLiteral("stopped"), 10);
    auto zero = timer(QStringLiteral("zero"), 0);
    zero->setEnabled(true);
    time.advance(100);
    EXPECT_TRUE(ticks.isEmpty());
}

TEST_F(VirtualTime, FractionalIntervalKeepsItsFraction) {
    // At 133 beats a minute an interval is about 451.13 ms. Exactly 1000 intervals give 1000 ticks
    // and leave the next one due at 1001 intervals.
    auto beat = timer(QStringLiteral("beat"), 60000.0 / 133.0);
    beat->setEnabled(true);
    time.advance(1000 * 60000.0 / 133.0);
    ASSERT_EQ(ticks.size(), 1000);
    // The thousandth beat is due at exactly 1000 intervals: no rounding of each period adds up.
    EXPECT_DOUBLE_EQ(static_cast<FakeHiResTimer*>(beat.get())->nextDue(), 1001 * 60000.0 / 133.0);
}

TEST_F(VirtualTime, ChangedIntervalTakesEffectAtOnce) {
    auto t = timer(QStringLiteral("t"), 100);
    t->setEnabled(true);
    time.advance(130);
    t->setInterval(20);  // next tick 20 ms from now, not at 200
    time.advance(45);
    // t ticks at 100. At 130 the interval becomes 20, so within the step to 175 it ticks at 150
    // and 170.
    EXPECT_EQ(ticks, (QStringList{"t@100", "t@150", "t@170"}));
}

// The pedal ticks every 40 ms, and its tick at 80 enables debounce, due 500 ms later at 580. The
// debounce handler stops both timers, so the rest of the 2000 ms passes without ticks.
TEST_F(VirtualTime, HandlersMayStartAndStopTimersWhileTimeAdvances) {
    auto debounce = timer(QStringLiteral("debounce"), 500);
    auto pedal = timers.createTimer();
    pedal->setInterval(40);
    pedal->setTickHandler([&] {
        ticks << QStringLiteral("pedal@%1").arg(time.now());
        if (time.now() == 80) {
            debounce->setEnabled(true);
        }
    });
    debounce->setTickHandler([&] {
        ticks << QStringLiteral("debounce@%1").arg(time.now());
        debounce->setEnabled(false);
        pedal->setEnabled(false);
    });
    pedal->setEnabled(true);

    time.advance(2000);

    EXPECT_EQ(ticks.size(), 15);  // 40 … 560 from the pedal, then the debounce at 580 stops both
    EXPECT_EQ(ticks.back(), QStringLiteral("debounce@580"));
    EXPECT_EQ(ticks.at(ticks.size() - 2), QStringLiteral("pedal@560"));
}

// Disabling and enabling again at 70 starts a new period, so the first tick comes at 170 rather
// than at 100.
TEST_F(VirtualTime, ReEnablingRestartsThePeriod) {
    auto t = timer(QStringLiteral("t"), 100);
    t->setEnabled(true);
    time.advance(70);
    t->setEnabled(false);
    t->setEnabled(true);
    time.advance(100);
    EXPECT_EQ(ticks, (QStringList{"t@170"}));
}

// One second before midnight plus 1500 ms gives 0.5 s past midnight: the time of day wraps rather
// than reaching 86400.5.
TEST(FakeClock, FollowsVirtualTimeAndWrapsAtMidnight) {
    VirtualClock time;
    FakeClock clock(time);
    clock.setTimeOfDay(86399.0);
    EXPECT_FLOAT_EQ(clock.secondsSinceMidnight(), 86399.0f);
    time.advance(1500);
    EXPECT_NEAR(clock.secondsSinceMidnight(), 0.5f, 1e-3);
    EXPECT_EQ(clock.timeOfDay(), QTime(0, 0, 0, 500));
}

}  // namespace
}  // namespace vandrelo
