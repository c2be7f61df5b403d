/*
 * Computes every tick time from the anchor and the tick index, so rounding never adds up. advance
 * jumps over missed deadlines and counts them.
 */
#include "components/real/deadline_schedule.h"

#include <cmath>

namespace vandrelo {

void DeadlineSchedule::start(std::int64_t now, double intervalMs) {
    anchor_ = now;
    intervalNs_ = intervalMs * 1.0e6;
    count_ = 1;
    skipped_ = 0;
}

std::int64_t DeadlineSchedule::deadlineOf(std::int64_t k) const {
    return anchor_ + static_cast<std::int64_t>(std::llround(static_cast<double>(k) * intervalNs_));
}

std::int64_t DeadlineSchedule::nextDeadline() const {
    return deadlineOf(count_);
}

void DeadlineSchedule::advance(std::int64_t now) {
    skipped_ = 0;
    if (intervalNs_ <= 0.0) {
        return;
    }
    ++count_;
    // With anchor 0, a 10 ms interval, count_ 2 and now 35 ms: behind = 3 + 1 = 4. Two ticks are
    // skipped, and the next is due at 40 ms.
    if (deadlineOf(count_) <= now) {
        const auto behind =
            static_cast<std::int64_t>(std::floor((now - anchor_) / intervalNs_)) + 1;
        skipped_ = behind - count_;
        count_ = behind;
        // Guard against the rounding of the division landing one short.
        while (deadlineOf(count_) <= now) {
            ++count_;
            ++skipped_;
        }
    }
}

}  // namespace vandrelo
