/*
 * Checks how the offline engine mixes its two media players, the loop and the click. The master
 * level scales players and loop linearly, fades without a click and leaves the click unchanged.
 * The click is a soft-edged sine of the asked frequency and length. The sum is held within full
 * scale. Each comparison builds a second engine with the same steps and checks the samples against
 * it.
 */
#include "tests/audio/audio_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

namespace vandrelo::testing {
namespace {

// A 220 Hz square at 0.98 is close to full scale, so two of them together go well past it.
QString loudMp3() {
    return TestSounds::mp3(
        QStringLiteral("loud-48k"),
        {"-r", "48000", "-n", "-c", "2", "-b", "16", "synth", "1", "square", "220", "vol", "0.98"});
}

// 4800 frames at 48 kHz hold exactly 48 periods of 480 Hz.
QString loopWav() {
    return TestSounds::wav(QStringLiteral("loop-48k-480hz"),
                           {"-r", "48000", "-n", "-c", "2", "-b", "16", "synth", "4800s", "sine",
                            "480", "vol", "0.5"});
}

// Players and loop running on a 48 kHz engine, the players at the given slider positions.
void startEverything(OfflineAudioEngine& engine, std::int32_t slider1 = 0,
                     std::int32_t slider2 = 600) {
    loadLikeThePlayer(engine.mediaPlayer1(), toneMp3(), slider1);
    loadLikeThePlayer(engine.mediaPlayer2(), toneMp3(), slider2);
    engine.loopSound().start(loopWav());
    // All three sources are ready before either player starts, so both players start between the
    // same two renders.
    ASSERT_TRUE(engine.mediaPlayer1().waitUntilReady());
    ASSERT_TRUE(engine.mediaPlayer2().waitUntilReady());
    ASSERT_TRUE(engine.loopSound().waitUntilReady());
    engine.mediaPlayer1().play();
    engine.mediaPlayer2().play();
}

TEST(MasterLevel, ZeroSilencesPlayersAndLoopButNotTheClick) {
    OfflineAudioEngine engine(48000);
    startEverything(engine);
    const Rendered playing = render(engine, 1024);
    ASSERT_GT(playing.peak(0, 1024), 0.5f);
    engine.masterVolume().setLevel(0);
    // The change must fade within 256 frames and with no step above 0.06.
    const Rendered fading = render(engine, 1024);
    EXPECT_LT(fading.largestStep(0, 1024), 0.06f) << "the level change must not click";
    EXPECT_EQ(fading.peak(256, 1024), 0.0f);
    engine.clickTone().click(1000, 50);
    const Rendered withClick = render(engine, 4800);

    OfflineAudioEngine clickOnly(48000);
    // The first engine rendered 1024 + 1024 = 2048 frames before its click. Rendering the same
    // count here starts both clicks at the same frame, so the samples can be compared one for one.
    render(clickOnly, 2048);
    clickOnly.clickTone().click(1000, 50);
    const Rendered reference = render(clickOnly, 4800);
    ASSERT_GT(reference.peak(0, 4800), 0.45f);
    // Exact equality: at level 0 not even a rounding trace of the players or the loop may remain.
    for (std::size_t i = 0; i < reference.samples.size(); ++i) {
        ASSERT_EQ(withClick.samples[i], reference.samples[i]) << "sample " << i;
    }
}

// `level` is the master setting out of 65535; `ratio` is the factor the output must show.
struct LevelCase {
    int level;
    double ratio;
};

class MasterLevelScale : public ::testing::TestWithParam<LevelCase> {};

TEST_P(MasterLevelScale, ScalesPlayersAndLoopLinearly) {
    // Quiet enough that the sum never reaches full scale, where the mix would clip.
    OfflineAudioEngine full(48000);
    startEverything(full, 1200, 1800);
    const Rendered reference = render(full, 4800);
    ASSERT_LT(reference.peak(0, 4800), 0.9f);

    OfflineAudioEngine scaled(48000);
    // The level is set before anything plays, so no fade runs during the compared frames.
    scaled.masterVolume().setLevel(GetParam().level);
    EXPECT_EQ(scaled.masterVolume().level(), GetParam().level);
    startEverything(scaled, 1200, 1800);
    const Rendered out = render(scaled, 4800);
    for (std::size_t i = 1000; i < 4800; i += 13) {
        ASSERT_NEAR(out.left(i), reference.left(i) * GetParam().ratio, 1e-5) << "frame " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, MasterLevelScale,
                         ::testing::Values(LevelCase{65535, 1.0}, LevelCase{32768, 32768.0 / 65535},
                                           LevelCase{6554, 6554.0 / 65535}, LevelCase{0, 0.0}),
                         [](const auto& info) {
                             return "Level" + std::to_string(info.param.level);
                         });

struct ClickCase {
    int frequency;
    int milliseconds;
};

class Click : public ::testing::TestWithParam<ClickCase> {};

TEST_P(Click, IsASineOfTheFrequencyAndLengthWithSoftEdges) {
    const int rate = 48000;
    OfflineAudioEngine engine(rate);
    engine.clickTone().click(GetParam().frequency, GetParam().milliseconds);
    const Rendered out = render(engine, static_cast<std::size_t>(rate));
    // 50 ms at 48 kHz is 2400 frames. The last audible frame may miss that by 2% plus 4 frames.
    const auto length = static_cast<double>(GetParam().milliseconds) * rate / 1000.0;
    EXPECT_NEAR(static_cast<double>(out.lastSound(1e-3f)), length, length * 0.02 + 4);
    EXPECT_LT(out.firstSound(0, 1e-3f), 10u);
    EXPECT_NEAR(out.peak(0, out.frames()), 0.5f, 0.01f);
    EXPECT_NEAR(out.frequency(0, static_cast<std::size_t>(length), rate), GetParam().frequency,
                GetParam().frequency * 0.01);
    // Soft edges: the first and last samples are near zero and no sample jumps.
    EXPECT_LT(std::abs(out.left(0)), 0.01f);
    // The steepest step of a sine of amplitude 0.5 is 2π·f/rate·0.5. For 3000 Hz that is ≈ 0.196,
    // and 0.02 more is allowed. A hard start or end would step further.
    const double sineStep = 2 * std::numbers::pi * GetParam().frequency / rate * 0.5;
    EXPECT_LT(out.largestStep(0, out.frames()), sineStep + 0.02);
}

INSTANTIATE_TEST_SUITE_P(Tones, Click,
                         ::testing::Values(ClickCase{1000, 50}, ClickCase{2000, 20},
                                           ClickCase{440, 200}, ClickCase{3000, 5}),
                         [](const auto& info) {
                             return std::to_string(info.param.frequency) + "Hz" +
                                    std::to_string(info.param.milliseconds) + "ms";
                         });

class ClickUnderMaster : public ::testing::TestWithParam<int> {};

TEST_P(ClickUnderMaster, IsTheSameAtEveryMasterLevel) {
    auto clickAt = [](int level) {
        OfflineAudioEngine engine(48000);
        engine.masterVolume().setLevel(level);
        render(engine, 512);
        engine.clickTone().click(1500, 30);
        return render(engine, 2048);
    };
    const Rendered reference = clickAt(65535);
    const Rendered out = clickAt(GetParam());
    // The whole rendered vectors must be equal at every level, down to 0 and 1.
    EXPECT_EQ(out.samples, reference.samples);
}

INSTANTIATE_TEST_SUITE_P(Levels, ClickUnderMaster, ::testing::Values(0, 1, 20000, 65535));

TEST(Mix, NeverLeavesFullScaleWhateverIsAddedUp) {
    OfflineAudioEngine engine(48000);
    loadLikeThePlayer(engine.mediaPlayer1(), loudMp3());
    loadLikeThePlayer(engine.mediaPlayer2(), loudMp3());
    engine.loopSound().start(loopWav());
    ASSERT_TRUE(engine.mediaPlayer1().waitUntilReady());
    ASSERT_TRUE(engine.mediaPlayer2().waitUntilReady());
    engine.mediaPlayer1().play();
    engine.mediaPlayer2().play();
    engine.clickTone().click(1000, 100);
    const Rendered out = render(engine, 9600);
    // Two squares at 0.98, a loop at 0.5 and a click at 0.5 can sum to nearly 3. A peak of exactly
    // 1.0 shows the output was held at full scale rather than scaled down.
    EXPECT_EQ(out.peak(0, out.frames()), 1.0f) << "the sum is far over full scale";
    for (const float sample : out.samples) {
        ASSERT_TRUE(std::isfinite(sample));
        ASSERT_LE(std::abs(sample), 1.0f);
    }
}

}  // namespace
}  // namespace vandrelo::testing
