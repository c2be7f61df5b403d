// The sound server killed in the middle of a song (SIGKILL, as a crash or the OOM killer ends it)
// and started again, for each server the engine plays through: a JACK server with the dummy
// driver and a PulseAudio server with a null sink, both private to the test. The real engine
// plays a long tone; the player's audio status watches it on virtual time, and what reaches the
// server is recorded. Real time against real servers: every wait is for an event, with a
// generous limit, and nothing here measures speed.

#include "components/audio/audio_engine.h"
#include "components/fakes/scripted_dialogs.h"
#include "components/fakes/virtual_clock.h"
#include "player/shell/audio_status.h"
#include "tests/audio/audio_test_support.h"
#include "tests/audio/jack_test_support.h"
#include "tests/devices/pulse_server.h"
#include "tests/support/jack_server.h"

#include <gtest/gtest.h>

#include <QMap>

#include <functional>
#include <memory>

namespace vandrelo::testing {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr auto kLimit = 30s;
constexpr int kRate = 48000;
constexpr double kToneHz = 440.0;

// One kind of sound server, as the test uses it.
class SoundServer {
public:
    virtual ~SoundServer() = default;
    virtual bool installed() const = 0;
    virtual bool start() = 0;
    virtual void kill() = 0;
    virtual bool restart() = 0;
    // What the player's songs sound like on the server now, one channel.
    virtual std::vector<float> record(std::chrono::milliseconds length) = 0;
    virtual QString backend() const = 0;
    virtual QString output() const = 0;
};

class Jack final : public SoundServer {
public:
    bool installed() const override { return DummyJackServer::installed(); }
    bool start() override { return server_.start(kRate); }
    void kill() override { server_.kill(); }
    bool restart() override { return server_.restart(kRate); }
    std::vector<float> record(std::chrono::milliseconds length) override {
        // A client of its own each time: the one of a killed server is dead.
        JackRecorder recorder;
        const double seconds = std::chrono::duration<double>(length).count();
        if (!recorder.open({"Sorvanta:out_1"}, seconds, kRate) ||
            !recorder.waitForFrames(static_cast<std::size_t>(seconds * kRate), kLimit)) {
            return {};
        }
        return recorder.port(0);
    }
    QString backend() const override { return QStringLiteral("JACK"); }
    QString output() const override { return server_.output(); }

private:
    DummyJackServer server_;
};

class Pulse final : public SoundServer {
public:
    bool installed() const override { return PrivatePulseServer::installed(); }
    bool start() override {
        // The engine tries JACK first; no JACK server of this name runs.
        setenv("JACK_DEFAULT_SERVER", "sorvanta-test-none", 1);
        return server_.start();
    }
    void kill() override { server_.kill(); }
    bool restart() override { return server_.restart(); }
    std::vector<float> record(std::chrono::milliseconds length) override {
        return recordPulseMonitor(server_.socket(), length);
    }
    QString backend() const override { return QStringLiteral("PulseAudio"); }
    QString output() const override { return server_.output(); }

private:
    PrivatePulseServer server_;
};

// Whether the recording holds the song's tone, clearly: in two tenths of a second at least. A
// recording of a loaded machine may have gaps, which a measure over the whole would take for
// another pitch.
::testing::AssertionResult toneIn(const std::vector<float>& mono) {
    if (mono.empty()) {
        return ::testing::AssertionFailure() << "nothing could be recorded";
    }
    Rendered heard;
    for (const float sample : mono) {
        heard.samples.push_back(sample);
        heard.samples.push_back(sample);
    }
    constexpr std::size_t kWindow = kRate / 10;
    int windows = 0;
    double frequency = 0.0;
    float peak = 0.0f;
    for (std::size_t from = 0; from + kWindow <= heard.frames(); from += kWindow) {
        frequency = heard.frequency(from, from + kWindow, kRate);
        peak = heard.peak(from, from + kWindow);
        if (std::abs(frequency - kToneHz) <= 3.0 && peak > 0.3f && peak < 0.7f) {
            ++windows;
        }
    }
    if (windows < 2) {
        return ::testing::AssertionFailure()
               << "no tone heard; the last tenth of a second: " << frequency << " Hz at a peak of "
               << peak;
    }
    return ::testing::AssertionSuccess();
}

// The main window's LEDs, for the audio light.
class LedView final : public PlaybackView {
public:
    void setLedColor(Led led, Rgb color) override { leds[led] = color; }
    void setStopendTicked(bool) override {}
    void setStopendLook(const QString&, bool) override {}
    void setStopendEnabled(bool) override {}
    void setFadeOptionsEnabled(bool) override {}
    void setFadeDurata(const QString&) override {}
    void showVol1(int) override {}
    void showHsVolumeMp3(int) override {}
    QMap<Led, Rgb> leds;
};

struct ServerCase {
    const char* name;
    std::function<std::unique_ptr<SoundServer>()> make;
};

class SoundServerKilled : public ::testing::TestWithParam<ServerCase> {
protected:
    // Waits in real time for `done`, while the user-interface side runs on: the audio status
    // looks at the output on virtual time, and the end of the song is tested every 40 ms as the
    // pedal polling does (a position equal to the one read at the previous tick is the end).
    bool waitWhileShowRuns(const std::function<bool()>& done) {
        return waitFor(
            [&] {
                time.advance(5);
                const auto now = Clock::now();
                if (now - lastEndTest_ >= 40ms) {
                    lastEndTest_ = now;
                    const double seen = player().position();
                    endedEarly_ = endedEarly_ || seen == storedPosition_;
                    storedPosition_ = player().position();
                }
                return done();
            },
            kLimit);
    }

