#pragma once

#include "components/audio/audio_controls.h"
#include "components/audio/click_ring.h"
#include "components/audio/click_voice.h"
#include "components/audio/feeder.h"
#include "components/audio/gain.h"
#include "components/audio/mix_constants.h"
#include "components/audio/mix_rate.h"
#include "components/audio/stream_voice.h"
#include "components/audio/underruns.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>

namespace vandrelo::audio {

// Everything the real and the offline engine share: the voices, their worker threads, the
// controls the program calls, and the mix the outputs pull block by block. The mix is two buses:
//
//   songs = (player 1 + player 2 + loop) × master level      (stereo)
//   click = click voice × click level                         (mono, never under the master)
//
// Where the click bus ends up (on the songs' channels, on channels or ports of its own, on
// another device or nowhere) is the outputs' business (OutputStage).
class AudioSystem {
public:
    // `realTime`: the output keeps time (a device or the null output), so positions move on
    // between blocks and the click blocks its caller for the tone's length.
    AudioSystem(int rate, bool realTime);
    // No render may run any more.
    ~AudioSystem();
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    int rate() const { return rate_.get(); }
    // Something has been made at the rate: it will not change any more.
    bool rateFixed() const { return rate_.fixed(); }
    // Makes `rate` the mix rate unless something was loaded or clicked already; true when the
    // mix now runs at `rate`. Any thread but the audio thread.
    bool adoptRate(int rate);

    AudioMediaPlayer& mediaPlayer1() { return player1_; }
    AudioMediaPlayer& mediaPlayer2() { return player2_; }
    AudioMasterVolume& masterVolume() { return master_; }
    AudioLoopSound& loopSound() { return loop_; }
    AudioClickTone& clickTone() { return click_; }

    // The click's own level, 0 (silent) to 100 (full); any thread.
    void setClickLevel(int percent);
    int clickLevel() const { return clickLevel_.load(std::memory_order_relaxed); }

    // While on, every block of the click bus is also written to clickRing(), for a stream on
    // another device to read.
    void setClickToRing(bool on) { clickToRing_.store(on, std::memory_order_release); }
    ClickRing& clickRing() { return clickRing_; }
    // Frames of the last render call: how much the ring is given at once.
    int lastRenderFrames() const { return lastFrames_.load(std::memory_order_relaxed); }

    // Audio thread: the next `frames` frames of both buses, songs interleaved stereo, click mono,
    // neither clamped. `timeNs` is the steady-clock time the first frame stands for. Never
    // blocks: if another thread is inside render (an output being replaced), this one gets
    // silence and false.
    bool render(float* songs, float* click, int frames, std::int64_t timeNs);
    // The offline engine's render: waits for the decoders, so the result does not depend on
    // thread timing, and frees what the mix let go of. False when a decoder kept it waiting
    // past any reasonable time (the output then has a gap).
    bool renderOffline(float* songs, float* click, int frames);
    // Frees the tracks the audio thread has let go of; any thread but the audio thread.
    void collectGarbage();

    std::int64_t renderedFrames() const { return rendered_.load(std::memory_order_acquire); }
    // Any thread: what the audio thread had to fill with silence so far.
    Underruns underruns() const;

    // Start-latency probe: after arm(), the first frame of the songs' bus above silence is noted,
    // as frames rendered since arm() and as steady-clock time of its block.
    void armOnsetProbe();
    // -1 until the onset has been seen.
    std::int64_t onsetFrames() const { return onsetFrames_.load(std::memory_order_acquire); }
    std::int64_t onsetTimeNs() const { return onsetTimeNs_.load(std::memory_order_acquire); }

private:
    bool renderBlocks(float* songs, float* click, int frames, std::int64_t callbackNs,
                      bool waitForData);
    std::int64_t smoothedTime(std::int64_t timeNs, int frames);
    void probeOnset(const float* songs, int frames, std::int64_t timeNs);

    MixRate rate_;
    std::atomic<int> declickFrames_;

    RetiredTracks retired_;
    std::mutex janitor_;
    std::array<StreamVoice, 3> voices_;  // player 1, player 2, loop
    ClickVoice clickVoice_;
    std::atomic<float> masterGain_{1.0f};
    LinearRamp masterRamp_;
    std::atomic<int> clickLevel_{100};
    std::atomic<float> clickGain_{1.0f};
    LinearRamp clickRamp_;
    std::atomic<bool> clickToRing_{false};
    ClickRing clickRing_;
    std::atomic_flag busy_ = ATOMIC_FLAG_INIT;
    std::atomic<std::int64_t> rendered_{0};
    std::atomic<std::int64_t> refused_{0};
    std::atomic<int> lastFrames_{0};
    std::int64_t clockNs_ = 0;  // steady-clock time of the last block, smoothed
    int clockFrames_ = 0;

    std::atomic<bool> onsetArmed_{false};
    std::atomic<std::int64_t> onsetArmedAt_{0};
    std::atomic<std::int64_t> onsetFrames_{-1};
    std::atomic<std::int64_t> onsetTimeNs_{0};

    Feeder feeder1_;
    Feeder feeder2_;
    Feeder loopFeeder_;
    AudioMediaPlayer player1_;
    AudioMediaPlayer player2_;
    AudioLoopSound loop_;
    AudioMasterVolume master_;
    AudioClickTone click_;
};

}  // namespace vandrelo::audio
