#pragma once

// What the end-to-end audio checks hear in a recording of the player's ports: the level of a few
// known frequencies in windows of 10 ms (a Hann-windowed Goertzel filter per frequency), which of
// the songs' tones holds each window, the stretches a tone holds, and the bursts of the click.
// The live recorder and the offline check use the same rules, so that what the recorder announces
// while the show runs is what the check finds afterwards.

#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <numbers>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace vandrelo::e2e {

inline constexpr double kWindowSeconds = 0.010;
// Below this amplitude (-40 dBFS) a frequency counts as absent.
inline constexpr double kPresent = 0.01;
// A window belongs to a tone when it is this many times stronger than each of the others.
inline constexpr double kDominance = 4.0;
// A stretch starts after this many windows of its tone, and another tone must hold this long to
// end it: the onset of a song or a transient does not split or start one.
inline constexpr int kMinRunWindows = 3;
// Silence inside a stretch up to this many windows (a dropout) keeps it open.
inline constexpr int kMaxGapWindows = 50;
// A click burst is at least this many windows above kPresent; a step in a song is shorter.
inline constexpr int kMinBurstWindows = 3;

// Window labels besides the index of a tone.
inline constexpr int kSilence = -1;
inline constexpr int kMixed = -2;  // two tones at once

struct ToneSpec {
    double frequency = 0.0;
    double seconds = 0.0;  // the length of the file that plays it
};

// "440:9,660:8.5" → {{440, 9}, {660, 8.5}}; empty on a malformed text.
inline std::vector<ToneSpec> parseTones(const std::string& text) {
    std::vector<ToneSpec> tones;
    std::stringstream items(text);
    std::string item;
    while (std::getline(items, item, ',')) {
        const auto colon = item.find(':');
        if (colon == std::string::npos) {
            return {};
        }
        char* end = nullptr;
        ToneSpec tone;
        tone.frequency = std::strtod(item.c_str(), &end);
        tone.seconds = std::strtod(item.c_str() + colon + 1, &end);
        if (tone.frequency <= 0.0 || tone.seconds <= 0.0) {
            return {};
        }
        tones.push_back(tone);
    }
    return tones;
}

// Amplitudes of fixed frequencies in windows of a fixed length: a sine of amplitude A at one of
// them reads A.
class ToneMeter {
public:
    ToneMeter(double rate, std::vector<double> frequencies)
        : frequencies_(std::move(frequencies)),
          length_(static_cast<std::size_t>(std::lround(rate * kWindowSeconds))),
          hann_(length_) {
        double sum = 0.0;
        for (std::size_t n = 0; n < length_; ++n) {
            hann_[n] = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * static_cast<double>(n) /
                                            static_cast<double>(length_));
            sum += hann_[n];
        }
        scale_ = 2.0 / sum;
        for (const double f : frequencies_) {
            coefficients_.push_back(2.0 * std::cos(2.0 * std::numbers::pi * f / rate));
        }
    }

    std::size_t windowFrames() const { return length_; }

    // `samples` holds windowFrames() values.
    std::vector<double> measure(const float* samples) const {
        std::vector<double> amplitudes;
        amplitudes.reserve(coefficients_.size());
        for (const double c : coefficients_) {
            double s1 = 0.0;
            double s2 = 0.0;
            for (std::size_t n = 0; n < length_; ++n) {
                const double s = hann_[n] * samples[n] + c * s1 - s2;
                s2 = s1;
                s1 = s;
            }
            const double power = s1 * s1 + s2 * s2 - c * s1 * s2;
            amplitudes.push_back(std::sqrt(std::max(power, 0.0)) * scale_);
        }
        return amplitudes;
    }

private:
    std::vector<double> frequencies_;
    std::size_t length_;
    std::vector<double> hann_;
    std::vector<double> coefficients_;
    double scale_ = 1.0;
};

