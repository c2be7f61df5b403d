#include "tests/audio/audio_test_support.h"
#include "tests/support/jack_server.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace vandrelo::testing {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

QString shortMp3() {
    return TestSounds::mp3(
        QStringLiteral("short-48k"),
        {"-r", "48000", "-n", "-c", "2", "-b", "16", "synth", "0.6", "sine", "440", "vol", "0.5"});
}

// Plays the loaded file and follows it the way the player does, polling every 40 ms: the
// position must move on every poll and, after the end, stand still. Returns where it stood, or
// fails when no end is seen within `limit` (generous: real time on a machine that may be busy).
double playToTheEnd(MediaPlayer& player, std::chrono::milliseconds limit) {
    player.play();
    double last = player.position();
    int still = 0;
    const auto deadline = Clock::now() + limit;
    while (Clock::now() < deadline) {
        std::this_thread::sleep_for(40ms);
        const double now = player.position();
        EXPECT_GE(now, last);
        // The player takes the first poll without movement for the end of the song.
        EXPECT_FALSE(still > 0 && now != last)
            << "the position stood still at " << last << " s and then moved on";
        still = now == last ? still + 1 : 0;
        if (still == 3) {
            return now;
        }
        last = now;
    }
    ADD_FAILURE() << "the end of the file was not seen";
    return last;
}

TEST(AudioEngineOnJack, PlaysThroughTheServerSeesTheEndAndSurvivesItsLoss) {
    if (!DummyJackServer::installed()) {
        GTEST_SKIP() << "jackd is not installed";
    }
    const QString song = shortMp3();
    ASSERT_FALSE(song.isEmpty());
    DummyJackServer server;
    ASSERT_TRUE(server.start()) << server.output().toStdString();

    AudioEngine engine;
    // The engine looks for its device in the background.
    ASSERT_TRUE(engine.waitUntilProbed(30s));
    ASSERT_TRUE(engine.hasDevice()) << engine.description().toStdString();
    const AudioOutputInfo info = engine.outputInfo();
    EXPECT_EQ(info.backend, QStringLiteral("JACK"));
    EXPECT_EQ(info.sampleRate, 48000);
    EXPECT_EQ(info.bufferFrames, 256);
    EXPECT_TRUE(engine.description().startsWith(QStringLiteral("JACK")))
        << engine.description().toStdString();

    AudioMediaPlayer& player = engine.mediaPlayer1();
    loadLikeThePlayer(player, song);
    ASSERT_TRUE(player.waitUntilReady());
    engine.armOnsetProbe();
    player.play();
    // Two reads differ while the file plays, however close together: callbacks come only every
    // 5.3 ms, and the player's end test takes a position that stands still for the end.
    for (int pair = 0; pair < 10; ++pair) {
        std::this_thread::sleep_for(1ms);
        const double first = player.position();
        EXPECT_GT(player.position(), first) << "pair " << pair;
    }
    EXPECT_TRUE(waitFor([&] { return engine.onsetFrames() >= 0; }, 30s))
        << "the song never sounded";

    const double end = playToTheEnd(player, 30s);
    EXPECT_NEAR(end, 0.6, 0.06);

    // The server goes away mid-show: the engine carries on silently, keeping time.
    player.setStartPosition(0.0);
    ASSERT_TRUE(player.waitUntilReady());
    server.stop();
    EXPECT_TRUE(waitFor([&] { return !engine.hasDevice(); }, 30s))
        << engine.description().toStdString();
    EXPECT_EQ(engine.outputInfo().backend, QStringLiteral("nessuno"));
    EXPECT_NEAR(playToTheEnd(player, 30s), 0.6, 0.06);
}

TEST(AudioEngineWithoutDevice, KeepsTimeOnTheSilentOutput) {
    const QString song = shortMp3();
    ASSERT_FALSE(song.isEmpty());
    AudioEngine::Options options;
    options.openDevice = false;
    AudioEngine engine(options);
    EXPECT_FALSE(engine.hasDevice());
    EXPECT_EQ(engine.outputInfo().backend, QStringLiteral("nessuno"));
    EXPECT_TRUE(engine.description().contains(QStringLiteral("nessuno")));
    EXPECT_EQ(engine.outputInfo().sampleRate, 48000);

    AudioMediaPlayer& player = engine.mediaPlayer2();
    loadLikeThePlayer(player, song);
    ASSERT_TRUE(player.waitUntilReady());
    const auto started = Clock::now();
    const double end = playToTheEnd(player, 30s);
    EXPECT_NEAR(end, 0.6, 0.06);
    EXPECT_GE(Clock::now() - started, 550ms) << "the silent output must keep real time";

    // The click blocks its caller for the tone's length at least (how much longer depends on
    // how busy the machine is).
    const auto clickStart = Clock::now();
    engine.clickTone().click(1000, 60);
    EXPECT_GE(Clock::now() - clickStart, 55ms);
}

}  // namespace
}  // namespace vandrelo::testing
