#pragma once

// Timing of the evening bench: the player's polling timer measured tick by tick, a plain QTimer
// measured the same way, and the process's resident memory.

#include "components/real/event_loop_timer.h"

#include <QElapsedTimer>
#include <QFile>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

namespace vandrelo {

// The ticks of one periodic timer against the grid of its ideal moments: start + n intervals.
// Each tick stands for the first grid moment after the tick before it; its lateness is how far
// after that moment it came. Grid moments that passed without a tick (the event loop was busy
// for longer than an interval) are dropped ticks. The drift is where the last tick lies from the
// grid moment it stood for.
class TickLog {
public:
    explicit TickLog(double intervalMs) : intervalMs_(intervalMs) { clock_.start(); }

    void start() {
        anchorMs_ = elapsedMs();
        previousMs_ = anchorMs_;
        if (firstStartMs_ < 0) {
            firstStartMs_ = anchorMs_;
        }
    }
    void tick() {
        const double now = elapsedMs();
        const double previousIndex = std::floor((previousMs_ - anchorMs_) / intervalMs_);
        const double dueMs = anchorMs_ + (previousIndex + 1) * intervalMs_;
        const double late = now - dueMs;
        dropped_ += std::max(0L, static_cast<long>(std::floor((now - anchorMs_) / intervalMs_) -
                                                   (previousIndex + 1)));
        previousMs_ = now;
        ++ticks_;
        maxLate_ = std::max(maxLate_, std::abs(late));
        sumLate_ += std::abs(late);
        lastLate_ = late;
        runMs_ = now - firstStartMs_;
    }
    double elapsedMs() const { return static_cast<double>(clock_.nsecsElapsed()) / 1e6; }

    long ticks() const { return ticks_; }
    long dropped() const { return dropped_; }
    long due() const { return static_cast<long>(std::floor(runMs_ / intervalMs_)); }
    double meanLateMs() const { return ticks_ > 0 ? sumLate_ / static_cast<double>(ticks_) : 0; }
    double maxLateMs() const { return maxLate_; }
    double driftMs() const { return lastLate_; }

private:
    double intervalMs_;
    QElapsedTimer clock_;
    double anchorMs_ = 0;
    double previousMs_ = 0;
    double firstStartMs_ = -1;
    double runMs_ = 0;
    long ticks_ = 0;
    long dropped_ = 0;
    double maxLate_ = 0;
    double sumLate_ = 0;
    double lastLate_ = 0;
};

// The player's real timer, each tick written down before the player's handler runs.
class MeasuredTimer final : public HiResTimer {
public:
    explicit MeasuredTimer(TickLog* log) : log_(log) {
        inner_.setTickHandler([this] {
            if (log_ != nullptr) {
                log_->tick();
            }
            tick();
        });
    }
    void setInterval(double milliseconds) override { inner_.setInterval(milliseconds); }
    double interval() const override { return inner_.interval(); }
    void setEnabled(bool enabled) override {
        if (enabled && !inner_.isEnabled() && log_ != nullptr) {
            log_->start();
        }
        inner_.setEnabled(enabled);
    }
    bool isEnabled() const override { return inner_.isEnabled(); }

private:
    EventLoopTimer inner_;
    TickLog* log_;
};

// Makes the player's timers; the first one made (HiResTimer1, the polling) is measured.
class MeasuredTimerFactory final : public TimerFactory {
public:
    std::unique_ptr<HiResTimer> createTimer() override {
        return std::make_unique<MeasuredTimer>(made_++ == 0 ? &polling_ : nullptr);
    }
    const TickLog& polling() const { return polling_; }

private:
    TickLog polling_{40.0};
    int made_ = 0;
};

inline void printTickRow(const char* what, const TickLog& ours, const TickLog& reference) {
    std::printf("%-44s %7ld/%-6ld %7ld/%-6ld   (QTimer PreciseTimer 40 ms)\n", what, ours.ticks(),
                ours.due(), reference.ticks(), reference.due());
    std::printf("%-44s %14ld %14ld\n", "polling ticks dropped (loop busy)", ours.dropped(),
                reference.dropped());
    std::printf("%-44s %14.3f %14.3f\n", "polling tick lateness, mean (ms)", ours.meanLateMs(),
                reference.meanLateMs());
    std::printf("%-44s %14.3f %14.3f\n", "polling tick lateness, max (ms)", ours.maxLateMs(),
                reference.maxLateMs());
    std::printf("%-44s %+14.3f %+14.3f\n", "drift of the last tick (ms)", ours.driftMs(),
                reference.driftMs());
}

// The process's resident memory in kilobytes (Linux), -1 when unknown.
inline long residentKilobytes() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly)) {
        return -1;
    }
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields.at(1).toLong() * (sysconf(_SC_PAGESIZE) / 1024) : -1;
}

}  // namespace vandrelo
