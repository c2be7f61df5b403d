#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace vandrelo::audio {

// At and below this level (hundredths of a decibel) a player is silent: -100 dB is far under
// anything audible and lets a fade end on true zero.
inline constexpr std::int32_t kSilentHundredths = -10000;

// Amplitude factor of a volume in hundredths of a decibel; 0 is unity, positive values are not
// amplified (the mix has no headroom for them).
inline float gainOfHundredths(std::int32_t hundredths) {
    if (hundredths >= 0) {
        return 1.0f;
    }
    if (hundredths <= kSilentHundredths) {
        return 0.0f;
    }
    return static_cast<float>(std::pow(10.0, static_cast<double>(hundredths) / 2000.0));
}

// Amplitude factor of the master level 0…65535, linear like the system mixer it replaces.
inline float gainOfLevel(int level) {
    return static_cast<float>(std::clamp(level, 0, 65535)) / 65535.0f;
}

// A value that moves to its target in a straight line over a number of frames, one step per
// frame, so that gain changes never jump between two samples.
class LinearRamp {
public:
    void reset(float value) {
        value_ = value;
        target_ = value;
        remaining_ = 0;
    }

    void setTarget(float target, int frames) {
        if (target == target_) {
            return;
        }
        target_ = target;
        if (frames <= 0) {
            reset(target);
            return;
        }
        remaining_ = frames;
        step_ = (target_ - value_) / static_cast<float>(frames);
    }

    float next() {
        if (remaining_ > 0) {
            value_ = --remaining_ == 0 ? target_ : value_ + step_;
        }
        return value_;
    }

    float value() const { return value_; }
    float target() const { return target_; }
    int remaining() const { return remaining_; }
    bool settled() const { return remaining_ == 0; }

private:
    float value_ = 0.0f;
    float target_ = 0.0f;
    float step_ = 0.0f;
    int remaining_ = 0;
};

}  // namespace vandrelo::audio
