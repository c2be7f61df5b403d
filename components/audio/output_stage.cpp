/*
 * Turns the mix into what a device stream wants. OutputStage asks the AudioSystem for a block of
 * songs and click, interleaves them as three-channel frames in input_, and resamples them with
 * libsamplerate into block_ when the device rate differs from the mix rate. pull and pullPlanar
 * then apply the click route and limit every sample, in chunks of at most kMaxBlock.
 * ClickRingReader feeds a stream on another device from the click ring instead. It stays silent
 * until a margin has built up, and it skips surplus so the delay stays bounded.
 */
#include "components/audio/output_stage.h"

#include "components/audio/audio_system.h"

#include <samplerate.h>

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace vandrelo::audio {

namespace {

// Stride of input_ and block_: every frame there is three floats, and the converter is made with
// the same count.
constexpr int kStageChannels = 3;  // songs left, songs right, click

float limit(float sample) {
    // Written as a negated comparison so NaN, which fails every comparison, lands here too and
    // becomes 0. Values below -1 become -1, and +infinity is caught by the next line as 1.
    if (!(sample >= -1.0f)) {
        return std::isnan(sample) ? 0.0f : -1.0f;
    }
    return sample > 1.0f ? 1.0f : sample;
}

struct Routed {
    float left;
    float right;
    float click;
};

// One mixed frame (songs left, songs right, click) as the outputs get it: the click joins the
// songs, goes to channels of its own, or nowhere.
Routed routed(const float* in, ClickRoute route) {
    // Any route not named here drops the click from this stream, so its click channels carry
    // silence.
    switch (route) {
        case ClickRoute::IntoSongs:
            return {in[0] + in[2], in[1] + in[2], 0.0f};
        case ClickRoute::OwnChannels:
            return {in[0], in[1], in[2]};
        default:
            return {in[0], in[1], 0.0f};
    }
}

// Multiplies before dividing so whole nanoseconds survive, e.g. 441 frames at 44100 Hz give
// 10,000,000 ns. The int64 product stays in range for any realistic frame count.
std::int64_t framesToNs(std::int64_t frames, int rate) {
    return frames * 1000000000 / rate;
}

}  // namespace

OutputStage::OutputStage(AudioSystem& system, const std::atomic<ClickRoute>& route, int deviceRate,
                         StageChannels channels, Mode mode)
    : system_(system),
      route_(route),
      mixRate_(system.rate()),
      deviceRate_(deviceRate > 0 ? deviceRate : system.rate()),
      channels_(channels),
      mode_(mode),
      ratio_(static_cast<double>(deviceRate_) / mixRate_) {
    // A converter exists only when the rates differ. If src_new fails, converter_ stays null and
    // produce outputs silence.
    if (deviceRate_ != mixRate_) {
        int error = 0;
        // The same converter the files go through: transparent for music, and cheap enough to
        // run on three channels inside the callback.
        converter_ = src_new(SRC_SINC_MEDIUM_QUALITY, kStageChannels, &error);
    }
}

OutputStage::~OutputStage() {
    if (converter_ != nullptr) {
        src_delete(converter_);
    }
}

void OutputStage::renderMix(int frames, std::int64_t timeNs) {
    const bool ok = mode_ == Mode::Offline
                        ? system_.renderOffline(songs_.data(), click_.data(), frames)
                        : system_.render(songs_.data(), click_.data(), frames, timeNs);
    // Only a failure clears delivered_. pull sets it true once per call, so any failed block
    // within one pull marks that whole pull.
    if (mode_ == Mode::Offline && !ok) {
        delivered_ = false;
    }
    // Interleaves stereo songs and the mono click into the stage's three-wide layout.
    for (int i = 0; i < frames; ++i) {
        input_[static_cast<std::size_t>(i) * 3] = songs_[static_cast<std::size_t>(i) * 2];
        input_[static_cast<std::size_t>(i) * 3 + 1] = songs_[static_cast<std::size_t>(i) * 2 + 1];
        input_[static_cast<std::size_t>(i) * 3 + 2] = click_[static_cast<std::size_t>(i)];
    }
    // A fresh block replaces whatever the converter had left, so every consumer starts reading at
    // frame 0.
    inputFrames_ = frames;
    inputUsed_ = 0;
}

void OutputStage::produce(int frames, std::int64_t timeNs) {
    if (converter_ == nullptr) {
        if (deviceRate_ != mixRate_) {
            // No converter could be made: silence rather than the wrong pitch and pace.
            std::fill_n(block_.data(), static_cast<std::size_t>(frames) * 3, 0.0f);
            return;
        }
        // With equal rates the mix is rendered at exactly the device's block size. Marking it all
        // used keeps the converter branch from reading stale input if a converter appears.
        renderMix(frames, timeNs);
        std::copy_n(input_.data(), static_cast<std::size_t>(frames) * 3, block_.data());
        inputUsed_ = inputFrames_;
        return;
    }
    int made = 0;
    // Each pass either takes input or gives output; the bound only guards against a converter
    // that does neither.
    for (int pass = 0; made < frames && pass < 64; ++pass) {
        if (inputUsed_ == inputFrames_) {
            // Mix frames needed for the remaining output, plus one for the filter. At 44100→48000
            // (ratio ≈1.088) with 512 still to make: ceil(470.4)+1 = 472. The clamp keeps this
            // within input_'s kMaxBlock frames.
            const int wanted = static_cast<int>(std::ceil((frames - made) / ratio_)) + 1;
            renderMix(std::clamp(wanted, 1, kMaxBlock), timeNs + framesToNs(made, deviceRate_));
        }
        SRC_DATA data{};
        data.data_in = input_.data() + static_cast<std::size_t>(inputUsed_) * 3;
        data.input_frames = inputFrames_ - inputUsed_;
        data.data_out = block_.data() + static_cast<std::size_t>(made) * 3;
        data.output_frames = frames - made;
        data.src_ratio = ratio_;
        data.end_of_input = 0;
        // A converter error ends the block; the shortfall below is filled with silence.
        if (src_process(converter_, &data) != 0) {
            break;
        }
        inputUsed_ += static_cast<int>(data.input_frames_used);
        made += static_cast<int>(data.output_frames_gen);
    }
    if (made < frames) {
        std::fill_n(block_.data() + static_cast<std::size_t>(made) * 3,
                    static_cast<std::size_t>(frames - made) * 3, 0.0f);
    }
}

void OutputStage::pull(float* out, int frames, int channels, std::int64_t timeNs) {
    delivered_ = true;
    // A channel count below 1 is treated as 1. The click pair is used only if both channels fit:
    // clickChannel 2 fits width 4, but width 3 gives -1.
    const int width = std::max(1, channels);
    const int clickAt = channels_.clickChannel >= 0 && channels_.clickChannel + 1 < width
                            ? channels_.clickChannel
                            : -1;
    // Channels past those written below must be silent; with width 1 or 2 every channel is
    // overwritten anyway.
    if (width > 2) {
        std::fill_n(out, static_cast<std::size_t>(frames) * static_cast<std::size_t>(width), 0.0f);
    }
    for (int done = 0; done < frames;) {
        const int count = std::min(kMaxBlock, frames - done);
        produce(count, timeNs + framesToNs(done, deviceRate_));
        // Read once per block, so a change takes effect at the next block without tearing a frame.
        const ClickRoute route = this->route();
        float* frame = out + static_cast<std::size_t>(done) * static_cast<std::size_t>(width);
        for (int i = 0; i < count; ++i, frame += width) {
            const float* in = block_.data() + static_cast<std::size_t>(i) * 3;
            const auto [left, right, click] = routed(in, route);
            if (width == 1) {
                // A one-channel device gets both sides of the songs.
                frame[0] = limit(0.5f * (left + right));
                continue;
            }
            frame[0] = limit(left);
            frame[1] = limit(right);
            if (clickAt >= 0) {
                frame[clickAt] = limit(click);
                frame[clickAt + 1] = limit(click);
            }
        }
        done += count;
    }
}

// Same chunking as pull, but each bus goes into its own buffer indexed by absolute frame.
void OutputStage::pullPlanar(float* songsLeft, float* songsRight, float* clickLeft,
                             float* clickRight, int frames, std::int64_t timeNs) {
    for (int done = 0; done < frames;) {
        const int count = std::min(kMaxBlock, frames - done);
        produce(count, timeNs + framesToNs(done, deviceRate_));
        const ClickRoute route = this->route();
        for (int i = 0; i < count; ++i) {
            const float* in = block_.data() + static_cast<std::size_t>(i) * 3;
            const auto at = static_cast<std::size_t>(done + i);
            const auto [left, right, click] = routed(in, route);
            songsLeft[at] = limit(left);
            songsRight[at] = limit(right);
            if (clickLeft != nullptr) {
                clickLeft[at] = limit(click);
            }
            if (clickRight != nullptr) {
                clickRight[at] = limit(click);
            }
        }
        done += count;
    }
}

// ---------------------------------------------------------------------------------------------

ClickRingReader::ClickRingReader(AudioSystem& system, int deviceBufferFrames)
    : system_(system), deviceBufferFrames_(std::max(deviceBufferFrames, 1)) {}

// When the ring cannot be claimed, the output is silence and the ring is left untouched.
void ClickRingReader::read(float* samples, int frames) {
    ClickRing& ring = system_.clickRing();
    if (!ring.claim()) {
        std::fill_n(samples, frames, 0.0f);
        return;
    }
    // Enough to cover one block of each side and the scheduling between them; a little more
    // than that is allowed before the excess is dropped.
    const auto target = static_cast<std::size_t>(
        std::max(512, deviceBufferFrames_ + system_.lastRenderFrames() + 256));
    const std::size_t highWater = target * 2 + 1024;
    std::size_t readable = ring.readable();
    if (readable > highWater) {
        ring.skip(readable - target);
        readable = target;
    }
    // While priming, silence is output until the target is reached; the claim is still released.
    if (priming_ && readable < target) {
        std::fill_n(samples, frames, 0.0f);
        ring.release();
        return;
    }
    priming_ = false;
    const std::size_t got = ring.read(samples, static_cast<std::size_t>(frames));
    // A short read pads the rest with zeros and returns to priming, so playback resumes only with
    // a full margin again.
    if (got < static_cast<std::size_t>(frames)) {
        std::fill_n(samples + got, static_cast<std::size_t>(frames) - got, 0.0f);
        priming_ = true;  // ran dry: build the margin up again
    }
    ring.release();
}

void ClickRingReader::pull(float* out, int frames, int channels, std::int64_t) {
    const int width = std::max(1, channels);
    for (int done = 0; done < frames;) {
        const int count = std::min(kMaxBlock, frames - done);
        read(scratch_.data(), count);
        float* frame = out + static_cast<std::size_t>(done) * static_cast<std::size_t>(width);
        for (int i = 0; i < count; ++i, frame += width) {
            // The mono click goes to the first two channels, and any further channels are zeroed.
            const float sample = std::clamp(scratch_[static_cast<std::size_t>(i)], -1.0f, 1.0f);
            for (int c = 0; c < width; ++c) {
                frame[c] = c < 2 ? sample : 0.0f;
            }
        }
        done += count;
    }
}

}  // namespace vandrelo::audio
