#pragma once

#include "components/audio/frame_ring.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

namespace vandrelo::audio {

// Where the click bus goes, for the whole engine; every output reads it once per block.
enum class ClickRoute : int {
    IntoSongs,    // added to the songs' channels, at the click level, not under the master
    OwnChannels,  // on the click's own channels of the songs' stream (JACK ports, a pair)
    Elsewhere,    // to another device, through the click ring
    Off,          // nowhere
};

// Mono samples of the click bus on their way from the mix to a stream on another device, whose
// clock is not the mix's. One producer (whichever output is rendering the mix: they take turns
// under the mix's own guard) and one consumer (guarded by claim()), without locks.
class ClickRing {
public:
    static constexpr std::size_t kCapacity = std::size_t{1} << 15;

    // Producer: as much of `samples` as fits; the rest is dropped (nobody is reading).
    void write(const float* samples, std::size_t count) {
        const std::uint64_t head = head_.load(std::memory_order_relaxed);
        const std::uint64_t tail = tail_.load(std::memory_order_acquire);
        count = std::min<std::size_t>(count, kCapacity - static_cast<std::size_t>(head - tail));
        for (std::size_t i = 0; i < count; ++i) {
            data_[(head + i) & (kCapacity - 1)] = samples[i];
        }
        head_.store(head + count, std::memory_order_release);
    }

    std::size_t readable() const {
        return static_cast<std::size_t>(head_.load(std::memory_order_acquire) -
                                        tail_.load(std::memory_order_acquire));
    }

    // Consumer only.
    std::size_t read(float* samples, std::size_t count) {
        const std::uint64_t tail = tail_.load(std::memory_order_relaxed);
        const std::uint64_t head = head_.load(std::memory_order_acquire);
        count = std::min<std::size_t>(count, static_cast<std::size_t>(head - tail));
        for (std::size_t i = 0; i < count; ++i) {
            samples[i] = data_[(tail + i) & (kCapacity - 1)];
        }
        tail_.store(tail + count, std::memory_order_release);
        return count;
    }

    // Consumer only: drops `count` samples (never more than there are).
    void skip(std::size_t count) {
        const std::uint64_t tail = tail_.load(std::memory_order_relaxed);
        const std::uint64_t head = head_.load(std::memory_order_acquire);
        count = std::min<std::size_t>(count, static_cast<std::size_t>(head - tail));
        tail_.store(tail + count, std::memory_order_release);
    }

    // One reader at a time: a stream being replaced may still be inside its last callback.
    bool claim() { return !reading_.test_and_set(std::memory_order_acquire); }
    void release() { reading_.clear(std::memory_order_release); }

private:
    std::array<float, kCapacity> data_{};
    alignas(kCacheLine) std::atomic<std::uint64_t> head_{0};
    alignas(kCacheLine) std::atomic<std::uint64_t> tail_{0};
    std::atomic_flag reading_ = ATOMIC_FLAG_INIT;
};

}  // namespace vandrelo::audio
