/*
 * Renders metronome tones that a control thread asks for. request writes a frequency and a length
 * into one of eight slots and publishes a rising ticket. mix, on the audio thread, picks up the
 * newest ticket, restarts its sine and stores that ticket in done_ once the last frame is
 * rendered. A caller polls done(ticket) to learn when its tone, or any older one, has finished or
 * been superseded.
 */
#include "components/audio/click_voice.h"

#include "components/audio/mix_constants.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vandrelo::audio {

namespace {

// A PC speaker beep is loud but not full scale: at the full click level it sits above the music
// without clipping it when both share an output.
constexpr float kClickLevel = 0.5f;
constexpr double kClickFadeSeconds = 0.002;

}  // namespace

ClickVoice::ClickVoice(int rate) : rate_(rate) {}

std::uint64_t ClickVoice::request(int frequencyHz, int frames) {
    // Tickets start at 1 and wrap over the eight slots, so ticket 9 reuses slot 1. Both fields are
    // stored before the release store of requested_, so mix's acquire load sees them.
    const std::uint64_t ticket = requested_.load(std::memory_order_relaxed) + 1;
    Request& slot = requests_[ticket % requests_.size()];
    slot.frequencyHz.store(frequencyHz, std::memory_order_relaxed);
    slot.frames.store(frames, std::memory_order_relaxed);
    requested_.store(ticket, std::memory_order_release);
    return ticket;
}

void ClickVoice::mix(float* bus, int frames) {
    const std::uint64_t latest = requested_.load(std::memory_order_acquire);
    // A tone restarts only for a ticket that is neither sounding nor already marked done.
    if (latest != playing_ && latest > done_.load(std::memory_order_relaxed)) {
        // Anything older than the latest request is given up: its caller is released now.
        done_.store(latest - 1, std::memory_order_release);
        const Request& slot = requests_[latest % requests_.size()];
        const int rate = rate_.load(std::memory_order_relaxed);
        const double nyquist = rate / 2.0;
        // At 48000 Hz this keeps the frequency within 1…22800 Hz.
        const double frequency = std::clamp<double>(
            slot.frequencyHz.load(std::memory_order_relaxed), 1.0, nyquist * 0.95);
        playing_ = latest;
        phase_ = 0.0;
        step_ = 2.0 * std::numbers::pi * frequency / rate;
        position_ = 0;
        length_ = std::max(0, slot.frames.load(std::memory_order_relaxed));
        // The fade is about 2 ms, but at most half the tone and at least one frame. A 100-frame
        // tone therefore fades over no more than 50 frames at each end.
        fade_ = std::max(1, std::min(framesOf(kClickFadeSeconds, rate), length_ / 2));
    }
    if (playing_ == 0 || done_.load(std::memory_order_relaxed) >= playing_) {
        return;
    }
    // A tone shorter than the buffer ends partway through it, and the rest of the bus is left
    // untouched.
    const int count = std::min(frames, length_ - position_);
    for (int i = 0; i < count; ++i, ++position_) {
        // edge is the distance to the nearer end of the tone. The first and last frames get
        // envelope 0, so the tone starts and stops on silence.
        const int edge = std::min(position_, length_ - 1 - position_);
        const float envelope =
            edge >= fade_ ? 1.0f : static_cast<float>(edge) / static_cast<float>(fade_);
        const float sample = kClickLevel * envelope * static_cast<float>(std::sin(phase_));
        phase_ += step_;
        if (phase_ > 2.0 * std::numbers::pi) {
            phase_ -= 2.0 * std::numbers::pi;
        }
        bus[i] += sample;
    }
    if (position_ >= length_) {
        done_.store(playing_, std::memory_order_release);
    }
}

}  // namespace vandrelo::audio
