#pragma once

#include <atomic>
#include <mutex>

namespace vandrelo::audio {

// The rate the voices are mixed at. It is chosen before anything sounds: the engine starts at a
// provisional rate and, when the first device turns up before anything has been loaded, takes
// that device's rate so that no conversion is needed on the way out. Once a track or a click has
// been made at the rate it never changes again; a device at another rate is then converted to.
class MixRate {
public:
    explicit MixRate(int rate) : rate_(rate) {}
    MixRate(const MixRate&) = delete;
    MixRate& operator=(const MixRate&) = delete;

    int get() const { return rate_.load(std::memory_order_acquire); }

    // Control side, before making anything at the rate: the rate is final from now on.
    int fix() {
        std::lock_guard lock(mutex_);
        fixed_ = true;
        return rate_.load(std::memory_order_relaxed);
    }

    bool fixed() const {
        std::lock_guard lock(mutex_);
        return fixed_;
    }

    // Makes `rate` the mix rate unless something has fixed it already; `retune(rate)` runs under
    // the same lock, so nothing gets made at the rate halfway through the change. True when the
    // mix now runs at `rate`.
    template <typename Retune>
    bool adopt(int rate, Retune retune) {
        std::lock_guard lock(mutex_);
        if (rate == rate_.load(std::memory_order_relaxed)) {
            return true;
        }
        if (fixed_ || rate <= 0) {
            return false;
        }
        retune(rate);
        rate_.store(rate, std::memory_order_release);
        return true;
    }

private:
    mutable std::mutex mutex_;
    std::atomic<int> rate_;
    bool fixed_ = false;
};

}  // namespace vandrelo::audio
