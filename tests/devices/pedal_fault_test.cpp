// The pedal interface lost in the middle of a song, and found again: the player's own connection
// and polling, on virtual time, over the real port of every kind of pedal (PedalPorts):
//  - a MIDI foot controller through RtMidi on a JACK server of the test's own, unplugged (its
//    port closed) and plugged in again;
//  - the same controller when the whole JACK server is killed (SIGKILL) and started again;
//  - a parallel port whose device goes away (the port layer answering as ppdev does when its
//    ioctls fail: "off line", and no open) and comes back.
// A lost interface drops the connection (the song on MediaPlayer1 stops, the LEDs go off) and
// says so once; the performer connects again with Collega, which fails with its own message
// while the device is still away, and then works; the song prepared before is still prepared,
// and the pedal starts it again where it stopped. The list, the prepared row and the
// play list mode are kept throughout.
//
// MIDI travels in real time: those cases wait for each event with a generous limit, while the
// polling runs on virtual time.

#include "components/audio/audio_engine.h"
#include "components/pedals/pedal_ports.h"
#include "components/pedals/rtmidi_inputs.h"
#include "player/pedal/pedal_polling.h"
#include "tests/audio/audio_test_support.h"
#include "tests/playback/playback_fixture.h"
#include "tests/support/jack_server.h"

#include <RtMidi.h>

#include <functional>
#include <memory>
#include <optional>

namespace vandrelo::testing {
namespace {

using namespace std::chrono_literals;

constexpr auto kLimit = 30s;
const QString kLostText = QString::fromUtf8(PedalPolling::kInterfaceLostMessage);
const QString kOpenFailedText = QStringLiteral("Apertura della porta parallela fallita.");

// One kind of pedal device, as the test handles it.
class PedalDevice {
public:
    virtual ~PedalDevice() = default;
    // Empty when the device can be used here; otherwise why not.
    virtual QString unavailable() = 0;
    virtual QString portName() const = 0;
    // Sets pedal 1 down or up, however often it takes `seen` to hold.
    virtual bool pedal1(bool down, const std::function<bool()>& seen) = 0;
    virtual void unplug() = 0;
    virtual bool plugIn() = 0;
    virtual std::string output() const { return {}; }
};

// A MIDI foot controller: a JACK MIDI output of the test's own.
class JackMidiPedal : public PedalDevice {
public:
    explicit JackMidiPedal(bool killServer) : killServer_(killServer) {}

    QString unavailable() override {
        if (!DummyJackServer::installed()) {
            return QStringLiteral("jackd is not installed");
        }
        if (!server_.start()) {
            return QStringLiteral("no JACK server: ") + server_.output();
        }
        return plugIn() ? QString() : QStringLiteral("no JACK MIDI output");
    }
    QString portName() const override { return QStringLiteral("MIDI: pedaliera-prova:uscita"); }

    bool pedal1(bool down, const std::function<bool()>& seen) override {
        // A server whose clients cannot keep up drops the MIDI of the cycles they miss; a
        // Control Change says where the pedal is, so sending it again changes nothing else.
        return waitFor(
            [&] {
                std::vector<unsigned char> message{0xB0, 80,
                                                   static_cast<unsigned char>(down ? 127 : 0)};
                device_->sendMessage(&message);
                return waitFor(seen, 300ms);
            },
            kLimit);
    }

    void unplug() override {
        if (killServer_) {
            server_.kill();
            killed_ = true;
        } else {
            device_->closePort();
        }
        device_.reset();
    }

    bool plugIn() override {
        if (killed_) {
            if (!server_.restart(48000)) {
                return false;
            }
            killed_ = false;
        }
        try {
            device_.emplace(RtMidi::UNIX_JACK, "pedaliera-prova");
            device_->openVirtualPort("uscita");
        } catch (const std::exception&) {
            device_.reset();
            return false;
        }
        return true;
    }

