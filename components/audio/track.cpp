#include "components/audio/track.h"

#include <algorithm>
#include <cmath>
#include <thread>

namespace vandrelo::audio {

namespace {

// How far a position may run ahead of the last block while the next one is late. Callbacks
// come every few milliseconds; a longer gap is an output that stalled, and the silent output
// that takes over catches up with real time well within this bound, so the position goes on
// moving through the change instead of standing still like a song that has ended.
constexpr double kMaxAheadSeconds = 0.5;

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

void Track::publish(std::int64_t before, std::int64_t count, std::int64_t timeNs, bool running) {
    consumed_.store(before + count, std::memory_order_release);
    const std::uint32_t sequence = sequence_.load(std::memory_order_relaxed);
    sequence_.store(sequence + 1, std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_release);
    before_.store(before, std::memory_order_relaxed);
    count_.store(count, std::memory_order_relaxed);
    timeNs_.store(timeNs, std::memory_order_relaxed);
    running_.store(running, std::memory_order_relaxed);
    sequence_.store(sequence + 2, std::memory_order_release);
}

double Track::positionSeconds(bool extrapolate, std::int64_t nowNs) const {
    std::int64_t before = 0;
    std::int64_t count = 0;
    std::int64_t timeNs = 0;
    bool running = false;
    for (;;) {
        const std::uint32_t first = sequence_.load(std::memory_order_acquire);
        if ((first & 1u) != 0) {
            // The audio thread is writing; it never waits on anything, so this ends at once
            // unless it was preempted in the middle.
            std::this_thread::yield();
            continue;
        }
        before = before_.load(std::memory_order_relaxed);
        count = count_.load(std::memory_order_relaxed);
        timeNs = timeNs_.load(std::memory_order_relaxed);
        running = running_.load(std::memory_order_relaxed);
        std::atomic_thread_fence(std::memory_order_acquire);
        if (sequence_.load(std::memory_order_relaxed) == first) {
            break;
        }
    }
    double frames = static_cast<double>(before + count);
    if (running && extrapolate) {
        const double elapsed = static_cast<double>(nowNs - timeNs) * 1e-9 * rate_;
        frames = static_cast<double>(before) +
                 std::clamp(elapsed, 0.0, static_cast<double>(count) + kMaxAheadSeconds * rate_);
    }
    const double seconds = (static_cast<double>(startFrame_) + frames) / rate_;
    if (!extrapolate) {
        return seconds;
    }
    double highest = highest_.load(std::memory_order_relaxed);
    while (seconds > highest &&
           !highest_.compare_exchange_weak(highest, seconds, std::memory_order_relaxed)) {
    }
    return std::max(seconds, highest);
}

}  // namespace vandrelo::audio
