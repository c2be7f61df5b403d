#pragma once

#include "components/hires_timer.h"
#include "components/real/deadline_schedule.h"

#include <QElapsedTimer>
#include <QTimer>

namespace vandrelo {

// A HiResTimer on the Qt event loop of the thread that made it. Each tick is scheduled for its
// own deadline on a monotonic clock, so the timer keeps its average period over hours.
class EventLoopTimer final : public HiResTimer {
public:
    EventLoopTimer();

    void setInterval(double milliseconds) override;
    double interval() const override { return intervalMs_; }
    void setEnabled(bool enabled) override;
    bool isEnabled() const override { return enabled_; }

private:
    void restart();
    void arm();
    void onTimeout();
    std::int64_t now() const { return elapsed_.nsecsElapsed(); }

    QTimer timer_;
    QElapsedTimer elapsed_;
    DeadlineSchedule schedule_;
    double intervalMs_ = 0.0;
    bool enabled_ = false;
};

class EventLoopTimerFactory final : public TimerFactory {
public:
    std::unique_ptr<HiResTimer> createTimer() override {
        return std::make_unique<EventLoopTimer>();
    }
};

}  // namespace vandrelo
