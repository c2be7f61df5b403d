#pragma once

#include <array>
#include <atomic>
#include <cstdint>

namespace vandrelo::audio {

// The metronome tone on the audio thread: a sine of a given frequency and length with short
// fades at both ends, on a bus of its own (mono). Requests come through atomics; a new request
// replaces a tone still sounding.
class ClickVoice {
public:
    explicit ClickVoice(int rate);

    // While no tone has been asked for: the mix rate changed.
    void setRate(int rate) { rate_.store(rate, std::memory_order_relaxed); }

    // --- control side (callers serialise these). Returns the request's ticket.
    std::uint64_t request(int frequencyHz, int frames);
    // True once the tone of `ticket` has been rendered to its end (or replaced).
    bool done(std::uint64_t ticket) const {
        return done_.load(std::memory_order_acquire) >= ticket;
    }

    // --- audio thread: adds the tone to `bus`, one sample per frame.
    void mix(float* bus, int frames);

private:
    struct Request {
        std::atomic<int> frequencyHz{0};
        std::atomic<int> frames{0};
    };

    std::atomic<int> rate_;
    std::array<Request, 8> requests_;
    std::atomic<std::uint64_t> requested_{0};
    std::atomic<std::uint64_t> done_{0};

    // Audio-thread state of the tone sounding.
    std::uint64_t playing_ = 0;
    double phase_ = 0.0;
    double step_ = 0.0;
    int position_ = 0;
    int length_ = 0;
    int fade_ = 1;
};

}  // namespace vandrelo::audio
