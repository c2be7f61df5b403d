// A JACK server that stalls in the middle of a song (the whole server process stopped and
// continued), while a poll every 40 ms of real time tests for the end of the song exactly as the
// pedal polling does: a position equal to the one stored at the previous tick is the end. The
// song must never end early, and its end must still be seen.
//
// Real time against a real server: the limits are generous and nothing here measures speed.

#include "tests/audio/audio_test_support.h"
#include "tests/support/jack_server.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>

namespace vandrelo::testing {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr int kRate = 48000;          // the server's rate: no conversion between file and output
constexpr int kBlock = 256;           // the server's period
constexpr double kSongSeconds = 4.0;  // longer than a second and the longest stall
constexpr auto kTick = 40ms;          // the default "Risposta pedale"

QString songMp3() {
    return TestSounds::mp3(
        QStringLiteral("jack-stall-48k"),
        {"-r", "48000", "-n", "-c", "2", "-b", "16", "synth", "4", "sine", "440", "vol", "0.5"});
}

// The end test of the pedal polling, one tick at a time.
class EndTest {
public:
    explicit EndTest(MediaPlayer& player) : player_(player) {}

    // True when this tick takes the song for ended; `seen` is the position it read. Only a
    // song that was started (`started`: Play1On) can end.
    bool tick(bool started, double& seen) {
        seen = player_.position();
        if (started && seen == stored_) {
            return true;
        }
        const double now = player_.position();
        stored_ = now == 0.0 ? 1.0 : now;
        return false;
    }

private:
    MediaPlayer& player_;
    double stored_ = 0.0;
};

class JackServerStall : public ::testing::TestWithParam<int> {};

TEST_P(JackServerStall, NeverEndsTheSongEarlyAndItsEndIsSeen) {
    if (!DummyJackServer::installed()) {
        GTEST_SKIP() << "jackd is not installed";
    }
    const int stallMs = GetParam();
    const QString song = songMp3();
    ASSERT_FALSE(song.isEmpty());
    DummyJackServer server;
    ASSERT_TRUE(server.start()) << server.output().toStdString();

    AudioEngine engine;
    ASSERT_TRUE(waitFor([&] { return engine.hasDevice(); }, 30s))
        << engine.description().toStdString();
    ASSERT_EQ(engine.outputInfo().sampleRate, kRate);

    AudioMediaPlayer& player = engine.mediaPlayer1();
    loadLikeThePlayer(player, song);
    ASSERT_TRUE(player.waitUntilReady(30s));
    EndTest endTest(player);
    double seen = 0.0;
    endTest.tick(false, seen);  // a tick before the start

    const std::int64_t renderedAtPlay = engine.renderedFrames();
    player.play();
    const auto started = Clock::now();
    // The stall begins a second into the song, as the polling saw it, so that a slow start of
    // the server cannot move it towards the end.
    std::optional<Clock::time_point> stallEnd;
    bool resumed = false;
    const auto giveUp = started + std::chrono::milliseconds(stallMs) + 60s;
    auto nextTick = started;
    bool ended = false;
    while (!ended && Clock::now() < giveUp) {
        nextTick += kTick;
        std::this_thread::sleep_until(nextTick);
        if (!stallEnd && seen >= 1.0) {
            server.pause();
            stallEnd = Clock::now() + std::chrono::milliseconds(stallMs);
        }
        if (stallEnd && !resumed && Clock::now() >= *stallEnd) {
            server.resume();
            resumed = true;
        }
        ended = endTest.tick(true, seen);
    }
    server.resume();
    ASSERT_TRUE(ended) << "the end of the song was never seen";
    // Taken as ended only once its last frame was taken: the position stands at the song's
    // length, give or take the steps of reads with nothing taken in between.
    EXPECT_GE(seen, kSongSeconds - 1e-9) << "the song was taken for ended at " << seen << " s";
    EXPECT_LE(seen, kSongSeconds + 2.0 * kBlock / kRate);
    EXPECT_GE(engine.renderedFrames() - renderedAtPlay,
              static_cast<std::int64_t>(kSongSeconds * kRate) - kBlock)
        << "the output had not rendered the whole song";
}

INSTANTIATE_TEST_SUITE_P(Lengths, JackServerStall,
                         ::testing::Values(10, 40, 150, 200, 500, 1000, 2000),
                         [](const auto& info) { return std::to_string(info.param) + "Ms"; });

}  // namespace
}  // namespace vandrelo::testing
