// The click on a bus of its own, checked on the samples of the offline engine: the songs' output
// and the click's own output (as JACK's click ports or a pair of channels carry it).

#include "tests/audio/audio_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace vandrelo::testing {
namespace {

using audio::ClickRoute;

// Both outputs of a stretch of rendering.
struct Buses {
    // Interleaved stereo of the songs' output, two floats per frame, so frame f sits at
    // samples[2f] and samples[2f+1].
    Rendered songs;
    // The click's own output, also kept as interleaved pairs here; engine.render writes it at the
    // same offset as the songs on every call.
    Rendered click;
};

// Pulls frames in blocks of at most `block`, as render() in the support header does, but passes a
// second buffer so the click's output is captured too. Both vectors are sized before the loop and
// each call writes at done × 2 floats in. The last block is short: 4800 frames at 256 make 18 full
// blocks and one of 192.
Buses renderBoth(OfflineAudioEngine& engine, std::size_t frames, int block = 256) {
    Buses out;
    out.songs.samples.resize(frames * 2);
    out.click.samples.resize(frames * 2);
    for (std::size_t done = 0; done < frames;) {
        const auto count = std::min<std::size_t>(static_cast<std::size_t>(block), frames - done);
        // A false return fails the test but the loop goes on, so the remaining frames are still
        // rendered and both vectors stay fully written.
        EXPECT_TRUE(engine.render(out.songs.samples.data() + done * 2, static_cast<int>(count),
                                  out.click.samples.data() + done * 2));
        done += count;
    }
    return out;
}

// A click of 1000 Hz, 50 ms, after a few blocks of nothing, on a 48 kHz engine.
Buses clickWith(ClickRoute route, int clickLevel = 100, int masterLevel = 65535) {
    // The settings are made before anything is rendered. The first 512 frames are rendered and
    // thrown away. Only the 4800 frames after click() are returned, which is 100 ms at 48 kHz, so
    // the 50 ms tone (2400 frames) should end halfway through.
    OfflineAudioEngine engine(48000);
    engine.setClickRoute(route);
    engine.setClickLevel(clickLevel);
    engine.masterVolume().setLevel(masterLevel);
    renderBoth(engine, 512);
    engine.clickTone().click(1000, 50);
    return renderBoth(engine, 4800);
}

// onSongs and onOwnOutput say which of the two outputs must carry the click for `route`; both
// false means it must show on neither.
struct RouteCase {
    const char* name;
    ClickRoute route;
    bool onSongs;
    bool onOwnOutput;
};

class ClickRouteCase : public ::testing::TestWithParam<RouteCase> {};

TEST_P(ClickRouteCase, PutsTheClickWhereTheRouteSaysAndNowhereElse) {
    const Buses out = clickWith(GetParam().route);
    // With click level 100 and full master, the click must peak at 0.5 where it belongs; 0.0
    // within 0.01 means that output stays silent.
    EXPECT_NEAR(out.songs.peak(0, 4800), GetParam().onSongs ? 0.5f : 0.0f, 0.01f);
    EXPECT_NEAR(out.click.peak(0, 4800), GetParam().onOwnOutput ? 0.5f : 0.0f, 0.01f);
    // When neither flag is set, `heard` points at the click output, but the checks below are
    // skipped.
    const Rendered& heard = GetParam().onSongs ? out.songs : out.click;
    if (GetParam().onSongs || GetParam().onOwnOutput) {
        // Pitch is measured only over the first 2400 frames, the 50 ms the tone lasts. Its last
        // frame above 1e-3 must fall within 60 frames of 2400.
        EXPECT_NEAR(heard.frequency(0, 2400, 48000), 1000.0, 10.0);
        EXPECT_NEAR(static_cast<double>(heard.lastSound(1e-3f)), 2400.0, 60.0);
        // Both channels of the pair carry it.
        EXPECT_EQ(heard.left(600), heard.right(600));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Routes, ClickRouteCase,
    ::testing::Values(RouteCase{"with the songs", ClickRoute::IntoSongs, true, false},
                      RouteCase{"own channels", ClickRoute::OwnChannels, false, true},
                      RouteCase{"another device", ClickRoute::Elsewhere, false, false},
                      RouteCase{"none", ClickRoute::Off, false, false}),
    [](const auto& info) { return caseName(info.param.name); });

class ClickLevelCase : public ::testing::TestWithParam<int> {};

// Level 75 gives ratio 0.75, so every seventh left frame of the scaled run must be 0.75 times the
// full run within 1e-6. The songs' output must stay exactly zero because the route is OwnChannels.
TEST_P(ClickLevelCase, ScalesTheClickOnItsOwnOutputLinearly) {
    const Buses full = clickWith(ClickRoute::OwnChannels, 100);
    const Buses scaled = clickWith(ClickRoute::OwnChannels, GetParam());
    const double ratio = GetParam() / 100.0;
    // Without a sounding reference, every ratio check would pass on zeros.
    ASSERT_GT(full.click.peak(0, 4800), 0.49f);
    for (std::size_t i = 0; i < 4800; i += 7) {
        ASSERT_NEAR(scaled.click.left(i), full.click.left(i) * ratio, 1e-6) << "frame " << i;
    }
    EXPECT_EQ(scaled.songs.peak(0, 4800), 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Levels, ClickLevelCase, ::testing::Values(0, 10, 50, 75, 100));

// A fresh engine starts at 100, and values outside 0..100 are clamped rather than ignored.
TEST(ClickLevel, IsClampedToZeroAndAHundred) {
    OfflineAudioEngine engine(48000);
    EXPECT_EQ(engine.clickLevel(), 100);
    engine.setClickLevel(140);
    EXPECT_EQ(engine.clickLevel(), 100);
    engine.setClickLevel(-5);
    EXPECT_EQ(engine.clickLevel(), 0);
}

class ClickOwnOutputUnderMaster : public ::testing::TestWithParam<int> {};

// A master level of 0, 1 or 20000 out of 65535 must leave the click's own output bit-identical to
// the full-master run at click level 80.
TEST_P(ClickOwnOutputUnderMaster, IsTheSameAtEveryMasterLevel) {
    const Buses reference = clickWith(ClickRoute::OwnChannels, 80, 65535);
    const Buses out = clickWith(ClickRoute::OwnChannels, 80, GetParam());
    EXPECT_EQ(out.click.samples, reference.click.samples);
}

INSTANTIATE_TEST_SUITE_P(Levels, ClickOwnOutputUnderMaster, ::testing::Values(0, 1, 20000));

// A 660 Hz tone at 0.4 and 48 kHz, so the second song differs in pitch, level and rate from
// toneMp3's 440 Hz at 44.1 kHz.
QString otherTone() {
    return TestSounds::mp3(
        QStringLiteral("tone-660-48k"),
        {"-r", "48000", "-n", "-c", "2", "-b", "16", "synth", "1", "sine", "660", "vol", "0.4"});
}

// Two players sounding at once (one song fading into the next) and a count-in click over them.
Buses twoPlayers(OfflineAudioEngine& engine, bool click) {
    loadLikeThePlayer(engine.mediaPlayer1(), toneMp3());
    loadLikeThePlayer(engine.mediaPlayer2(), otherTone(), 600);
    EXPECT_TRUE(engine.mediaPlayer1().waitUntilReady());
    EXPECT_TRUE(engine.mediaPlayer2().waitUntilReady());
    engine.mediaPlayer1().play();
    engine.mediaPlayer2().play();
    // 2048 frames of the two songs alone, then four beats of 4800 frames each. A 5000 Hz, 50 ms
    // click opens each beat when `click` is true. That is 2048 + 4 × 4800 = 21248 frames in all.
    Buses out = renderBoth(engine, 2048);
    for (int beat = 0; beat < 4; ++beat) {
        if (click) {
            engine.clickTone().click(5000, 50);
        }
        const Buses more = renderBoth(engine, 4800);
        out.songs.append(more.songs);
        out.click.append(more.click);
    }
    return out;
}

// The same scene runs on two fresh engines. The one with clicks routes them to OwnChannels; the
// one without keeps the default route. The songs' outputs must then match sample for sample.
TEST(ClickInTwoPlayerMode, NeverReachesTheSongsOutputWhenItHasItsOwn) {
    OfflineAudioEngine withClicks(48000);
    withClicks.setClickRoute(ClickRoute::OwnChannels);
    const Buses out = twoPlayers(withClicks, true);
    OfflineAudioEngine withoutClicks(48000);
    const Buses reference = twoPlayers(withoutClicks, false);

    // Makes sure the comparison below is not between two silences.
    ASSERT_GT(reference.songs.peak(0, reference.songs.frames()), 0.3f);
    ASSERT_EQ(out.songs.frames(), reference.songs.frames());
    for (std::size_t i = 0; i < out.songs.samples.size(); ++i) {
        ASSERT_EQ(out.songs.samples[i], reference.songs.samples[i]) << "sample " << i;
    }
    // Four clicks on the click's own output, one per beat.
    for (std::size_t beat = 0; beat < 4; ++beat) {
        // Beat b's click starts at frame 2048 + b × 4800. For beat 2 that is 11648: the tone fills
        // its first 2400 frames, and frames 2500 to 4800 after that start must be exactly zero.
        const std::size_t start = 2048 + beat * 4800;
        EXPECT_NEAR(out.click.peak(start, start + 2400), 0.5f, 0.01f) << "beat " << beat;
        EXPECT_NEAR(out.click.frequency(start, start + 2400, 48000), 5000.0, 60.0);
        EXPECT_EQ(out.click.peak(start + 2500, start + 4800), 0.0f) << "beat " << beat;
    }
}

TEST(ClickInTwoPlayerMode, GoesOverTheSongsWhereTheyShareTheOutput) {
    OfflineAudioEngine withClicks(48000);
    const Buses out = twoPlayers(withClicks, true);
    OfflineAudioEngine withoutClicks(48000);
    const Buses reference = twoPlayers(withoutClicks, false);
    double difference = 0.0;
    // The indices count floats, so 2048 × 2 up to (2048 + 2400) × 2 covers both channels of frames
    // 2048 to 4447, the first click's 2400 frames.
    for (std::size_t i = 2048 * 2; i < (2048 + 2400) * 2; ++i) {
        difference = std::max(
            difference,
            static_cast<double>(std::abs(out.songs.samples[i] - reference.songs.samples[i])));
    }
    EXPECT_GT(difference, 0.4) << "the click is mixed into the songs' output";
    EXPECT_EQ(out.click.peak(0, out.click.frames()), 0.0f);
}

}  // namespace
}  // namespace vandrelo::testing