// The tone that holds a window: its index, kSilence or kMixed.
inline int dominantTone(const std::vector<double>& amplitudes) {
    int best = kSilence;
    for (std::size_t i = 0; i < amplitudes.size(); ++i) {
        if (amplitudes[i] > kPresent && (best < 0 || amplitudes[i] > amplitudes[best])) {
            best = static_cast<int>(i);
        }
    }
    if (best < 0) {
        return kSilence;
    }
    for (std::size_t i = 0; i < amplitudes.size(); ++i) {
        if (static_cast<int>(i) != best && amplitudes[i] * kDominance > amplitudes[best]) {
            return kMixed;
        }
    }
    return best;
}

struct Stretch {
    int tone = kSilence;
    long first = 0;  // windows
    long last = 0;
    long gapWindows = 0;    // windows inside it that its tone did not hold
    long mixedWindows = 0;  // of those, windows where two tones sounded at once
    double seconds() const { return static_cast<double>(last - first + 1) * kWindowSeconds; }
};

// Cuts the labels of consecutive windows into the stretches each tone holds.
class StretchFinder {
public:
    void add(int label) {
        const long window = next_++;
        if (open_) {
            if (label == open_->tone) {
                open_->gapWindows += window - open_->last - 1;
                open_->mixedWindows += pendingMixed_;
                pendingMixed_ = 0;
                open_->last = window;
            } else {
                pendingMixed_ += label == kMixed ? 1 : 0;
                if (window - open_->last > kMaxGapWindows) {
                    close();
                }
            }
        }
        // A run of one tone that is not the open stretch's starts a new stretch.
        if (label >= 0 && (!open_ || label != open_->tone)) {
            run_ = label == runTone_ ? run_ + 1 : 1;
            runTone_ = label;
            if (run_ >= kMinRunWindows) {
                if (open_) {
                    close();
                }
                open_ = Stretch{label, window - kMinRunWindows + 1, window, 0, 0};
                run_ = 0;
                runTone_ = kSilence;
            }
        } else if (label != runTone_) {
            run_ = 0;
            runTone_ = kSilence;
        }
    }

    void finish() {
        if (open_) {
            close();
        }
    }

    const std::vector<Stretch>& closed() const { return closed_; }
    const std::optional<Stretch>& open() const { return open_; }
    long windows() const { return next_; }

private:
    void close() {
        closed_.push_back(*open_);
        open_.reset();
        pendingMixed_ = 0;
    }

    std::vector<Stretch> closed_;
    std::optional<Stretch> open_;
    long next_ = 0;
    int runTone_ = kSilence;
    int run_ = 0;
    long pendingMixed_ = 0;
};

struct Burst {
    long first = 0;  // windows
    long last = 0;
    double peak = 0.0;
    long strongWindows = 0;  // windows at half the peak or more: its length at a 10 ms grain
    double milliseconds() const {
        return static_cast<double>(strongWindows) * kWindowSeconds * 1000.0;
    }
};

// Runs of windows in which one frequency (the click's) is present.
class BurstFinder {
public:
    void add(double amplitude) {
        const long window = next_++;
        if (amplitude > kPresent) {
            levels_.push_back(amplitude);
            if (levels_.size() == 1) {
                first_ = window;
            }
            return;
        }
        close(window - 1);
    }

    void finish() { close(next_ - 1); }

    const std::vector<Burst>& bursts() const { return bursts_; }

private:
    void close(long last) {
        if (static_cast<int>(levels_.size()) >= kMinBurstWindows) {
            Burst burst{first_, last, 0.0, 0};
            for (const double level : levels_) {
                burst.peak = std::max(burst.peak, level);
            }
            for (const double level : levels_) {
                burst.strongWindows += level * 2.0 >= burst.peak ? 1 : 0;
            }
            bursts_.push_back(burst);
        }
        levels_.clear();
    }

    std::vector<Burst> bursts_;
    std::vector<double> levels_;
    long first_ = 0;
    long next_ = 0;
};

inline double windowSeconds(long window) {
    return static_cast<double>(window) * kWindowSeconds;
}

}  // namespace vandrelo::e2e
