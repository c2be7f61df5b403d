#include "tests/audio/audio_test_support.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

namespace vandrelo::testing {
namespace {

QString monoMp3() {
    return TestSounds::mp3(
        QStringLiteral("tone-44k-mono"),
        {"-r", "44100", "-n", "-c", "1", "-b", "16", "synth", "1", "sine", "440", "vol", "0.5"});
}

// Three seconds of a 440 Hz sine, for tests that need a file that does not end.
QString longMp3() {
    return TestSounds::mp3(
        QStringLiteral("tone-44k-long"),
        {"-r", "44100", "-n", "-c", "2", "-b", "16", "synth", "3", "sine", "440", "vol", "0.5"});
}

class MediaPlayerOffline : public ::testing::Test {
protected:
    OfflineAudioEngine engine{44100};
    AudioMediaPlayer& player = engine.mediaPlayer1();

    void load(const QString& path, std::int32_t slider = 0) {
        ASSERT_FALSE(path.isEmpty());
        loadLikeThePlayer(player, path, slider);
        ASSERT_TRUE(player.waitUntilReady());
    }
};

TEST_F(MediaPlayerOffline, AfterTheLoadSequenceHoldsTheFileStoppedAtItsStart) {
    load(toneMp3(), 600);
    EXPECT_EQ(player.fileName(), toneMp3());
    EXPECT_EQ(player.volume(), -600);
    EXPECT_EQ(player.position(), 0.0);
    const Rendered before = render(engine, 2048);
    EXPECT_EQ(before.peak(0, before.frames()), 0.0f) << "a loaded file must not sound before play";
    EXPECT_EQ(player.position(), 0.0);
}

TEST_F(MediaPlayerOffline, PlaySoundsInTheVeryNextBufferFromTheStartOfTheFile) {
    load(toneMp3());
    player.play();
    const Rendered first = render(engine, 256);
    // The sine starts at zero phase: its second frame is already well above silence.
    EXPECT_LT(first.firstSound(), 4u);
    EXPECT_GT(first.peak(0, 256), 0.4f);
}

TEST_F(MediaPlayerOffline, AVolumeSetBeforePlayAppliesFromTheFirstFrame) {
    load(toneMp3(), 2000);
    player.play();
    const Rendered out = render(engine, 4410);
    // The tone peaks near 0.49 at full volume; -20 dB from the very first period on.
    EXPECT_NEAR(out.peak(0, 110), 0.049f, 0.004f);
    EXPECT_NEAR(out.peak(0, 4410), 0.049f, 0.004f);
}

TEST_F(MediaPlayerOffline, PositionIsTheFramesRenderedOverTheRate) {
    load(toneMp3());
    player.play();
    for (int block = 1; block <= 20; ++block) {
        render(engine, 441);
        EXPECT_DOUBLE_EQ(player.position(), block * 0.01);
    }
}

TEST_F(MediaPlayerOffline, StopIsSilentWithinOneBufferAndFreezesThePosition) {
    load(toneMp3());
    player.play();
    render(engine, 4410);
    player.stop();
    const double stoppedAt = player.position();
    EXPECT_DOUBLE_EQ(stoppedAt, 0.1);
    Rendered after = render(engine, 256);
    after.append(render(engine, 4096));
    // A fade of a few milliseconds, then nothing.
    EXPECT_GT(after.peak(0, 8), 0.0f);
    EXPECT_EQ(after.peak(128, after.frames()), 0.0f);
    EXPECT_LT(after.largestStep(0, 256), 0.05f) << "the stop must not click";
    EXPECT_EQ(player.position(), stoppedAt);
}

// The end of a fade-out: the player, almost silent, is stopped and its volume given back at
// once. The stop's short fade must keep the almost silent level, not rise with the new volume.
TEST_F(MediaPlayerOffline, AVolumeGivenBackAtAStopDoesNotRaiseTheStopsTail) {
    load(toneMp3(), 4000);  // -40 dB
    player.play();
    const Rendered before = render(engine, 4410);
    const float quiet = before.peak(2205, 4410);
    ASSERT_NEAR(quiet, 0.0049f, 0.001f);

    player.stop();
    player.setVolume(0);
    Rendered after = render(engine, 256);
    after.append(render(engine, 2048));

    EXPECT_LE(after.peak(0, after.frames()), quiet * 1.05f);
    EXPECT_EQ(after.peak(256, after.frames()), 0.0f);

    // The volume given back applies to the next start from its first frame.
    player.play();
    const Rendered next = render(engine, 4410);
    EXPECT_GT(next.peak(0, 220), 0.4f);
}

TEST_F(MediaPlayerOffline, PlayAfterStopGoesOnWhereItStoppedWithoutAClick) {
    load(toneMp3());
    player.play();
    Rendered out = render(engine, 4410);
    player.stop();
    out.append(render(engine, 2048));
    player.play();
    out.append(render(engine, 4410));
    EXPECT_LT(out.largestStep(0, out.frames()), 0.05f);
    EXPECT_NEAR(out.rms(out.frames() - 2000, out.frames()), 0.35f, 0.03f);
    EXPECT_GT(player.position(), 0.19);
    EXPECT_LT(player.position(), 0.21);
}

TEST_F(MediaPlayerOffline, TheEndOfTheFileStopsThePositionAndTheSound) {
    load(toneMp3());
    player.play();
    const Rendered out = render(engine, 44100 + 22050);
    const double atEnd = player.position();
    EXPECT_NEAR(atEnd, 1.0, 0.002);
    EXPECT_NEAR(static_cast<double>(out.lastSound()), 44100.0, 100.0);
    const Rendered later = render(engine, 4410);
    EXPECT_EQ(later.peak(0, later.frames()), 0.0f);
    EXPECT_EQ(player.position(), atEnd);
}

TEST_F(MediaPlayerOffline, StartPositionZeroPlaysTheFileAgainFromItsFirstFrame) {
    load(longMp3());
    player.play();
    const Rendered first = render(engine, 8820);
    player.stop();
    render(engine, 1024);
    player.setStartPosition(0.0);
    ASSERT_TRUE(player.waitUntilReady());
    EXPECT_EQ(player.position(), 0.0);
    player.play();
    const Rendered again = render(engine, 8820);
    for (std::size_t i = 0; i < 8820; i += 7) {
        ASSERT_EQ(again.left(i), first.left(i)) << "frame " << i;
    }
}

TEST_F(MediaPlayerOffline, AnotherStartPositionPlaysFromThereWithAFadeIn) {
    load(longMp3());
    player.setStartPosition(2.0);
    ASSERT_TRUE(player.waitUntilReady());
    EXPECT_DOUBLE_EQ(player.position(), 2.0);
    player.play();
    const Rendered out = render(engine, 44100 + 4410);
    EXPECT_NEAR(player.position(), 3.0, 0.002);
    EXPECT_NEAR(static_cast<double>(out.lastSound()), 44100.0, 100.0);
    EXPECT_LT(out.largestStep(0, 512), 0.05f);
}

TEST_F(MediaPlayerOffline, UnloadedPlayerIsSilentAndStill) {
    load(toneMp3());
    player.setFileName(QStringLiteral(" "));
    player.play();
    const Rendered out = render(engine, 4410);
    EXPECT_EQ(out.peak(0, out.frames()), 0.0f);
    EXPECT_EQ(player.position(), 0.0);
    EXPECT_EQ(player.fileName(), QStringLiteral(" "));
}

TEST_F(MediaPlayerOffline, MonoFilePlaysOnBothChannels) {
    load(monoMp3());
    player.play();
    const Rendered out = render(engine, 8192);
    EXPECT_GT(out.peak(0, out.frames()), 0.4f);
    for (std::size_t i = 0; i < out.frames(); ++i) {
        ASSERT_EQ(out.left(i), out.right(i)) << "frame " << i;
    }
}

TEST(MediaPlayerResampling, A44kFileOnA48kEngineKeepsItsPitchAndDuration) {
    OfflineAudioEngine engine(48000);
    AudioMediaPlayer& player = engine.mediaPlayer1();
    loadLikeThePlayer(player, toneMp3());
    ASSERT_TRUE(player.waitUntilReady());
    player.play();
    const Rendered out = render(engine, 60000);
    EXPECT_NEAR(out.frequency(2400, 45600, 48000), 440.0, 0.5);
    EXPECT_NEAR(static_cast<double>(out.lastSound()), 48000.0, 100.0);
    EXPECT_NEAR(player.position(), 1.0, 0.003);
    EXPECT_NEAR(out.rms(2400, 45600), 0.3535f, 0.02f);
    EXPECT_LT(out.largestStep(0, 47000), 0.04f) << "the conversion must be continuous";
}

// Volumes set before play, measured on the steady part of the tone against full volume.
struct VolumeCase {
    std::int32_t hundredths;
    double ratio;
};

class PlayerVolume : public ::testing::TestWithParam<VolumeCase> {};

TEST_P(PlayerVolume, ScalesTheAmplitudeByTheDecibels) {
    OfflineAudioEngine engine(44100);
    AudioMediaPlayer& reference = engine.mediaPlayer1();
    AudioMediaPlayer& scaled = engine.mediaPlayer2();
    loadLikeThePlayer(reference, toneMp3());
    loadLikeThePlayer(scaled, toneMp3());
    scaled.setVolume(GetParam().hundredths);
    ASSERT_TRUE(reference.waitUntilReady());
    ASSERT_TRUE(scaled.waitUntilReady());
    reference.play();
    const Rendered full = render(engine, 8820);
    reference.stop();
    render(engine, 1024);
    scaled.play();
    const Rendered quiet = render(engine, 8820);
    EXPECT_EQ(scaled.volume(), GetParam().hundredths);
    const double ratio = quiet.rms(1000, 8820) / static_cast<double>(full.rms(1000, 8820));
    EXPECT_NEAR(ratio, GetParam().ratio, GetParam().ratio * 0.01 + 1e-7);
}

INSTANTIATE_TEST_SUITE_P(Levels, PlayerVolume,
                         ::testing::Values(VolumeCase{0, 1.0}, VolumeCase{-100, 0.891251},
                                           VolumeCase{-600, 0.501187}, VolumeCase{-2000, 0.1},
                                           VolumeCase{-4000, 0.01}, VolumeCase{-10000, 0.0}),
                         [](const auto& info) { return signedName(info.param.hundredths); });

TEST(PlayerVolumeReadBack, ReturnsExactlyTheLastValueSet) {
    OfflineAudioEngine engine(44100);
    AudioMediaPlayer& player = engine.mediaPlayer1();
    EXPECT_EQ(player.volume(), 0);
    for (const std::int32_t value : {-1, -600, -9500, -9999, -10000, -12345, 0, 250, -3}) {
        player.setVolume(value);
        EXPECT_EQ(player.volume(), value);
    }
}

// A volume change while the tone plays: ramped over a few milliseconds, so that no two
// consecutive samples differ by more than the sine itself moves plus a small slope.
struct RampCase {
    const char* what;
    std::vector<std::int32_t> steps;  // one every 50 ms, like the player's fades
};

class VolumeRamp : public ::testing::TestWithParam<RampCase> {};

TEST_P(VolumeRamp, HasNoStepBetweenTwoSamples) {
    OfflineAudioEngine engine(44100);
    AudioMediaPlayer& player = engine.mediaPlayer1();
    loadLikeThePlayer(player, longMp3());
    ASSERT_TRUE(player.waitUntilReady());
    player.play();
    Rendered out = render(engine, 4410);
    const double full = out.rms(1000, 4410);
    const float natural = out.largestStep(1, 4410);
    for (const std::int32_t step : GetParam().steps) {
        player.setVolume(step);
        out.append(render(engine, 2205));
    }
    // The tone alone moves by up to about 2π·440/44100·0.5 ≈ 0.031 per sample; a ramp adds
    // at most 0.5/220 to that, where a step would add up to half the amplitude.
    EXPECT_LT(out.largestStep(1, out.frames()), natural + 0.003f) << GetParam().what;
    const double expected = GetParam().steps.back() <= -10000
                                ? 0.0
                                : full * std::pow(10.0, GetParam().steps.back() / 2000.0);
    EXPECT_NEAR(out.rms(out.frames() - 1000, out.frames()), expected, full * 0.01)
        << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(Changes, VolumeRamp,
                         ::testing::Values(RampCase{"full to silence at once", {-10000}},
                                           RampCase{"silence back to full", {-10000, 0}},
                                           RampCase{"fade out in 3 dB steps",
                                                    {-300, -600, -900, -1200, -1500, -1800, -2100}},
                                           RampCase{"fade in from near silence",
                                                    {-9500, -6000, -3000, -1500, -600, 0}}),
                         [](const auto& info) { return caseName(info.param.what); });

TEST(TwoPlayers, MixIntoTheSumOfWhatEachPlaysAlone) {
    auto play = [](bool first, bool second) {
        OfflineAudioEngine engine(44100);
        if (first) {
            loadLikeThePlayer(engine.mediaPlayer1(), toneMp3(), 600);
            EXPECT_TRUE(engine.mediaPlayer1().waitUntilReady());
            engine.mediaPlayer1().play();
        }
        if (second) {
            loadLikeThePlayer(engine.mediaPlayer2(), monoMp3(), 1200);
            EXPECT_TRUE(engine.mediaPlayer2().waitUntilReady());
            engine.mediaPlayer2().play();
        }
        return render(engine, 8192);
    };
    const Rendered one = play(true, false);
    const Rendered two = play(false, true);
    const Rendered both = play(true, true);
    for (std::size_t i = 0; i < both.samples.size(); ++i) {
        ASSERT_NEAR(both.samples[i], one.samples[i] + two.samples[i], 1e-6f) << "sample " << i;
    }
}

TEST(PlayerReplacement, ANewFileWhilePlayingFadesTheOldOneOutWithoutAClick) {
    OfflineAudioEngine engine(44100);
    AudioMediaPlayer& player = engine.mediaPlayer1();
    loadLikeThePlayer(player, longMp3());
    ASSERT_TRUE(player.waitUntilReady());
    player.play();
    Rendered out = render(engine, 4410 + 100);
    const float natural = out.largestStep(1, out.frames());
    player.setFileName(monoMp3());
    out.append(render(engine, 2048));
    EXPECT_LT(out.largestStep(1, out.frames()), natural + 0.005f);
    EXPECT_EQ(out.peak(out.frames() - 1500, out.frames()), 0.0f) << "a new file waits for play";
    EXPECT_EQ(player.position(), 0.0);
}

}  // namespace
}  // namespace vandrelo::testing

namespace vandrelo::testing {
namespace {

// The same calls on any engine, whatever happened to it before: a loop stopped, the master at
// a level, both players loaded with the player's load sequence and started.
void playTheFinalState(OfflineAudioEngine& engine) {
    engine.loopSound().stop();
    engine.masterVolume().setLevel(40000);
    loadLikeThePlayer(engine.mediaPlayer1(), longMp3(), 600);
    loadLikeThePlayer(engine.mediaPlayer2(), monoMp3(), 1500);
    EXPECT_TRUE(engine.mediaPlayer1().waitUntilReady());
    EXPECT_TRUE(engine.mediaPlayer2().waitUntilReady());
    engine.mediaPlayer1().play();
    engine.mediaPlayer2().play();
}

// The program calls the players from its own thread while the audio thread mixes: whatever the
// interleaving, the mix stays finite and in range, nothing is freed under the audio thread (the
// sanitizers watch the hand-over of tracks), and no call is lost or leaves a voice behind: once
// the same final calls have been made and the fades and ramps they start are over, the engine
// renders exactly what an engine that saw only those calls renders.
TEST(ControlWhileRendering, AStormOfCallsFromAnotherThreadNeverBreaksTheMix) {
    const QString songs[] = {toneMp3(), monoMp3(), longMp3()};
    const QString loop = TestSounds::wav(
        QStringLiteral("storm-loop"),
        {"-r", "44100", "-n", "-c", "2", "-b", "16", "synth", "300s", "sine", "441", "vol", "0.5"});
    OfflineAudioEngine engine(48000);
    std::atomic<bool> done{false};
    std::thread control([&] {
        for (int i = 0; i < 150; ++i) {
            AudioMediaPlayer& player = i % 2 == 0 ? engine.mediaPlayer1() : engine.mediaPlayer2();
            loadLikeThePlayer(player, songs[i % 3], (i * 370) % 4000);
            player.play();
            player.setVolume(-(i * 97) % 9600);
            if (i % 3 == 0) {
                player.stop();
                player.setStartPosition(0.0);
                player.play();
            }
            if (i % 5 == 0) {
                engine.loopSound().start(loop);
            } else if (i % 7 == 0) {
                engine.loopSound().stop();
            }
            engine.masterVolume().setLevel((i * 4099) % 65536);
            engine.clickTone().click(1000 + i, 5);
            (void)player.position();
        }
        done = true;
    });
    std::vector<float> block(256 * 2);
    int blocks = 0;
    int bad = 0;
    while (!done || blocks < 50) {
        engine.render(block.data(), 256);
        ++blocks;
        for (const float sample : block) {
            bad += std::isfinite(sample) && std::abs(sample) <= 1.0f ? 0 : 1;
        }
    }
    control.join();
    EXPECT_EQ(bad, 0);

    OfflineAudioEngine calm(48000);
    playTheFinalState(engine);
    playTheFinalState(calm);
    // The stormed engine still fades out what was sounding and ramps its levels, for a few
    // milliseconds; the calm one starts at once. Both have played the same frames since.
    render(engine, 4096);
    render(calm, 4096);
    const Rendered stormed = render(engine, 8192);
    const Rendered reference = render(calm, 8192);
    ASSERT_GT(reference.peak(0, reference.frames()), 0.1f);
    for (std::size_t i = 0; i < reference.samples.size(); ++i) {
        ASSERT_EQ(stormed.samples[i], reference.samples[i]) << "sample " << i;
    }
}

}  // namespace
}  // namespace vandrelo::testing
