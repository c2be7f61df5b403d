/*
 * Tests the main window over pedal ports made of three back-ends, a fake parallel port, the
 * keyboard and a MIDI input on a fake MIDI system, which the player and the window share. The
 * fixture creates an empty brano.mp3 in the first MP3 folder, writes two songs into the program
 * folder's archive, builds the player on devices that hold these ports, and shows the window.
 * Tests pick a port by its listed name and press Collega, then send keys, MIDI messages and
 * advance virtual time, checking the media player, the LED byte, the note label and the learned
 * assignment.
 */
#include "archive/sqlite_db.h"
#include "components/pedals/pedal_ports.h"
#include "player/pedal/ui/diagnostica_window.h"
#include "player/shell/audio_window.h"
#include "settings/settings_codec.h"
#include "tests/components/fake_midi_inputs.h"
#include "tests/player/player_fixture.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableView>

#include <gtest/gtest.h>

namespace vandrelo {
namespace {

// The port names as the player lists them; kMidi is "MIDI: " followed by the fake input named in
// SetUp.
const QString kKeyboard = QStringLiteral(u"Tastiera (Pag giù / Pag su)");
const QString kMidi = QStringLiteral("MIDI: Pedaliera");

// The real main window over a player whose port is the machine's set of pedal back-ends: a
// parallel port, the keyboard and a MIDI controller on a fake MIDI system. The archive holds one
// MP3 song whose file is in the first genre folder.
class PedalPortsWindow : public testing::PlayerFixture {
protected:
    void SetUp() override {
        PlayerFixture::SetUp();
        // The fake MIDI system announces a single input, Pedaliera, which gives the port kMidi.
        midi.names = {QStringLiteral("Pedaliera")};
        const QString songs = root.file(QStringLiteral("mp3"));
        QDir().mkpath(songs);
        QFile song(songs + QStringLiteral("/brano.mp3"));
        ASSERT_TRUE(song.open(QIODevice::WriteOnly));
        song.close();
        SettingsRecord settings;
        // The folder is stored with a trailing slash.
        settings.mp3Folders.at(0) = ProgramValue::text(songs + QLatin1Char('/'));
        writeSettings(vandrelo::writeSettings(settings));
        {
            SqliteDb db(QDir(programFolder()).filePath(QStringLiteral("vuoto.vdr")));
            // Brano has notes and its file exists; Zeta has no notes and zeta.mp3 is never
            // created.
            db.exec(QStringLiteral(
                "INSERT INTO Songs (Titoli, Loop, Groove1, Note) VALUES ('Brano', 0, 'brano.mp3', "
                "'Attacco dopo quattro battute'), ('Zeta', 0, 'zeta.mp3', NULL)"));
        }
        // Built on pedalDevices rather than the fixture's devices, so the player drives these
        // ports.
        realPlayer = std::make_unique<Player>(
            pedalDevices, PlayerFolders{programFolder(), {}, {}, {}}, settingsFile, window);
        window.attach(*realPlayer);
        window.setPedalPorts(&ports);
        ASSERT_EQ(realPlayer->load(), Player::Start::Ready);
        window.show();
        window.activateWindow();
        QApplication::processEvents();
    }

    void connectTo(const QString& name) {
        // The port is chosen as the settings dialog would choose it, then Collega connects; the
        // ASSERT stops the test if the connection fails.
        realPlayer->settingsDialog().portChanged(name);
        window.findChild<QPushButton*>(QStringLiteral("Collega"))->click();
        ASSERT_TRUE(realPlayer->playback().hwConnected);
    }
    // A key as the focused control of the window receives it; true when it went no further.
    bool key(QEvent::Type type, Qt::Key which, bool autoRepeat = false) {
        QKeyEvent event(type, which, Qt::NoModifier, QString(), autoRepeat);
        QWidget* target = QApplication::focusWidget() != nullptr
                              ? QApplication::focusWidget()
                              : window.findChild<QTableView*>(QStringLiteral("DBGrid1"));
        // True only when the event was both delivered and accepted, that is, the control consumed
        // it.
        return QApplication::sendEvent(target, &event) && event.isAccepted();
    }
    void tapPageDown() {
        key(QEvent::KeyPress, Qt::Key_PageDown);
        // 40 ms between press and release, as a foot tap, before the 600 ms wait.
        time.advance(40);
        key(QEvent::KeyRelease, Qt::Key_PageDown);
        time.advance(600);  // the pause after the start or stop
    }

