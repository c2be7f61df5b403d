#pragma once

namespace vandrelo::audio {

// The mix is computed in blocks of at most this many frames, whatever the device asks for, so
// that every scratch buffer has a fixed size and the audio thread never allocates.
inline constexpr int kMaxBlock = 512;

// Length of the short fades that keep starts, stops and changes of track free of clicks.
inline constexpr double kDeclickSeconds = 0.0025;
// Length of the ramp of a volume change: long enough that a fade step of several decibels is a
// smooth slope, short enough to sound immediate.
inline constexpr double kVolumeRampSeconds = 0.005;

// Sets the calling thread to flush denormal floats to zero for its lifetime, or for a scope:
// the tails of filters and fades decay into them, and on x86 each costs a hundred cycles.
class DenormalsAreZero {
public:
    DenormalsAreZero();
    ~DenormalsAreZero();
    DenormalsAreZero(const DenormalsAreZero&) = delete;
    DenormalsAreZero& operator=(const DenormalsAreZero&) = delete;

private:
    unsigned saved_ = 0;
};

inline int framesOf(double seconds, int rate) {
    const int frames = static_cast<int>(seconds * rate + 0.5);
    return frames < 1 ? 1 : frames;
}

}  // namespace vandrelo::audio
