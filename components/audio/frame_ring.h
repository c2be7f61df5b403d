#pragma once

#include <algorithm>
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>

namespace vandrelo::audio {

// Keeps the producer's and the consumer's indices on separate cache lines so that the two
// threads do not slow each other down.
inline constexpr std::size_t kCacheLine = 64;

// Stereo frames (interleaved floats) passed from one producer thread to one consumer thread
// without locks. The indices only grow; the capacity is a power of two so that wrapping is a mask.
class FrameRing {
public:
    explicit FrameRing(std::size_t minFrames)
        : capacity_(roundUp(minFrames)), mask_(capacity_ - 1) {
        // Not zeroed: nothing is read before it is written, and touching a megabyte of pages
        // here would cost the thread that creates the ring (the UI's) real time.
        data_ = std::make_unique_for_overwrite<float[]>(capacity_ * 2);
    }
    FrameRing(const FrameRing&) = delete;
    FrameRing& operator=(const FrameRing&) = delete;

    std::size_t capacity() const { return capacity_; }

    // Either side may ask; the answer is exact for the side that asks and conservative for the
    // other.
    std::size_t readable() const {
        return static_cast<std::size_t>(head_.load(std::memory_order_acquire) -
                                        tail_.load(std::memory_order_acquire));
    }
    std::size_t writable() const { return capacity_ - readable(); }

    // Producer only.
    std::size_t write(const float* frames, std::size_t count) {
        const std::uint64_t head = head_.load(std::memory_order_relaxed);
        const std::uint64_t tail = tail_.load(std::memory_order_acquire);
        count = std::min<std::size_t>(count, capacity_ - static_cast<std::size_t>(head - tail));
        const std::size_t start = static_cast<std::size_t>(head) & mask_;
        const std::size_t first = std::min(count, capacity_ - start);
        std::copy_n(frames, first * 2, data_.get() + start * 2);
        std::copy_n(frames + first * 2, (count - first) * 2, data_.get());
        head_.store(head + count, std::memory_order_release);
        return count;
    }

    // Consumer only.
    std::size_t read(float* frames, std::size_t count) {
        const std::uint64_t tail = tail_.load(std::memory_order_relaxed);
        const std::uint64_t head = head_.load(std::memory_order_acquire);
        count = std::min<std::size_t>(count, static_cast<std::size_t>(head - tail));
        const std::size_t start = static_cast<std::size_t>(tail) & mask_;
        const std::size_t first = std::min(count, capacity_ - start);
        std::copy_n(data_.get() + start * 2, first * 2, frames);
        std::copy_n(data_.get(), (count - first) * 2, frames + first * 2);
        tail_.store(tail + count, std::memory_order_release);
        return count;
    }

private:
    static std::size_t roundUp(std::size_t frames) {
        std::size_t size = 1;
        while (size < frames) {
            size <<= 1;
        }
        return size;
    }

    const std::size_t capacity_;
    const std::size_t mask_;
    std::unique_ptr<float[]> data_;
    alignas(kCacheLine) std::atomic<std::uint64_t> head_{0};
    alignas(kCacheLine) std::atomic<std::uint64_t> tail_{0};
};

// A bounded single-producer single-consumer queue of small trivially copyable values.
template <typename T, std::size_t Capacity>
class SpscQueue {
    static_assert((Capacity & (Capacity - 1)) == 0, "capacity must be a power of two");

public:
    std::size_t size() const {
        return static_cast<std::size_t>(head_.load(std::memory_order_acquire) -
                                        tail_.load(std::memory_order_acquire));
    }
    std::size_t space() const { return Capacity - size(); }

    bool push(T value) {
        const std::uint64_t head = head_.load(std::memory_order_relaxed);
        if (head - tail_.load(std::memory_order_acquire) >= Capacity) {
            return false;
        }
        slots_[head & (Capacity - 1)] = value;
        head_.store(head + 1, std::memory_order_release);
        return true;
    }

    bool pop(T& value) {
        const std::uint64_t tail = tail_.load(std::memory_order_relaxed);
        if (tail == head_.load(std::memory_order_acquire)) {
            return false;
        }
        value = slots_[tail & (Capacity - 1)];
        tail_.store(tail + 1, std::memory_order_release);
        return true;
    }

private:
    std::array<T, Capacity> slots_{};
    alignas(kCacheLine) std::atomic<std::uint64_t> head_{0};
    alignas(kCacheLine) std::atomic<std::uint64_t> tail_{0};
};

}  // namespace vandrelo::audio
