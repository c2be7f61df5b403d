#include "components/audio/track.h"

#include <algorithm>
#include <cmath>

namespace vandrelo::audio {

namespace {

// What a read adds to the previous one while the track plays and the output has taken nothing
// since: far below anything the position is used for, far above the rounding of a double.
constexpr double kStillStep = 1e-6;

}  // namespace

Track::Track(TrackSource source, std::uint32_t generation, int rate, std::size_t ringFrames)
    : source_(std::move(source)),
      generation_(generation),
      rate_(rate),
      startFrame_(std::llround(std::max(0.0, source_.startSeconds) * rate)),
      ring_(ringFrames) {}

void Track::markFinished() {
    finished_.store(true, std::memory_order_release);
    ready_.store(true, std::memory_order_release);
    notifyWaiters();
}

void Track::markReady() {
    if (!ready_.exchange(true, std::memory_order_acq_rel)) {
        notifyWaiters();
    }
}

void Track::notifyWaiters() {
    { std::lock_guard lock(waitMutex_); }
    waitCv_.notify_all();
}

namespace {

// Waits for `done` to hold, woken by notifications. A wait that runs into its time limit counts
// as failed even if `done` holds by then: the wake-up that should have come did not.
template <typename Done>
bool waitNotified(std::condition_variable& cv, std::unique_lock<std::mutex>& lock,
                  std::chrono::milliseconds timeout, Done done) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!done()) {
        if (cv.wait_until(lock, deadline) == std::cv_status::timeout) {
            return false;
        }
    }
    return true;
}

}  // namespace

bool Track::waitUntilReady(std::chrono::milliseconds timeout) {
    std::unique_lock lock(waitMutex_);
    return waitNotified(waitCv_, lock, timeout, [this] { return ready(); });
}

bool Track::waitForFrames(std::size_t frames, std::chrono::milliseconds timeout) {
    std::unique_lock lock(waitMutex_);
    return waitNotified(waitCv_, lock, timeout, [&] {
        return finished() || cancelled() || ring_.readable() >= std::min(frames, ring_.capacity());
    });
}

void Track::publish(std::int64_t before, std::int64_t count, std::int64_t /*timeNs*/,
                    bool /*running*/) {
    const std::int64_t frames = before + count;
    consumed_.store(frames, std::memory_order_release);
    // The feeder writes its last frame before it marks the track finished; once it has, the ring
    // as the consumer sees it is exact, so an empty ring means every frame has been taken.
    const bool ended = finished() && ring_.readable() == 0;
    published_.store(frames * 2 + (ended ? 1 : 0), std::memory_order_release);
}

double Track::positionSeconds(bool playing) const {
    const std::int64_t published = published_.load(std::memory_order_acquire);
    const bool ended = (published & 1) != 0;
    const double taken = static_cast<double>(startFrame_ + published / 2) / rate_;
    std::lock_guard lock(readMutex_);
    double seconds = taken;
    if (read_ && taken <= lastRead_) {
        // Nothing taken since the last read: still while stopped or ended, a step on while
        // playing, never backwards (an earlier step may have gone past the frames taken).
        seconds = playing && !ended ? lastRead_ + kStillStep : lastRead_;
    }
    lastRead_ = seconds;
    read_ = true;
    return seconds;
}

}  // namespace vandrelo::audio
