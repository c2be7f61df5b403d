#pragma once

#include "components/audio/frame_ring.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>

namespace vandrelo::audio {

// What a track plays: an MP3 from a point in it, or a WAV repeated without end.
struct TrackSource {
    enum class Kind { Mp3, LoopWav };
    Kind kind = Kind::Mp3;
    std::string path;  // in the file system's encoding
    double startSeconds = 0.0;
};

// One pass over one source: the frames a feeder thread decodes for the audio thread, at the
// engine's rate, and where the audio thread has got to. A new file, a rewind or a new loop is a
// new track; a track is never reused, so neither side ever has to clear what the other wrote.
class Track {
public:
    Track(TrackSource source, std::uint32_t generation, int rate, std::size_t ringFrames);
    Track(const Track&) = delete;
    Track& operator=(const Track&) = delete;

    const TrackSource& source() const { return source_; }
    std::uint32_t generation() const { return generation_; }
    int rate() const { return rate_; }
    FrameRing& ring() { return ring_; }
    // Engine frames that lie before the first frame in the ring (the start position).
    std::int64_t startFrame() const { return startFrame_; }

    // --- feeder side
    // No frame will follow those already written (end of file, or a file that cannot be read).
    void markFinished();
    bool finished() const { return finished_.load(std::memory_order_acquire); }
    // Enough frames are buffered for playback to start and go on without a gap.
    void markReady();
    bool ready() const { return ready_.load(std::memory_order_acquire); }
    // Wakes the threads waiting on the frames (never called by the audio thread).
    void notifyWaiters();
    // The control side no longer wants this track; the feeder drops it.
    void cancel() {
        cancelled_.store(true, std::memory_order_release);
        notifyWaiters();
    }
    bool cancelled() const { return cancelled_.load(std::memory_order_acquire); }

    bool waitUntilReady(std::chrono::milliseconds timeout);
    // For the offline engine, whose "audio thread" may wait: true once `frames` are buffered or
    // the track has finished.
    bool waitForFrames(std::size_t frames, std::chrono::milliseconds timeout);

    // --- audio thread
    std::int64_t consumed() const { return consumed_.load(std::memory_order_acquire); }
    // Records a block: `count` frames taken after the first `before`. Whether the track has
    // ended (the feeder has delivered its last frame and the output has taken it) is published
    // with the position, so that a reader never sees the end without the final position.
    // `timeNs` and `running` are what the voice knows of the block; the position does not
    // depend on them.
    void publish(std::int64_t before, std::int64_t count, std::int64_t timeNs, bool running);

    // --- any thread but the audio thread
    // Seconds from the start of the file to the last frame the output has taken. While the track
    // plays (`playing`: the player has been told to play) and has not ended, every read returns
    // more than the read before it: the frames taken, or, when the output has taken none since
    // that read (a block not yet due, an output that stalls), the previous value and a
    // microsecond. The player's end test takes a position that stands still for the end of the
    // song, so it must only ever stand still at the end. Once ended it no longer changes.
    double positionSeconds(bool playing) const;

private:
    const TrackSource source_;
    const std::uint32_t generation_;
    const int rate_;
    const std::int64_t startFrame_;
    FrameRing ring_;
    std::atomic<bool> finished_{false};
    std::atomic<bool> ready_{false};
    std::atomic<bool> cancelled_{false};
    std::atomic<std::int64_t> consumed_{0};

    // What the audio thread publishes after each block, in one word so that a reader never sees
    // half of it: the frames taken, times two, plus one once the track has ended.
    std::atomic<std::int64_t> published_{0};

    // The readers' side: the last value given, so that the next read can be greater.
    mutable std::mutex readMutex_;
    mutable double lastRead_ = 0.0;
    mutable bool read_ = false;

    std::mutex waitMutex_;
    std::condition_variable waitCv_;
};

// Nanoseconds on the steady clock.
inline std::int64_t steadyNowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace vandrelo::audio
