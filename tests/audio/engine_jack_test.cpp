// The engine on a private JACK server with the dummy driver: its four ports, the click on its
// own two, the server going away and coming back at another rate, and a start that does not
// wait for the server. Real time: every wait is for an event, with a generous limit.

#include "tests/audio/audio_test_support.h"
#include "tests/audio/jack_test_support.h"
#include "tests/support/jack_server.h"

#include <gtest/gtest.h>

#include <cmath>
#include <future>
#include <string>

namespace vandrelo::testing {
namespace {

using namespace std::chrono_literals;

constexpr auto kLimit = 30000ms;

const std::vector<std::string> kEnginePorts{"Sorvanta:out_1", "Sorvanta:out_2", "Sorvanta:click_1",
                                            "Sorvanta:click_2"};

#define REQUIRE_JACK()                            \
    if (!DummyJackServer::installed()) {          \
        GTEST_SKIP() << "jackd is not installed"; \
    }

std::string joined(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) {
        text += name + " ";
    }
    return text;
}

// Where the engine's ports go, by the number of playback ports the machine has.
struct WiringCase {
    int playbackPorts;
    std::vector<std::string> songs;  // out_1, out_2
    std::vector<std::string> click;  // click_1, click_2
};

class EngineOnJackWiring : public ::testing::TestWithParam<WiringCase> {};

TEST_P(EngineOnJackWiring, HasFourPortsAndGivesTheClickItsOwnOutputsWhenThereAreSome) {
    REQUIRE_JACK();
    DummyJackServer server;
    ASSERT_TRUE(server.start(48000, GetParam().playbackPorts)) << server.output().toStdString();
    AudioEngine engine;
    ASSERT_TRUE(engine.waitUntilProbed(kLimit));
    ASSERT_TRUE(engine.hasDevice()) << engine.description().toStdString();
    EXPECT_EQ(engine.clickOutputs(), QStringList({"Porte click (JACK)", "nessuna"}));
    EXPECT_EQ(engine.clickOutput(), "Porte click (JACK)");

    JackRecorder watcher;
    ASSERT_TRUE(watcher.open({}, 0.1, 48000));
    for (const std::string& port : kEnginePorts) {
        EXPECT_TRUE(watcher.portExists(port)) << port;
    }
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(watcher.connections(kEnginePorts[i]),
                  std::vector<std::string>{GetParam().songs[i]})
            << joined(watcher.connections(kEnginePorts[i]));
        EXPECT_EQ(watcher.connections(kEnginePorts[2 + i]),
                  std::vector<std::string>{GetParam().click[i]})
            << joined(watcher.connections(kEnginePorts[2 + i]));
    }
}

INSTANTIATE_TEST_SUITE_P(
    PlaybackPorts, EngineOnJackWiring,
    ::testing::Values(
        // One stereo output: the click is heard there, as before it had ports of its own.
        WiringCase{2,
                   {"system:playback_1", "system:playback_2"},
                   {"system:playback_1", "system:playback_2"}},
        WiringCase{4,
                   {"system:playback_1", "system:playback_2"},
                   {"system:playback_3", "system:playback_4"}}),
    [](const auto& info) { return std::to_string(info.param.playbackPorts) + "PlaybackPorts"; });

TEST(EngineOnJack, SendsTheClickToTheClickPortsOnlyAndNowhereWithNessuna) {
    REQUIRE_JACK();
    DummyJackServer server;
    ASSERT_TRUE(server.start()) << server.output().toStdString();
    AudioEngine engine;
    ASSERT_TRUE(engine.waitUntilProbed(kLimit));
    ASSERT_TRUE(engine.hasDevice()) << engine.description().toStdString();
    engine.masterVolume().setLevel(0);  // the master level leaves the click alone
    JackRecorder recorder;
    ASSERT_TRUE(recorder.open(kEnginePorts, 2.0, 48000));
    // The graph runs with the new connections before the first click: a click rendered while a
    // slow start left the device silent long enough for the silent output to cover it would
    // never reach the ports.
    ASSERT_TRUE(recorder.waitForFrames(24000, kLimit));

    recorder.restart();
    engine.clickTone().click(1000, 50);
    ASSERT_TRUE(recorder.waitForFrames(24000, kLimit));
    EXPECT_EQ(recorder.peak(0), 0.0f);
    EXPECT_EQ(recorder.peak(1), 0.0f);
    EXPECT_NEAR(recorder.peak(2), 0.5f, 0.01f);
    EXPECT_NEAR(recorder.peak(3), 0.5f, 0.01f);

    engine.setClickLevel(50);
    recorder.restart();
    engine.clickTone().click(1000, 50);
    ASSERT_TRUE(recorder.waitForFrames(24000, kLimit));
    EXPECT_NEAR(recorder.peak(2), 0.25f, 0.01f);

    engine.setClickOutput("nessuna");
    recorder.restart();
    const auto start = std::chrono::steady_clock::now();
    engine.clickTone().click(1000, 50);
    EXPECT_GE(std::chrono::steady_clock::now() - start, 45ms) << "the tone still takes its time";
    ASSERT_TRUE(recorder.waitForFrames(24000, kLimit));
    for (std::size_t port = 0; port < 4; ++port) {
        EXPECT_EQ(recorder.peak(port), 0.0f) << kEnginePorts[port];
    }
}

