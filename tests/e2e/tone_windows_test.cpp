// The ears of the end-to-end audio check, on signals made in memory: what they must hear, and
// what they must not take for a song or a click.

#include "tests/e2e/tone_windows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace vandrelo::e2e {
namespace {

// At 48 kHz the meter's 10 ms window is 480 frames.
constexpr double kRate = 48000.0;
// Only the frequencies are used here; their order gives the labels dominantTone returns (440 Hz is
// 0, 660 Hz is 1, 990 Hz is 2).
const std::vector<ToneSpec> kSongs = {{440, 9}, {660, 8}, {990, 10}};
// Appended after the songs, so the click's level is the last value of each measurement.
constexpr double kClick = 5000.0;

// A signal built piece by piece: tones, silence, sums.
class Signal {
public:
    // phase_ counts samples across calls and is not reset, so two tone() calls of one frequency
    // join without a jump; the sample count is truncated, not rounded.
    Signal& tone(double frequency, double seconds, double amplitude = 0.4) {
        const auto count = static_cast<std::size_t>(seconds * kRate);
        for (std::size_t n = 0; n < count; ++n) {
            samples_.push_back(static_cast<float>(
                amplitude * std::sin(2.0 * std::numbers::pi * frequency * phase_++ / kRate)));
        }
        return *this;
    }
    Signal& silence(double seconds) {
        // Silence does not advance phase_, so a tone after it resumes its sine where the last one
        // stopped.
        samples_.resize(samples_.size() + static_cast<std::size_t>(seconds * kRate), 0.0f);
        return *this;
    }
    // Adds a tone over what is there, from `at` seconds on.
    Signal& over(double frequency, double at, double seconds, double amplitude = 0.4) {
        // The added sine starts at phase zero and leaves phase_ alone; the buffer grows with zeros
        // when the tone reaches past its end.
        const auto first = static_cast<std::size_t>(at * kRate);
        const auto count = static_cast<std::size_t>(seconds * kRate);
        samples_.resize(std::max(samples_.size(), first + count), 0.0f);
        for (std::size_t n = 0; n < count; ++n) {
            samples_[first + n] += static_cast<float>(
                amplitude * std::sin(2.0 * std::numbers::pi * frequency * n / kRate));
        }
        return *this;
    }
    const std::vector<float>& samples() const { return samples_; }

private:
    std::vector<float> samples_;
    double phase_ = 0;
};

struct Heard {
    std::vector<Stretch> stretches;
    std::vector<Burst> clicks;
    long mixed = 0;
};

// Windows follow each other without overlap, and a partial last window is dropped; the click is
// measured on the same signal as the songs.
Heard listen(const Signal& signal) {
    std::vector<double> frequencies;
    for (const ToneSpec& song : kSongs) {
        frequencies.push_back(song.frequency);
    }
    frequencies.push_back(kClick);
    const ToneMeter meter(kRate, frequencies);
    StretchFinder stretches;
    BurstFinder clicks;
    Heard heard;
    const std::vector<float>& samples = signal.samples();
    for (std::size_t at = 0; at + meter.windowFrames() <= samples.size();
         at += meter.windowFrames()) {
        std::vector<double> levels = meter.measure(samples.data() + at);
        // The click level is taken off before labelling, so a click can never hold a window nor
        // make one mixed.
        clicks.add(levels.back());
        levels.pop_back();
        const int label = dominantTone(levels);
        heard.mixed += label == kMixed ? 1 : 0;
        stretches.add(label);
    }
    // Flushes the stretch and burst still open at the end, so a signal ending in sound still
    // yields them.
    stretches.finish();
    clicks.finish();
    heard.stretches = stretches.closed();
    heard.clicks = clicks.bursts();
    return heard;
}

TEST(ToneWindows, ParsesTheSongList) {
    const std::vector<ToneSpec> tones = parseTones("440:9,660:8.5");
    ASSERT_EQ(tones.size(), 2u);
    EXPECT_EQ(tones[1].frequency, 660);
    EXPECT_EQ(tones[1].seconds, 8.5);
    // No colon and a zero length are both rejected with an empty list.
    EXPECT_TRUE(parseTones("440").empty());
    EXPECT_TRUE(parseTones("440:0").empty());
}

TEST(ToneWindows, ASineReadsItsAmplitudeAndLittleElsewhere) {
    const ToneMeter meter(kRate, {440, 660, 990, kClick});
    for (const double frequency : {440.0, 660.0, 990.0, kClick}) {
        // One 10 ms window of a 0.3 sine must read about 0.3, and within kDominance of the
        // strongest must be only itself, so dominantTone labels it alone.
        const Signal signal = Signal().tone(frequency, 0.01, 0.3);
        const std::vector<double> levels = meter.measure(signal.samples().data());
        const double own = *std::max_element(levels.begin(), levels.end());
        EXPECT_NEAR(own, 0.3, 0.03) << frequency;
        int strong = 0;
        for (const double level : levels) {
            strong += level * kDominance > own ? 1 : 0;
        }
        EXPECT_EQ(strong, 1) << "a " << frequency << " Hz sine leaks into another frequency";
    }
}

struct SongCase {
    const char* name;
    Signal signal;
    std::vector<int> tones;        // the stretches' tones, in order
    std::vector<double> seconds;   // their spans
    std::vector<long> gapWindows;  // the silence inside each
    long mixedAtLeast = 0;
};

// Worked spans: a 0.2 s dropout is 20 windows under the 50-window limit, so 1.5 + 0.2 + 1.5 gives
// one stretch of 3.2 s; a 1 s silence is 100 windows, which closes the stretch. The 660 Hz sine
// over 440 Hz at equal amplitude is mixed for its 30 windows, counted as gap, with at least 28
// mixed to allow its edge windows.
TEST(ToneWindows, CutsTheRecordingIntoSongs) {
    const std::vector<SongCase> cases = {
        {"three songs one after the other",
         Signal().silence(1).tone(440, 3).tone(660, 2).tone(990, 4).silence(1),
         {0, 1, 2},
         {3, 2, 4},
         {0, 0, 0}},
        {"a 200 ms dropout inside a song keeps it one",
         Signal().tone(440, 1.5).silence(0.2).tone(440, 1.5).silence(1),
         {0},
         {3.2},
         {20}},
        {"a song cut short by the next",
         Signal().tone(440, 1.2).tone(660, 3).silence(1),
         {0, 1},
         {1.2, 3},
         {0, 0}},
        {"a long silence ends a song; the same song again is a new stretch",
         Signal().tone(440, 1).silence(1).tone(440, 1).silence(1),
         {0, 0},
         {1, 1},
         {0, 0}},
        {"two songs at once for a while",
         Signal().tone(440, 2).over(660, 0.5, 0.3, 0.4).silence(1),
         {0},
         {2},
         {30},
         28},
    };
    for (const SongCase& c : cases) {
        const Heard heard = listen(c.signal);
        ASSERT_EQ(heard.stretches.size(), c.tones.size()) << c.name;
        for (std::size_t i = 0; i < c.tones.size(); ++i) {
            EXPECT_EQ(heard.stretches[i].tone, c.tones[i]) << c.name << ", stretch " << i;
            // 0.025 s allows about two windows of misalignment at each stretch edge.
            EXPECT_NEAR(heard.stretches[i].seconds(), c.seconds[i], 0.025)
                << c.name << ", stretch " << i;
            EXPECT_NEAR(heard.stretches[i].gapWindows, c.gapWindows[i], 1)
                << c.name << ", stretch " << i;
        }
        EXPECT_GE(heard.mixed, c.mixedAtLeast) << c.name;
        EXPECT_TRUE(heard.clicks.empty()) << c.name << ": a song's edges taken for a click";
    }
}

TEST(ToneWindows, HearsEachClickAndItsLength) {
    Signal signal;
    for (int beat = 0; beat < 4; ++beat) {
        // Each beat is 0.45 s of silence and 0.05 s of click, so bursts of about 5 windows start
        // 0.5 s apart.
        signal.silence(0.45).tone(kClick, 0.05, 0.2);
    }
    signal.silence(0.5);
    const Heard heard = listen(signal);
    ASSERT_EQ(heard.clicks.size(), 4u);
    for (const Burst& click : heard.clicks) {
        EXPECT_NEAR(click.milliseconds(), 50, 10);
        EXPECT_NEAR(click.peak, 0.2, 0.03);
    }
    // A 0.011 s tolerance allows the two bursts to start one window off the 0.5 s spacing.
    EXPECT_NEAR(windowSeconds(heard.clicks[1].first - heard.clicks[0].first), 0.5, 0.011);
    EXPECT_TRUE(heard.stretches.empty()) << "a click taken for a song";
}

TEST(ToneWindows, AClickOverASongIsHeardAsAClick) {
    const Heard heard = listen(Signal().tone(440, 2).over(kClick, 0.7, 0.05, 0.2).silence(1));
    ASSERT_EQ(heard.clicks.size(), 1u);
    ASSERT_EQ(heard.stretches.size(), 1u);
    // The song stays one stretch of its full 2 s because the click is removed before labelling.
    EXPECT_NEAR(heard.stretches[0].seconds(), 2, 0.025);
}

}  // namespace
}  // namespace vandrelo::e2e