    std::string output() const override { return server_.output().toStdString(); }

private:
    const bool killServer_;
    bool killed_ = false;
    DummyJackServer server_;
    std::optional<RtMidiOut> device_;
};

// A parallel port whose device node goes away: the port layer's answers then are those of
// ppdev when its ioctls fail (the status reads "off line") and when the node is not there (no
// open).
class VanishingParallelPort : public PedalDevice {
public:
    explicit VanishingParallelPort(FakePort& port) : port_(port) {}
    QString unavailable() override {
        port_.setStatus(port_status::kPresent);
        return {};
    }
    QString portName() const override { return QStringLiteral("LPT1:"); }
    bool pedal1(bool down, const std::function<bool()>& seen) override {
        port_.setStatus(port_status::kPresent | (down ? port_status::kPedal1 : 0));
        return waitFor(seen, kLimit);
    }
    void unplug() override {
        port_.setStatus(port_status::kInterfaceLost);
        port_.setOpenable(false);
    }
    bool plugIn() override {
        port_.setOpenable(true);
        port_.setStatus(port_status::kPresent);
        return true;
    }

private:
    FakePort& port_;
};

struct PedalCase {
    const char* name;
    std::function<std::unique_ptr<PedalDevice>(FakePort& parallel)> make;
};

// The player's playback, connection and polling over the machine's pedal ports, on virtual time;
// the songs are real MP3 files played by the offline engine, which renders 40 ms of sound for
// every 40 ms of virtual time.
class PedalDeviceLost : public LogicFixture, public ::testing::WithParamInterface<PedalCase> {
protected:
    static QString songMp3(const char* name, int frequency) {
        return TestSounds::mp3(QString::fromUtf8(name),
                               {"-r", "48000", "-n", "-c", "2", "-b", "16", "synth", "30", "sine",
                                QString::number(frequency), "vol", "0.5"},
                               {"-b", "96"});
    }

    void SetUp() override {
        archive = folder.file(QStringLiteral("sorvanta.vdr"));
        ASSERT_TRUE(QFile::copy(QStringLiteral(VANDRELO_TEST_TEMPLATE), archive));
        QFile::setPermissions(archive, QFile::ReadOwner | QFile::WriteOwner);
        songList.data1().setDatabase(archive);
        songList.data2().setDatabase(archive);
        songList.data1().setRecordSource(QStringLiteral("ListaTitoli"));
        const QString first = songMp3("pedal-fault-accordo", 440);
        const QString second = songMp3("pedal-fault-ballata", 660);
        ASSERT_FALSE(first.isEmpty() || second.isEmpty());
        settings.mp3Folders.at(0) = ProgramValue::text(QFileInfo(first).absolutePath() + u'/');
        for (const auto& [title, path] :
             {std::pair{"Accordo lungo", first}, std::pair{"Ballata", second}}) {
            SqliteDb db(archive);
            db.prepare(
                  {QStringLiteral("INSERT INTO Songs (Titoli, Groove1, Loop) VALUES (?, ?, 0)"),
                   {QString::fromUtf8(title), QFileInfo(path).fileName()}})
                .step();
            files.addFile(path);
        }
        songList.aggiornaDBG();
    }

    // 40 ms of the show: the player's timers and the sound.
    void tick() {
        time.advance(40);
        render(engine, 1920);
    }
    // Waits in real time for `done` while the show runs on, one polling interval at every look.
    bool whileRunning(const std::function<bool()>& done) {
        return waitFor(
            [&] {
                tick();
                return done();
            },
            kLimit);
    }
    void run(int ms) {
        for (int elapsed = 0; elapsed < ms; elapsed += 40) {
            tick();
        }
    }
    AudioMediaPlayer& player1() { return engine.mediaPlayer1(); }

    // Whether the pedal ports list the device now.
    bool listed(const QString& name) {
        const QString first = ports.portName(2, 0);  // index 0 lists the ports again
        if (first == name) {
            return true;
        }
        for (int index = 1; index < PedalPorts::kMaxNames; ++index) {
            if (ports.portName(2, index) == name) {
                return true;
            }
        }
        return false;
    }

    QStringList said() const {
        QStringList texts;
        for (const MessageRequest& request : dialogs.messages()) {
            texts << request.text;
        }
        return texts;
    }