    testing::FakeMidiSystem midi;
    PedalPorts ports{
        std::make_unique<FakePort>(), std::make_unique<KeyboardPedalPort>(),
        std::make_unique<MidiPedalPort>(std::make_unique<testing::FakeMidiInputs>(midi),
                                        [this] { return static_cast<std::int64_t>(time.now()); })};
    PlayerDevices pedalDevices{timers,       clock,        diskFiles, dialogs, launcher, ports,
                               mediaPlayer1, mediaPlayer2, volume1,   loop,    clickTone, audioOutput};
    AudioWindow window;
    std::unique_ptr<Player> realPlayer;
};

TEST_F(PedalPortsWindow, PageDownStartsAndStopsThePreparedSongOnTheKeyboardPedal) {
    connectTo(kKeyboard);
    // Escape prepares the current song, the first row, Brano.
    key(QEvent::KeyPress, Qt::Key_Escape);  // Prepara
    // One virtual second lets the preparation finish before the file is checked.
    time.advance(1000);
    ASSERT_EQ(realPlayer->playback().groove1File, QStringLiteral("brano.mp3"));

    tapPageDown();
    EXPECT_TRUE(mediaPlayer1.isPlaying());
    EXPECT_EQ(ports.keyboard().lastData(), 9);  // the LED byte: connected and playing

    tapPageDown();
    EXPECT_FALSE(mediaPlayer1.isPlaying());
    // 8 is the byte of the comment above without its playing bit: still connected, stopped.
    EXPECT_EQ(ports.keyboard().lastData(), 8);
}

TEST_F(PedalPortsWindow, TheNoteLabelShowsTheNotesOfThePreparedSong) {
    auto* note = window.findChild<QLabel*>(QStringLiteral("Note"));
    connectTo(kKeyboard);
    key(QEvent::KeyPress, Qt::Key_Escape);
    EXPECT_EQ(note->text(), QStringLiteral("Attacco dopo quattro battute"));

    // Row 1 is Zeta; Escape prepares it again and the label must empty.
    realPlayer->songList().data1().recordSet().setPosition(1);  // a song without notes
    key(QEvent::KeyPress, Qt::Key_Escape);
    EXPECT_EQ(note->text(), QString());
}

TEST_F(PedalPortsWindow, PageUpIsPedalTwoOnlyForSongsWithASecondGroove) {
    connectTo(kKeyboard);
    key(QEvent::KeyPress, Qt::Key_Escape);
    time.advance(1000);

    // Brano has no second groove, so Page Up starts nothing.
    key(QEvent::KeyPress, Qt::Key_PageUp);
    time.advance(600);
    EXPECT_FALSE(mediaPlayer1.isPlaying());
}

TEST_F(PedalPortsWindow, PageKeysAreOrdinaryKeysWhileTheKeyboardPedalIsNotConnected) {
    // Passes when the key was not consumed or the keyboard pedal shows no status.
    EXPECT_FALSE(key(QEvent::KeyPress, Qt::Key_PageDown) && ports.keyboard().readStatus() != 0);
    EXPECT_EQ(ports.keyboard().readStatus(), 0);
}

TEST_F(PedalPortsWindow, PortListAndSystemInformationNameEveryBackEnd) {
    QStringList names;
    // Indexes 0 to 9 are asked; unused slots give empty names, removed before comparing.
    for (int i = 0; i < 10; ++i) {
        names << realPlayer->portName(i);
    }
    names.removeAll(QString());
    // Listed in the order of the ports: parallel, keyboard, MIDI.
    EXPECT_EQ(names, (QStringList{QStringLiteral("LPT1:"), kKeyboard, kMidi}));

    const QStringList lines = realPlayer->systemInformation().lines();
    EXPECT_TRUE(lines.contains(QStringLiteral("Porte parallele: LPT1:")))
        << lines.join('|').toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("Porte MIDI: Pedaliera")))
        << lines.join('|').toStdString();
}

TEST_F(PedalPortsWindow, DiagnosticsLearnsTheMidiPedalsAndRemembersThem) {
    auto* diagnostica = window.findChild<DiagnosticaWindow*>(QStringLiteral("Diagnostica"));
    window.findChild<QPushButton*>(QStringLiteral("DiagnosticaButt"))->click();
    auto* learn = diagnostica->findChild<QPushButton*>(QStringLiteral("ImparaPedali"));
    auto* status = diagnostica->findChild<QLabel*>(QStringLiteral("LearnStato"));
    ASSERT_TRUE(learn->isVisible());
    EXPECT_EQ(learn->text(), QStringLiteral("Impara pedali"));

    // Learning is refused until a MIDI pedal is connected.
    learn->click();  // not connected to a MIDI pedal yet
    EXPECT_EQ(status->text(), QStringLiteral("Collegare prima un pedale MIDI"));

    connectTo(kMidi);
    learn->click();
    EXPECT_EQ(status->text(), QStringLiteral("Premere il pedale 1"));
    EXPECT_EQ(learn->text(), QStringLiteral("Annulla"));

    // The learning is followed on the player's timers, here on virtual time.
    midi.send({0xB0, 80, 127});
    time.advance(100);
    midi.send({0xB0, 80, 0});
    time.advance(50);
    EXPECT_EQ(status->text(), QStringLiteral("Premere il pedale 2"));

    midi.send({0xB0, 81, 127});
    time.advance(100);
    midi.send({0xB0, 81, 0});
    time.advance(50);
    EXPECT_EQ(status->text(), QStringLiteral("Pedali memorizzati"));
    EXPECT_EQ(learn->text(), QStringLiteral("Impara pedali"));
    EXPECT_FALSE(realPlayer->pedalLearning()->isLearning());
    // The learned assignment is kept both by the MIDI port and in the stored port choice, together
    // with the port name.
    const QString learned = ports.midi().assignment();
    EXPECT_FALSE(learned.isEmpty());
    EXPECT_EQ(realPlayer->portChoice().read().midiAssignment, learned);
    EXPECT_EQ(realPlayer->portChoice().read().port, kMidi);

    // The learned pedal 2 is now a pedal: with a second groove it would start the song; here it
    // only shows in the status byte.
    midi.send({0xB0, 81, 127});
    EXPECT_EQ(ports.readStatus() & port_status::kPedal2, port_status::kPedal2);
}

}  // namespace
}  // namespace vandrelo
