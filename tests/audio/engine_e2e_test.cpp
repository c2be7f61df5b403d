#include "tests/audio/audio_test_support.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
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

// Polls `done` every few milliseconds until it holds or `limit` has passed.
template <typename Condition>
bool waitFor(Condition done, std::chrono::milliseconds limit) {
    const auto deadline = Clock::now() + limit;
    while (!done()) {
        if (Clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

// Plays the loaded file and follows it the way the player does, polling every 40 ms: the
// position must move on every poll and, after the end, stand still. Returns where it stood.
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

// A private JACK server on the dummy driver, stopped at the end. JACK keeps a registry of at
// most eight servers in shared memory and frees a dead server's entry only when a server of the
// same name starts, so the names come from a small pool rather than being new every run.
class DummyJackServer {
public:
    ~DummyJackServer() { stop(); }

    bool start() {
        for (const char* name :
             {"sorvanta-test-a", "sorvanta-test-b", "sorvanta-test-c", "sorvanta-test-d"}) {
            if (startAs(QString::fromLatin1(name))) {
                return true;
            }
        }
        return false;
    }

    void stop() {
        if (process_.state() != QProcess::NotRunning) {
            process_.terminate();
            if (!process_.waitForFinished(3000)) {
                process_.kill();
                process_.waitForFinished(3000);
            }
        }
        unsetenv("JACK_DEFAULT_SERVER");
    }

    QString output() { return output_ + QString::fromLocal8Bit(process_.readAll()); }

private:
    static bool answers(const QString& name) {
        QProcess probe;
        probe.start(QStringLiteral("jack_lsp"), {"-s", name});
        return probe.waitForFinished(2000) && probe.exitStatus() == QProcess::NormalExit &&
               probe.exitCode() == 0;
    }

    bool startAs(const QString& name) {
        if (answers(name)) {
            return false;  // taken by a server of another run
        }
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("JACK_NO_AUDIO_RESERVATION"), QStringLiteral("1"));
        process_.setProcessEnvironment(environment);
        process_.setProcessChannelMode(QProcess::MergedChannels);
        process_.start(QStringLiteral("jackd"),
                       {"-n", name, "-r", "-d", "dummy", "-r", "48000", "-p", "256"});
        if (!process_.waitForStarted(5000)) {
            return false;
        }
        const bool up = waitFor(
            [&] { return process_.state() == QProcess::NotRunning || answers(name); }, 5000ms);
        if (!up || process_.state() != QProcess::Running) {
            output_ += QString::fromLocal8Bit(process_.readAll());
            stop();
            return false;
        }
        // The engine finds this server through the variable libjack reads.
        setenv("JACK_DEFAULT_SERVER", name.toLocal8Bit().constData(), 1);
        return true;
    }

    QProcess process_;
    QString output_;
};

TEST(AudioEngineOnJack, PlaysThroughTheServerSeesTheEndAndSurvivesItsLoss) {
    if (QStandardPaths::findExecutable(QStringLiteral("jackd")).isEmpty() ||
        QStandardPaths::findExecutable(QStringLiteral("jack_lsp")).isEmpty()) {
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
    // Two reads a millisecond apart differ while the file plays, though the callbacks come only
    // every 5.3 ms (a position that moved per callback would differ in one pair out of five;
    // a loaded machine may flatten the odd pair).
    int moved = 0;
    for (int pair = 0; pair < 10; ++pair) {
        std::this_thread::sleep_for(7ms);
        const double first = player.position();
        std::this_thread::sleep_for(1ms);
        moved += player.position() > first ? 1 : 0;
    }
    EXPECT_GE(moved, 7);
    EXPECT_TRUE(waitFor([&] { return engine.onsetFrames() >= 0; }, 1000ms));
    EXPECT_LT(engine.onsetFrames(), 512) << "sound must start within a buffer or so of play";

    const double end = playToTheEnd(player, 3000ms);
    EXPECT_NEAR(end, 0.6, 0.06);

    // The server goes away mid-show: the engine carries on silently, keeping time.
    player.setStartPosition(0.0);
    ASSERT_TRUE(player.waitUntilReady());
    server.stop();
    EXPECT_TRUE(waitFor([&] { return !engine.hasDevice(); }, 4000ms))
        << engine.description().toStdString();
    EXPECT_EQ(engine.outputInfo().backend, QStringLiteral("nessuno"));
    EXPECT_NEAR(playToTheEnd(player, 3000ms), 0.6, 0.06);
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
    const double end = playToTheEnd(player, 3000ms);
    EXPECT_NEAR(end, 0.6, 0.06);
    EXPECT_GE(Clock::now() - started, 550ms) << "the silent output must keep real time";

    // The click blocks its caller for about the tone's length.
    const auto clickStart = Clock::now();
    engine.clickTone().click(1000, 60);
    const auto clickTook = Clock::now() - clickStart;
    EXPECT_GE(clickTook, 55ms);
    EXPECT_LT(clickTook, 400ms);
}

}  // namespace
}  // namespace vandrelo::testing