TEST(EngineOnJack, TakesTheFirstServersRateWhenNothingWasLoaded) {
    REQUIRE_JACK();
    DummyJackServer server;
    ASSERT_TRUE(server.start(44100)) << server.output().toStdString();
    AudioEngine engine;
    ASSERT_TRUE(engine.waitUntilProbed(kLimit));
    ASSERT_TRUE(engine.hasDevice());
    const AudioOutputInfo info = engine.outputInfo();
    EXPECT_EQ(info.sampleRate, 44100);
    EXPECT_EQ(info.mixRate, 44100);
    EXPECT_FALSE(info.converting);
}

// Records out_1 while the tone plays and checks its pitch and level at the server's rate.
void expectToneOn(JackRecorder& recorder, AudioEngine& engine, int rate) {
    loadLikeThePlayer(engine.mediaPlayer1(), toneMp3());
    ASSERT_TRUE(engine.mediaPlayer1().waitUntilReady());
    engine.mediaPlayer1().play();
    recorder.restart();
    ASSERT_TRUE(recorder.waitForFrames(static_cast<std::size_t>(rate / 2), kLimit));
    Rendered heard;
    const std::vector<float>& left = recorder.port(0);
    for (std::size_t i = 0; i < static_cast<std::size_t>(rate / 2); ++i) {
        heard.samples.push_back(left[i]);
        heard.samples.push_back(left[i]);
    }
    const std::size_t from = heard.firstSound(0, 0.05f);
    ASSERT_LT(from + static_cast<std::size_t>(rate / 10), heard.frames()) << "no tone heard";
    EXPECT_NEAR(heard.frequency(from, heard.frames(), rate), 440.0, 2.0);
    EXPECT_NEAR(heard.peak(from, heard.frames()), 0.5f, 0.05f);
    engine.mediaPlayer1().stop();
}

TEST(EngineOnJack, UsesTheServerAgainWhenItComesBackAtAnotherRate) {
    REQUIRE_JACK();
    DummyJackServer server;
    ASSERT_TRUE(server.start(48000)) << server.output().toStdString();
    AudioEngine::Options options;
    options.reopenInterval = 500ms;
    AudioEngine engine(options);
    ASSERT_TRUE(engine.waitUntilProbed(kLimit));
    ASSERT_TRUE(engine.hasDevice());
    {
        JackRecorder recorder;
        ASSERT_TRUE(recorder.open({"Sorvanta:out_1"}, 1.0, 48000));
        expectToneOn(recorder, engine, 48000);  // the mix is now at 48 kHz for good
    }
    EXPECT_EQ(engine.lostCount(), 0);

    server.stop();
    ASSERT_TRUE(waitFor([&] { return !engine.hasDevice(); }, kLimit));
    EXPECT_EQ(engine.lostCount(), 1);
    EXPECT_TRUE(engine.describe().contains("Uscita audio: nessuna (riproduzione silenziosa)"));

    ASSERT_TRUE(server.restart(44100)) << server.output().toStdString();
    ASSERT_TRUE(waitFor([&] { return engine.hasDevice(); }, kLimit))
        << engine.describe().join("\n").toStdString();
    EXPECT_EQ(engine.lostCount(), 1);
    const AudioOutputInfo info = engine.outputInfo();
    EXPECT_EQ(info.backend, "JACK");
    EXPECT_EQ(info.sampleRate, 44100);
    EXPECT_EQ(info.mixRate, 48000);
    EXPECT_TRUE(info.converting);
    EXPECT_TRUE(
        engine.describe().contains("Frequenza del dispositivo: 44100 Hz (convertita da 48000 Hz)"))
        << engine.describe().join("\n").toStdString();
    JackRecorder recorder;
    ASSERT_TRUE(recorder.open({"Sorvanta:out_1"}, 1.0, 44100));
    expectToneOn(recorder, engine, 44100);
}

TEST(EngineConstruction, DoesNotWaitForTheDevice) {
    REQUIRE_JACK();
    DummyJackServer server;
    ASSERT_TRUE(server.start()) << server.output().toStdString();
    // A server that does not answer holds whoever asks it for a client until it answers.
    server.pause();
    auto made = std::async(std::launch::async, [] { return std::make_unique<AudioEngine>(); });
    if (made.wait_for(kLimit) != std::future_status::ready) {
        server.resume();
        FAIL() << "the engine waited for the server";
    }
    const std::unique_ptr<AudioEngine> engine = made.get();
    // Still looking while the server does not answer; the program's window need not wait.
    EXPECT_TRUE(engine->probing());
    EXPECT_TRUE(engine->describe().contains("Uscita audio: ricerca del dispositivo in corso"));
    EXPECT_FALSE(engine->hasDevice());
    server.resume();
    ASSERT_TRUE(engine->waitUntilProbed(kLimit));
    EXPECT_FALSE(engine->probing());
    EXPECT_TRUE(engine->hasDevice());
    EXPECT_EQ(engine->outputInfo().backend, "JACK");
}

}  // namespace
}  // namespace vandrelo::testing
