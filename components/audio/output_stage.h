#pragma once

#include "components/audio/click_ring.h"
#include "components/audio/mix_constants.h"

#include <array>
#include <atomic>
#include <cstdint>

struct SRC_STATE_tag;

namespace vandrelo::audio {

class AudioSystem;

// How a stream's channels are laid out.
struct StageChannels {
    int channels = 2;       // width of an interleaved frame; 1: a one-channel device
    int clickChannel = -1;  // first of the click's two channels on the same stream, -1: none
};

// What a device stream pulls: frames at the device's rate, laid out on its channels.
class StreamSource {
public:
    virtual ~StreamSource() = default;
    // Audio thread: `frames` frames of `channels` interleaved floats. Never blocks or allocates.
    virtual void pull(float* out, int frames, int channels, std::int64_t timeNs) = 0;
};

// The last step between the mix and one output: takes both buses at the mix rate, converts
// them to the device's rate when the two differ (libsamplerate, set up here, off the audio
// thread), puts the click where the engine's route says, and keeps every sample within ±1.
//
// The click route is read once per block, so a new choice applies at once; a route the stream
// cannot take (its own channels on a stream without them, another device) leaves the stream's
// click channels silent.
class OutputStage final : public StreamSource {
public:
    enum class Mode { RealTime, Offline };

    OutputStage(AudioSystem& system, const std::atomic<ClickRoute>& route, int deviceRate,
                StageChannels channels, Mode mode = Mode::RealTime);
    ~OutputStage() override;
    OutputStage(const OutputStage&) = delete;
    OutputStage& operator=(const OutputStage&) = delete;

    int mixRate() const { return mixRate_; }
    int deviceRate() const { return deviceRate_; }
    bool converting() const { return converter_ != nullptr; }
    const StageChannels& channels() const { return channels_; }

    // Audio thread: an interleaved device buffer of `channels` channels (channels past those
    // in use are silent).
    void pull(float* out, int frames, int channels, std::int64_t timeNs) override;
    // Audio thread: separate buffers, as JACK ports have; the click ones may be null.
    void pullPlanar(float* songsLeft, float* songsRight, float* clickLeft, float* clickRight,
                    int frames, std::int64_t timeNs);

    // Offline mode: false when a decoder kept the last pull waiting (the output has a gap).
    bool delivered() const { return delivered_; }

private:
    // Fills block_ with `frames` (at most kMaxBlock) frames at the device's rate: songs left,
    // songs right, click.
    void produce(int frames, std::int64_t timeNs);
    // The next `frames` (at most kMaxBlock) frames of the mix into input_.
    void renderMix(int frames, std::int64_t timeNs);
    ClickRoute route() const { return route_.load(std::memory_order_relaxed); }

    AudioSystem& system_;
    const std::atomic<ClickRoute>& route_;
    const int mixRate_;
    const int deviceRate_;
    const StageChannels channels_;
    const Mode mode_;
    const double ratio_;
    SRC_STATE_tag* converter_ = nullptr;
    bool delivered_ = true;

    std::array<float, kMaxBlock * 2> songs_{};
    std::array<float, kMaxBlock> click_{};
    std::array<float, kMaxBlock * 3> input_{};  // mix frames waiting for the converter
    int inputFrames_ = 0;
    int inputUsed_ = 0;
    std::array<float, kMaxBlock * 3> block_{};
};

// Reads the click ring for a stream on another device: starts once enough is buffered to ride
// out the two outputs' different block sizes, and keeps the delay bounded when the two clocks
// drift apart, by dropping what is too much (the click is silence most of the time).
class ClickRingReader final : public StreamSource {
public:
    // `deviceBufferFrames`: how much the reading stream takes at once.
    ClickRingReader(AudioSystem& system, int deviceBufferFrames);
    // Audio thread (or the stream's writer thread): the click on every channel.
    void pull(float* out, int frames, int channels, std::int64_t timeNs) override;
    // The mono samples only.
    void read(float* samples, int frames);

private:
    AudioSystem& system_;
    const int deviceBufferFrames_;
    bool priming_ = true;
    std::array<float, kMaxBlock> scratch_{};
};

}  // namespace vandrelo::audio
