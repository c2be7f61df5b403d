/*
 * Checks the engine's loop player on an offline engine. Each test writes a test tone to a WAV file
 * with sox-style arguments and starts it with loopSound().start(). It then waits until the loop is
 * ready and renders frames to check them. At the engine's own rate, every seam must repeat the
 * file exactly. When resampled, replaced or stopped, the output must show no jump larger than the
 * tone's own slope.
 */
#include "tests/audio/audio_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace vandrelo::testing {
namespace {

// `what` labels the case in messages and test names; `frequency` is passed to sox as text.
struct SeamCase {
    const char* what;
    const char* length;  // sox length: "4400s" is 4400 frames
    const char* frequency;
    int channels;
};

class LoopSeam : public ::testing::TestWithParam<SeamCase> {};

// At the engine's own rate the loop is the file's samples over and over: the frame after each
// seam is the file's first frame, every time.
TEST_P(LoopSeam, RepeatsTheFileSampleForSampleAtTheEnginesRate) {
    const SeamCase& c = GetParam();
    const QString path =
        TestSounds::wav(QStringLiteral("seam-%1-%2-%3").arg(c.length, c.frequency).arg(c.channels),
                        {"-r", "44100", "-n", "-c", QString::number(c.channels), "-b", "16",
                         "synth", c.length, "sine", c.frequency, "vol", "0.5"});
    const SoundFile file = readWithSndfile(path);
    ASSERT_GT(file.samples.size(), 0u);
    // Frames, not samples: "4400s" in stereo gives 8800 samples and 4400 frames.
    const auto length = file.samples.size() / static_cast<std::size_t>(file.channels);

    OfflineAudioEngine engine(44100);
    engine.loopSound().start(path);
    ASSERT_TRUE(engine.loopSound().waitUntilReady());
    const int repeats = 60;
    // With 60 repeats of 4400 frames this renders 264100 frames; the extra 100 go unchecked.
    const Rendered out = render(engine, length * repeats + 100);
    for (int repeat = 0; repeat < repeats; ++repeat) {
        for (std::size_t i = 0; i < length; ++i) {
            const std::size_t at = static_cast<std::size_t>(repeat) * length + i;
            // The right channel reads channel `channels - 1`. For mono that is the same sample as
            // the left, so both outputs must carry the one channel.
            const float left = file.samples[i * static_cast<std::size_t>(file.channels)];
            const float right = file.samples[i * static_cast<std::size_t>(file.channels) +
                                             static_cast<std::size_t>(file.channels - 1)];
            ASSERT_EQ(out.left(at), left) << c.what << ": repeat " << repeat << ", frame " << i;
            ASSERT_EQ(out.right(at), right) << c.what << ": repeat " << repeat << ", frame " << i;
        }
    }
}

// At 44100 Hz a 441 Hz sine has a period of 100 frames. So 4400 frames hold 44 whole periods, and
// "100s" holds exactly one. A 300 Hz period is 147 frames, and 3001 frames are not a whole number
// of them. The seam then jumps, yet must still match the file sample for sample.
INSTANTIATE_TEST_SUITE_P(Loops, LoopSeam,
                         ::testing::Values(SeamCase{"whole periods, stereo", "4400s", "441", 2},
                                           SeamCase{"whole periods, mono", "4400s", "441", 1},
                                           SeamCase{"a bar with a broken period", "3001s", "300",
                                                    2},
                                           SeamCase{"a very short loop", "100s", "441", 2}),
                         [](const auto& info) { return caseName(info.param.what); });

TEST(LoopSeamResampled, A44kLoopOnA48kEngineStaysContinuousAcrossEverySeam) {
    const QString path = TestSounds::wav(QStringLiteral("seam-resampled"),
                                         {"-r", "44100", "-n", "-c", "2", "-b", "16", "synth",
                                          "4400s", "sine", "441", "vol", "0.5"});
    OfflineAudioEngine engine(48000);
    engine.loopSound().start(path);
    ASSERT_TRUE(engine.loopSound().waitUntilReady());
    // 3 s at 48 kHz is 144000 frames, which covers about 30 seams.
    const Rendered out = render(engine, 48000 * 3);
    // 4400 frames at 44.1 kHz: a seam every 4789 frames or so at 48 kHz, over 30 of them.
    const double sineStep = 2 * std::numbers::pi * 441 / 48000 * 0.5;
    // The rate converter's ripple adds a little; a seam out of step would add up to 0.5.
    EXPECT_LT(out.largestStep(1, out.frames()), sineStep * 1.1);
    // An amplitude of 0.5 gives an RMS of 0.5/√2 ≈ 0.3535. Each 480-frame window is 10 ms, so a
    // seam that loses or repeats samples would show in the window around it. The first window is
    // skipped.
    for (std::size_t window = 480; window + 480 <= out.frames(); window += 480) {
        ASSERT_NEAR(out.rms(window, window + 480), 0.3535f, 0.01f) << "window at " << window;
    }
    EXPECT_NEAR(out.frequency(1000, out.frames(), 48000), 441.0, 0.5);
}

TEST(LoopStart, ReplacesThePreviousLoopWithoutAClick) {
    const QString low = TestSounds::wav(
        QStringLiteral("loop-low"), {"-r", "48000", "-n", "-c", "2", "-b", "16", "synth", "4800s",
                                     "sine", "200", "vol", "0.5"});
    const QString high = TestSounds::wav(
        QStringLiteral("loop-high"), {"-r", "48000", "-n", "-c", "2", "-b", "16", "synth", "4800s",
                                      "sine", "600", "vol", "0.5"});
    OfflineAudioEngine engine(48000);
    engine.loopSound().start(low);
    ASSERT_TRUE(engine.loopSound().waitUntilReady());
    // 6034 frames puts the switch 1234 frames into the second pass of the 200 Hz loop, away from
    // its seam.
    Rendered out = render(engine, 4800 + 1234);
    engine.loopSound().start(high);
    ASSERT_TRUE(engine.loopSound().waitUntilReady());
    out.append(render(engine, 9600));
    const double highStep = 2 * std::numbers::pi * 600 / 48000 * 0.5;
    // For 600 Hz at amplitude 0.5 the largest natural step is 2π·600/48000·0.5 ≈ 0.039. A jump at
    // the switch would go past the 5% and 0.01 margin.
    EXPECT_LT(out.largestStep(1, out.frames()), highStep * 1.05 + 0.01);
    // The last 4800 frames must belong to the new loop alone.
    EXPECT_NEAR(out.frequency(out.frames() - 4800, out.frames(), 48000), 600.0, 1.0);
}

TEST(LoopStop, IsSilentWithinOneBufferWithoutAClickAndStaysSilent) {
    const QString path = TestSounds::wav(QStringLiteral("loop-48k-480hz"),
                                         {"-r", "48000", "-n", "-c", "2", "-b", "16", "synth",
                                          "4800s", "sine", "480", "vol", "0.5"});
    OfflineAudioEngine engine(48000);
    engine.loopSound().start(path);
    ASSERT_TRUE(engine.loopSound().waitUntilReady());
    Rendered out = render(engine, 4000);
    engine.loopSound().stop();
    EXPECT_FALSE(engine.loopSound().isPlaying());
    // The stop must be silent within 200 frames of this 256-frame buffer. Everything from frame
    // 4256 on must stay silent for a further second.
    const Rendered after = render(engine, 256);
    out.append(after);
    out.append(render(engine, 48000));
    EXPECT_EQ(after.peak(200, 256), 0.0f);
    EXPECT_EQ(out.peak(4256, out.frames()), 0.0f);
    // A 480 Hz sine at 0.5 steps by at most ≈ 0.031 per frame. Staying under 0.04 means the stop
    // faded out instead of cutting.
    EXPECT_LT(out.largestStep(1, out.frames()), 0.04f);
    engine.loopSound().stop();  // nothing happens when it is silent
}

TEST(LoopSize, ALoopOfSeveralMegabytesStartsAndComesRoundAtItsLength) {
    // Twelve seconds of stereo 16-bit: 2 MB of file, 4 MB once decoded.
    const QString path = TestSounds::wav(
        QStringLiteral("loop-long"),
        {"-r", "44100", "-n", "-c", "2", "-b", "16", "synth", "12", "sine", "330", "vol", "0.5"});
    const SoundFile file = readWithSndfile(path);
    OfflineAudioEngine engine(44100);
    engine.loopSound().start(path);
    ASSERT_TRUE(engine.loopSound().waitUntilReady());
    const Rendered out = render(engine, 12 * 44100 + 2048, 1024);
    // 12 s at 44100 Hz is 529200 frames. The frames right after that must be the file's first left
    // samples: the loop comes round exactly at its length.
    for (std::size_t i = 0; i < 2048; ++i) {
        ASSERT_EQ(out.left(12 * 44100 + i), file.samples[i * 2]) << "frame " << i;
    }
}

}  // namespace
}  // namespace vandrelo::testing