    AudioMediaPlayer& player() { return engine_->mediaPlayer1(); }
    Rgb audioLed() const { return view.leds.value(Led::LedAudio); }
    QStringList said() const {
        QStringList texts;
        for (const MessageRequest& request : dialogs.messages()) {
            texts << request.text;
        }
        return texts;
    }

    VirtualClock time;
    FakeTimerFactory timers{time};
    ScriptedDialogs dialogs;
    LedView view;
    std::unique_ptr<AudioEngine> engine_;
    bool endedEarly_ = false;

private:
    Clock::time_point lastEndTest_ = Clock::now();
    double storedPosition_ = -1.0;
};

TEST_P(SoundServerKilled, SongGoesOnSilentlyIsSaidOnceAndIsHeardAgainWhenTheServerIsBack) {
    const std::unique_ptr<SoundServer> server = GetParam().make();
    if (!server->installed()) {
        GTEST_SKIP() << GetParam().name << " is not installed";
    }
    // A song much longer than the test.
    const QString song = TestSounds::mp3(
        QStringLiteral("device-fault-440-120s"),
        {"-r", "48000", "-n", "-c", "2", "-b", "16", "synth", "120", "sine", "440", "vol", "0.5"},
        {"-b", "96"});
    ASSERT_FALSE(song.isEmpty());
    ASSERT_TRUE(server->start()) << server->output().toStdString();

    AudioEngine::Options options;
    options.reopenInterval = 500ms;
    engine_ = std::make_unique<AudioEngine>(options);
    ASSERT_TRUE(waitFor([&] { return engine_->hasDevice(); }, kLimit))
        << engine_->describe().join("\n").toStdString();
    ASSERT_EQ(engine_->outputInfo().backend, server->backend());
    AudioStatus status(*engine_, timers, dialogs, view);
    status.start();

    loadLikeThePlayer(player(), song);
    ASSERT_TRUE(player().waitUntilReady(kLimit));
    player().play();
    EXPECT_TRUE(toneIn(server->record(600ms))) << "before the server was killed";
    ASSERT_TRUE(waitWhileShowRuns([&] { return audioLed() == AudioStatus::kWithDevice; }));
    EXPECT_TRUE(dialogs.messages().isEmpty());

    server->kill();
    ASSERT_TRUE(waitWhileShowRuns([&] { return !engine_->hasDevice(); }))
        << engine_->describe().join("\n").toStdString();
    EXPECT_EQ(engine_->lostCount(), 1);

    // The song runs on in silence, and the performer is told once.
    const double atLoss = player().position();
    ASSERT_TRUE(waitWhileShowRuns([&] { return player().position() > atLoss + 1.5; }))
        << "the song stood still without its server";
    EXPECT_EQ(audioLed(), AudioStatus::kWithoutDevice);
    EXPECT_EQ(said(), QStringList{AudioStatus::lostText()});

    ASSERT_TRUE(server->restart()) << server->output().toStdString();
    ASSERT_TRUE(waitWhileShowRuns([&] { return engine_->hasDevice(); }))
        << engine_->describe().join("\n").toStdString();
    EXPECT_TRUE(toneIn(server->record(600ms))) << "after the server came back";
    ASSERT_TRUE(waitWhileShowRuns([&] { return audioLed() == AudioStatus::kWithDevice; }));

    // The same song, where it had got to: neither started again nor taken for ended.
    EXPECT_GT(player().position(), atLoss + 1.5);
    EXPECT_FALSE(endedEarly_) << "a tick took the song for ended";
    EXPECT_EQ(engine_->lostCount(), 1);
    EXPECT_EQ(said(), QStringList{AudioStatus::lostText()}) << "said once, and nothing on return";
    EXPECT_EQ(engine_->outputInfo().backend, server->backend());
    status.stop();
}

INSTANTIATE_TEST_SUITE_P(
    Servers, SoundServerKilled,
    ::testing::Values(ServerCase{"Jack", [] { return std::make_unique<Jack>(); }},
                      ServerCase{"PulseAudio", [] { return std::make_unique<Pulse>(); }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vandrelo::testing
