#include "components/audio/feeder.h"

#include "components/audio/mix_constants.h"

#include <samplerate.h>

#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>

namespace vandrelo::audio {

namespace {

// Frames asked of a source at a time: a few MP3 frames, a few milliseconds of work.
constexpr std::size_t kReadFrames = 4096;
// Frames buffered before a track counts as ready: enough for play to start at the next callback
// and to ride out a slow first disk read.
constexpr std::size_t kPrimeFrames = 8192;
// How long the feeder sleeps when the ring is full; the ring holds seconds, so this is slack.
constexpr std::chrono::milliseconds kIdleWait{10};
// Niceness of the feeder threads (a Linux thread's own).
constexpr int kFeederNice = 10;
// Decoded samples are limited to this: far beyond full scale, short of what could overflow the
// mix, so a damaged file is loud at worst, never a source of infinities.
constexpr float kSampleLimit = 8.0f;

float sanitize(float sample) {
    if (!std::isfinite(sample)) {
        return 0.0f;
    }
    return std::clamp(sample, -kSampleLimit, kSampleLimit);
}

}  // namespace

StereoConverter::StereoConverter(int outputRate) : outputRate_(outputRate) {}

StereoConverter::~StereoConverter() {
    if (state_ != nullptr) {
        src_delete(state_);
    }
}

void StereoConverter::convert(const float* samples, const PcmBlock& block,
                              std::vector<float>& out) {
    if (block.frames == 0 || block.rate <= 0 || block.channels < 1) {
        return;
    }
    if (block.rate != inputRate_) {
        flush(out);
        inputRate_ = block.rate;
        if (inputRate_ != outputRate_ && state_ == nullptr) {
            int error = 0;
            state_ = src_new(SRC_SINC_MEDIUM_QUALITY, 2, &error);
        }
    }
    stereo_.resize(block.frames * 2);
    const auto channels = static_cast<std::size_t>(block.channels);
    for (std::size_t i = 0; i < block.frames; ++i) {
        const float left = sanitize(samples[i * channels]);
        stereo_[i * 2] = left;
        stereo_[i * 2 + 1] = channels > 1 ? sanitize(samples[i * channels + 1]) : left;
    }
    process(stereo_.data(), block.frames, false, out);
}

void StereoConverter::flush(std::vector<float>& out) {
    if (state_ != nullptr && inputRate_ != outputRate_ && inputRate_ > 0) {
        process(nullptr, 0, true, out);
        src_reset(state_);
    }
}

void StereoConverter::process(const float* stereo, std::size_t frames, bool last,
                              std::vector<float>& out) {
    if (inputRate_ == outputRate_) {
        out.insert(out.end(), stereo, stereo + frames * 2);
        return;
    }
    if (state_ == nullptr) {
        return;  // no converter could be made: silence rather than the wrong pitch
    }
    const double ratio = static_cast<double>(outputRate_) / inputRate_;
    SRC_DATA data{};
    data.src_ratio = ratio;
    data.end_of_input = last ? 1 : 0;
    std::size_t used = 0;
    for (int round = 0; round < 1024; ++round) {
        const std::size_t room = static_cast<std::size_t>(std::ceil((frames - used) * ratio)) + 512;
        const std::size_t at = out.size();
        out.resize(at + room * 2);
        data.data_in = stereo == nullptr ? nullptr : stereo + used * 2;
        data.input_frames = static_cast<long>(frames - used);
        data.data_out = out.data() + at;
        data.output_frames = static_cast<long>(room);
        if (src_process(state_, &data) != 0) {
            out.resize(at);
            return;
        }
        out.resize(at + static_cast<std::size_t>(data.output_frames_gen) * 2);
        used += static_cast<std::size_t>(data.input_frames_used);
        if (used >= frames && (!last || data.output_frames_gen == 0)) {
            return;
        }
    }
}

Feeder::Feeder(std::string threadName) : threadName_(std::move(threadName)) {
    thread_ = std::thread([this] { run(); });
}

Feeder::~Feeder() {
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void Feeder::submit(std::shared_ptr<Track> track) {
    {
        std::lock_guard lock(mutex_);
        next_ = std::move(track);
        submitted_ = true;
    }
    wake_.notify_all();
}

void Feeder::run() {
    pthread_setname_np(pthread_self(), threadName_.substr(0, 15).c_str());
    // Decoding runs tens of times faster than real time and works seconds ahead: it can yield
    // to the UI thread, which must never wait behind it.
    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), kFeederNice);
    const DenormalsAreZero denormals;
    for (;;) {
        std::shared_ptr<Track> track;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return quit_ || submitted_; });
            if (quit_) {
                return;
            }
            track = std::move(next_);
            submitted_ = false;
        }
        if (track) {
            try {
                feed(*track);
            } catch (...) {
                // Out of memory while decoding: this track stops where it got to.
                track->markFinished();
            }
        }
    }
}

bool Feeder::leaving(const Track& track) {
    return quit_.load(std::memory_order_acquire) || submitted_.load(std::memory_order_acquire) ||
           track.cancelled();
}

bool Feeder::pause(const Track& track, std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    wake_.wait_for(lock, timeout, [this] { return quit_ || submitted_; });
    return quit_ || submitted_ || track.cancelled();
}

bool Feeder::writeAll(Track& track, const std::vector<float>& frames) {
    std::size_t written = 0;
    const std::size_t total = frames.size() / 2;
    while (written < total) {
        written += track.ring().write(frames.data() + written * 2, total - written);
        track.notifyWaiters();
        if (written < total && pause(track, kIdleWait)) {
            return false;
        }
    }
    return true;
}

void Feeder::feed(Track& track) {
    const std::unique_ptr<PcmSource> source =
        track.source().kind == TrackSource::Kind::Mp3
            ? openMp3(track.source().path, track.source().startSeconds)
            : openLoop(track.source().path);
    if (!source) {
        track.markFinished();
        return;
    }
    FrameRing& ring = track.ring();
    const std::size_t prime = std::min(kPrimeFrames, ring.capacity() / 2);
    // Refill in batches once a quarter of the ring is free, not after every callback.
    const std::size_t refill = ring.capacity() / 4;
    StereoConverter converter(track.rate());
    std::vector<float> input(kReadFrames * 2);
    std::vector<float> output;
    output.reserve(kReadFrames * 2 * 8);
    while (!leaving(track)) {
        if (ring.readable() >= prime) {
            track.markReady();
        }
        if (ring.writable() < refill) {
            if (pause(track, kIdleWait)) {
                return;
            }
            continue;
        }
        const PcmBlock block = source->read(input.data(), kReadFrames);
        output.clear();
        converter.convert(input.data(), block, output);
        if (block.ended) {
            converter.flush(output);
        }
        if (!writeAll(track, output)) {
            return;
        }
        if (block.ended) {
            track.markFinished();
            return;
        }
    }
}

}  // namespace vandrelo::audio
