#include "components/audio/audio_system.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

namespace vandrelo::audio {

#if defined(__SSE__)
// Flush-to-zero and denormals-are-zero bits of MXCSR.
constexpr unsigned kDenormalBits = 0x8040;
DenormalsAreZero::DenormalsAreZero() : saved_(_mm_getcsr()) {
    _mm_setcsr(saved_ | kDenormalBits);
}
DenormalsAreZero::~DenormalsAreZero() {
    _mm_setcsr(saved_);
}
#else
DenormalsAreZero::DenormalsAreZero() = default;
DenormalsAreZero::~DenormalsAreZero() = default;
#endif

namespace {

// Weight of a callback's own time in the smoothed block time (1/kSmoothing), and the errors past
// which the smoothed time starts over from the callback's.
constexpr std::int64_t kSmoothing = 16;
constexpr std::int64_t kEarlyResyncNs = 40'000'000;
constexpr std::int64_t kLateResyncNs = 1'000'000'000;

// Below this an output sample counts as silence for the onset probe (about -100 dBFS).
constexpr float kOnsetThreshold = 1e-5f;

}  // namespace

AudioSystem::AudioSystem(int rate, bool realTime)
    : rate_(rate),
      declickFrames_(framesOf(kDeclickSeconds, rate)),
      voices_{StreamVoice(rate), StreamVoice(rate), StreamVoice(rate)},
      clickVoice_(rate),
      feeder1_("sorvanta-mp3-1"),
      feeder2_("sorvanta-mp3-2"),
      loopFeeder_("sorvanta-loop"),
      player1_(voices_[0], feeder1_, rate_, realTime),
      player2_(voices_[1], feeder2_, rate_, realTime),
      loop_(voices_[2], loopFeeder_, rate_),
      master_(masterGain_),
      click_(clickVoice_, rate_, realTime) {
    masterRamp_.reset(1.0f);
    clickRamp_.reset(1.0f);
}

AudioSystem::~AudioSystem() {
    collectGarbage();
}

bool AudioSystem::adoptRate(int rate) {
    return rate_.adopt(rate, [this](int newRate) {
        // Nothing plays yet: only lengths counted in frames follow the rate.
        declickFrames_.store(framesOf(kDeclickSeconds, newRate), std::memory_order_relaxed);
        for (StreamVoice& voice : voices_) {
            voice.setRate(newRate);
        }
        clickVoice_.setRate(newRate);
    });
}

void AudioSystem::setClickLevel(int percent) {
    percent = std::clamp(percent, 0, 100);
    clickLevel_.store(percent, std::memory_order_relaxed);
    clickGain_.store(static_cast<float>(percent) / 100.0f, std::memory_order_relaxed);
}

bool AudioSystem::render(float* songs, float* click, int frames, std::int64_t timeNs) {
    return renderBlocks(songs, click, frames, timeNs, false);
}

std::int64_t AudioSystem::smoothedTime(std::int64_t timeNs, int frames) {
    // Callbacks come with the scheduler's jitter, the device takes frames at a steady pace.
    // Positions are extrapolated from the time a block stands for, so that time follows the
    // steady pace and moves only a little towards each callback's own time: a late callback
    // then neither makes the position stand still nor jump. Only a callback far ahead of the
    // pace (a new device filling its buffer) or a very long gap (a suspended machine) starts
    // the pace over.
    const std::int64_t expected =
        clockNs_ + static_cast<std::int64_t>(clockFrames_) * 1000000000 / rate();
    const std::int64_t error = timeNs - expected;
    if (clockFrames_ == 0 || error < -kEarlyResyncNs || error > kLateResyncNs) {
        clockNs_ = timeNs;
    } else {
        clockNs_ = expected + error / kSmoothing;
    }
    clockFrames_ = frames;
    return clockNs_;
}

bool AudioSystem::renderOffline(float* songs, float* click, int frames) {
    const bool delivered = renderBlocks(songs, click, frames, 0, true);
    collectGarbage();
    return delivered;
}

bool AudioSystem::renderBlocks(float* songs, float* click, int frames, std::int64_t callbackNs,
                               bool waitForData) {
    if (frames <= 0) {
        return true;
    }
    if (busy_.test_and_set(std::memory_order_acquire)) {
        std::fill_n(songs, static_cast<std::size_t>(frames) * 2, 0.0f);
        std::fill_n(click, static_cast<std::size_t>(frames), 0.0f);
        refused_.fetch_add(frames, std::memory_order_relaxed);
        return false;
    }
    bool delivered = true;
    const int rate = this->rate();
    const int declick = declickFrames_.load(std::memory_order_relaxed);
    const std::int64_t timeNs = waitForData ? 0 : smoothedTime(callbackNs, frames);
    const bool toRing = clickToRing_.load(std::memory_order_acquire);
    const DenormalsAreZero denormals;
    for (int done = 0; done < frames;) {
        const int count = std::min(kMaxBlock, frames - done);
        const std::int64_t blockTime = timeNs + static_cast<std::int64_t>(done) * 1000000000 / rate;
        float* bus = songs + static_cast<std::size_t>(done) * 2;
        std::fill_n(bus, static_cast<std::size_t>(count) * 2, 0.0f);
        for (StreamVoice& voice : voices_) {
            voice.prepare(retired_);
        }
        if (waitForData) {
            for (StreamVoice& voice : voices_) {
                delivered = voice.awaitData(count) && delivered;
            }
        }
        for (StreamVoice& voice : voices_) {
            voice.mix(bus, count, blockTime, retired_);
        }
        masterRamp_.setTarget(masterGain_.load(std::memory_order_relaxed), declick);
        for (int i = 0; i < count; ++i) {
            const float gain = masterRamp_.next();
            bus[i * 2] *= gain;
            bus[i * 2 + 1] *= gain;
        }
        float* tone = click + done;
        std::fill_n(tone, count, 0.0f);
        clickVoice_.mix(tone, count);
        clickRamp_.setTarget(clickGain_.load(std::memory_order_relaxed), declick);
        for (int i = 0; i < count; ++i) {
            tone[i] *= clickRamp_.next();
        }
        if (toRing) {
            clickRing_.write(tone, static_cast<std::size_t>(count));
        }
        done += count;
    }
    probeOnset(songs, frames, callbackNs);
    lastFrames_.store(frames, std::memory_order_relaxed);
    rendered_.fetch_add(frames, std::memory_order_release);
    busy_.clear(std::memory_order_release);
    return delivered;
}

Underruns AudioSystem::underruns() const {
    Underruns counts;
    for (const StreamVoice& voice : voices_) {
        counts.starved += voice.starvedFrames();
        counts.lateStart += voice.lateStartFrames();
    }
    counts.refused = refused_.load(std::memory_order_relaxed);
    return counts;
}

void AudioSystem::probeOnset(const float* songs, int frames, std::int64_t timeNs) {
    if (!onsetArmed_.load(std::memory_order_acquire)) {
        return;
    }
    for (int i = 0; i < frames * 2; ++i) {
        if (std::abs(songs[i]) > kOnsetThreshold) {
            const std::int64_t at = rendered_.load(std::memory_order_relaxed) + i / 2;
            onsetTimeNs_.store(timeNs, std::memory_order_relaxed);
            onsetFrames_.store(at - onsetArmedAt_.load(std::memory_order_relaxed),
                               std::memory_order_release);
            onsetArmed_.store(false, std::memory_order_release);
            return;
        }
    }
}

void AudioSystem::armOnsetProbe() {
    onsetFrames_.store(-1, std::memory_order_relaxed);
    onsetArmedAt_.store(rendered_.load(std::memory_order_acquire), std::memory_order_relaxed);
    onsetArmed_.store(true, std::memory_order_release);
}

void AudioSystem::collectGarbage() {
    std::lock_guard lock(janitor_);
    TrackHandle* handle = nullptr;
    while (retired_.pop(handle)) {
        delete handle;
    }
}

}  // namespace vandrelo::audio
