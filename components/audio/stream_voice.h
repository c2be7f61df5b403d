#pragma once

#include "components/audio/frame_ring.h"
#include "components/audio/gain.h"
#include "components/audio/mix_constants.h"
#include "components/audio/track.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

namespace vandrelo::audio {

// Tracks the audio thread has let go of, on their way to a thread that may free them.
using TrackHandle = std::shared_ptr<Track>;
using RetiredTracks = SpscQueue<TrackHandle*, 64>;

// The audio-thread half of a player or of the loop: plays the frames of its current track,
// fades them in and out on play and stop, ramps volume changes, and fades out a track that is
// replaced while it sounds. The control side hands it tracks and commands through atomics only.
class StreamVoice {
public:
    explicit StreamVoice(int rate);
    ~StreamVoice();
    StreamVoice(const StreamVoice&) = delete;
    StreamVoice& operator=(const StreamVoice&) = delete;

    // --- control side (callers serialise these among themselves)
    // Makes `track` (null: nothing) the voice's track, playing or stopped.
    void publish(TrackHandle track, bool playing);
    // Plays or stops the track of that generation; a command for an older track is ignored.
    void command(std::uint32_t generation, bool playing);
    void setGain(float gain) { gain_.store(gain, std::memory_order_relaxed); }
    // While no track has been made: the mix rate changed.
    void setRate(int rate);

    // --- audio thread, once per block in this order
    void prepare(RetiredTracks& retired);
    // Offline rendering only: waits until the frames this block needs have been decoded; false
    // when a decoder did not deliver in time.
    bool awaitData(int frames);
    void mix(float* bus, int frames, std::int64_t timeNs, RetiredTracks& retired);

    // With no render running any more: frees every track the voice still holds.
    void releaseAll();

    // Any thread. Frames the output asked of a playing track that its decoder had not delivered
    // yet, and that went out as silence: once the track had given its first frame (a gap heard
    // in the song), and before it had (a start that came later than asked).
    std::int64_t starvedFrames() const { return starved_.load(std::memory_order_relaxed); }
    std::int64_t lateStartFrames() const { return lateStart_.load(std::memory_order_relaxed); }

private:
    struct Slot {
        TrackHandle* handle = nullptr;
        Track* track = nullptr;
        LinearRamp run;  // 0 stopped … 1 playing; the fades of play and stop
        bool playing = false;
        bool ended = false;      // the track has nothing more to give
        bool published = false;  // its still position has been published
        std::int64_t consumed = 0;
    };

    static void updateTransport(Slot& slot, bool wanted, int fadeFrames);
    void mixSlot(Slot& slot, float* bus, int frames, std::int64_t timeNs);
    static bool retire(Slot& slot, RetiredTracks& retired);

    std::atomic<int> fadeFrames_;
    std::atomic<int> rampFrames_;
    std::atomic<TrackHandle*> pending_{nullptr};
    std::atomic<std::uint64_t> command_{0};
    std::atomic<float> gain_{1.0f};
    // Counted by the audio thread without a lock: plain atomic adds, read by the control side.
    std::atomic<std::int64_t> starved_{0};
    std::atomic<std::int64_t> lateStart_{0};
    static_assert(std::atomic<std::int64_t>::is_always_lock_free);

    Slot current_;
    Slot fading_;
    LinearRamp volume_;
    bool sounding_ = false;  // the last block could be heard
    std::array<float, kMaxBlock * 2> frames_{};
    std::array<float, kMaxBlock> volumes_{};
};

}  // namespace vandrelo::audio
