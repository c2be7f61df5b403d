#include "components/real/event_loop_timer.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>

#include <gtest/gtest.h>

namespace vandrelo {
namespace {

// Runs the event loop until `done` holds or a generous limit passes. These checks look at what
// the timer does, never at how long it took; its timing is measured by the drift benchmark.
template <typename Predicate>
bool runUntil(Predicate done, int limitMs = 5000) {
    QDeadlineTimer limit(limitMs);
    while (!done() && !limit.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    }
    return done();
}

TEST(EventLoopTimerIntegration, TicksOnTheEventLoopUntilDisabled) {
    EventLoopTimer timer;
    int ticks = 0;
    timer.setTickHandler([&] {
        if (++ticks == 3) {
            timer.setEnabled(false);  // from inside its own tick
        }
    });
    timer.setInterval(2.5);
    timer.setEnabled(true);
    ASSERT_TRUE(runUntil([&] { return ticks >= 3; }));
    EXPECT_FALSE(timer.isEnabled());

    QElapsedTimer idle;
    idle.start();
    while (idle.elapsed() < 30) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    EXPECT_EQ(ticks, 3);
}

TEST(EventLoopTimerIntegration, ZeroIntervalNeverTicks) {
    EventLoopTimer timer;
    int ticks = 0;
    timer.setTickHandler([&] { ++ticks; });
    timer.setEnabled(true);
    QElapsedTimer idle;
    idle.start();
    while (idle.elapsed() < 20) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    EXPECT_EQ(ticks, 0);
    timer.setInterval(1.0);  // a running timer takes its new interval at once
    EXPECT_TRUE(runUntil([&] { return ticks > 0; }));
}

}  // namespace
}  // namespace vandrelo