    TempFolder folder;
    QString archive;
    SettingsRecord settings;
    PlayerValues values;
    PlaybackState state;
    PlayerTimers playerTimers{timers};
    QuietSongListView listView;
    SongList songList{settings, values, files, listView};
    FakePlaybackView view;
    FakePort* parallel = nullptr;
    PedalPorts ports{
        [this] {
            auto port = std::make_unique<FakePort>();
            parallel = port.get();
            return port;
        }(),
        std::make_unique<KeyboardPedalPort>(),
        std::make_unique<MidiPedalPort>(std::make_unique<RtMidiInputs>("vandrelo-test", 50ms))};
    OfflineAudioEngine engine{48000};
    PlayerDevices devices{timers,
                          clock,
                          files,
                          dialogs,
                          launcher,
                          ports,
                          engine.mediaPlayer1(),
                          engine.mediaPlayer2(),
                          volume1,
                          loop,
                          clickTone,
                          audioOutput};
    Playback playback{devices, playerTimers, state, values, settings, songList, view, view.diag};
    PedalConnection pedal{devices, playerTimers, state, settings, songList, playback, view};
    PedalPolling polling{devices,  playerTimers, state, values, settings,
                         songList, playback,     pedal, view,   view.diag};
};

TEST_P(PedalDeviceLost, DropsTheConnectionOnceKeepsTheSongAndCollegaBringsThePedalBack) {
    const std::unique_ptr<PedalDevice> device = GetParam().make(*parallel);
    const QString why = device->unavailable();
    if (!why.isEmpty()) {
        GTEST_SKIP() << why.toStdString();
    }
    settings.lptPort = device->portName();
    ASSERT_TRUE(whileRunning([&] { return listed(device->portName()); }))
        << "the device is not listed";

    // Connected, play list mode, the first song prepared and started with pedal 1.
    pedal.attiva();
    ASSERT_TRUE(state.hwConnected) << said().join(u'\n').toStdString();
    values.stopend = false;
    songList.data1().recordSet().setPosition(0);
    playback.prepara();
    ASSERT_TRUE(player1().waitUntilReady());
    run(2000);  // the count-in and the preload chain
    ASSERT_TRUE(device->pedal1(true, [&] {
        tick();
        return state.play1On;
    })) << device->output();
    ASSERT_TRUE(device->pedal1(false, [&] {
        tick();
        return !state.pedal1Held && !playerTimers.tmrIstrs->isEnabled();
    }));
    run(3000);
    ASSERT_TRUE(state.play1On);
    const QString prepared = state.groove1File;
    const QString playing = player1().fileName();
    const int preparedRow = songList.data2().recordSet().position();
    EXPECT_EQ(prepared, QStringLiteral("pedal-fault-accordo.mp3"));
    EXPECT_GT(player1().position(), 2.0);
    EXPECT_TRUE(said().isEmpty());

    device->unplug();
    ASSERT_TRUE(whileRunning([&] { return !state.hwConnected; })) << device->output();
    // Said once, and nothing more however long it stays away.
    const double stoppedAt = player1().position();
    run(10000);
    EXPECT_EQ(said(), QStringList{kLostText});
    EXPECT_FALSE(playerTimers.hiResTimer1->isEnabled());
    EXPECT_EQ(view.led(Led::LedConnect), led_color::kRed);
    EXPECT_EQ(view.led(Led::LedPed1), led_color::kGrey);
    EXPECT_FALSE(state.play1On);
    EXPECT_EQ(player1().position(), stoppedAt) << "the connection's end stops MediaPlayer1";
    // What the performer had prepared stays.
    EXPECT_EQ(state.groove1File, prepared);
    EXPECT_EQ(player1().fileName(), playing);
    EXPECT_EQ(songList.data2().recordSet().position(), preparedRow);
    EXPECT_EQ(songList.data1().recordSet().position(), 0);
    EXPECT_FALSE(values.stopend);

    // Collega while the device is away: its own message, and still disconnected.
    pedal.attiva();
    EXPECT_FALSE(state.hwConnected);
    EXPECT_EQ(said(), (QStringList{kLostText, kOpenFailedText}));

    ASSERT_TRUE(device->plugIn()) << device->output();
    ASSERT_TRUE(whileRunning([&] { return listed(device->portName()); }))
        << "the device is not listed again";
    pedal.attiva();
    ASSERT_TRUE(state.hwConnected) << said().join(u'\n').toStdString();
    run(1000);
    EXPECT_EQ(view.led(Led::LedConnect), led_color::kGreen);

    // The pedal starts the song prepared before the loss again, where it had stopped, on the
    // same row, in play list mode.
    ASSERT_TRUE(device->pedal1(true, [&] {
        tick();
        return state.play1On;
    })) << device->output();
    run(2000);
    EXPECT_TRUE(state.play1On);
    EXPECT_EQ(player1().fileName(), playing);
    EXPECT_EQ(songList.data2().recordSet().position(), preparedRow);
    EXPECT_GT(player1().position(), stoppedAt + 1.0);
    EXPECT_LT(player1().position(), stoppedAt + 10.0);
    EXPECT_FALSE(values.stopend);
    EXPECT_EQ(said(), (QStringList{kLostText, kOpenFailedText}));
    pedal.disattiva();
}

INSTANTIATE_TEST_SUITE_P(
    Devices, PedalDeviceLost,
    ::testing::Values(PedalCase{"MidiUnplugged",
                                [](FakePort&) { return std::make_unique<JackMidiPedal>(false); }},
                      PedalCase{"MidiServerKilled",
                                [](FakePort&) { return std::make_unique<JackMidiPedal>(true); }},
                      PedalCase{"ParallelPortGone",
                                [](FakePort& port) {
                                    return std::make_unique<VanishingParallelPort>(port);
                                }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vandrelo::testing
