#pragma once

#include <cstdint>

namespace vandrelo {

// The arithmetic of a periodic timer that does not drift: tick k is due at anchor + k × interval,
// computed from the anchor each time so that neither rounding nor late ticks accumulate, and a
// fractional interval keeps its fraction. Times are nanoseconds of a monotonic clock.
class DeadlineSchedule {
public:
    // Starts counting from `now`; the first tick is due one interval later.
    void start(std::int64_t now, double intervalMs);
    // The time the next tick is due.
    std::int64_t nextDeadline() const;
    // A tick was delivered at `now` (at or after the deadline): the schedule moves to the first
    // deadline after `now`. Ticks missed while the loop was busy are dropped, not delivered in a
    // burst; the ones that follow stay on the original grid.
    void advance(std::int64_t now);
    // How many ticks were dropped by the last advance.
    std::int64_t lastSkipped() const { return skipped_; }

private:
    std::int64_t deadlineOf(std::int64_t k) const;

    std::int64_t anchor_ = 0;
    double intervalNs_ = 0.0;
    std::int64_t count_ = 1;  // index of the next tick
    std::int64_t skipped_ = 0;
};

}  // namespace vandrelo
