#include "archive/sqlite_db.h"
#include "components/pedals/pedal_ports.h"
#include "components/ui/qt_user_dialogs.h"
#include "player/shell/audio_window.h"
#include "settings/settings_codec.h"
#include "tests/player/player_fixture.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QTimer>

#include <gtest/gtest.h>

namespace vandrelo {
namespace {

// The real main window and the real message boxes, over a player on fake devices with the pedal
// connected; the archive holds an MP3 song whose file is nowhere and a song without a file. Every
// message box is read and closed with its default button as soon as it is shown, as the
// performer would; its nested event loop moves the focus as on stage.
class KeyOnce : public testing::PlayerFixture {
protected:
    void SetUp() override {
        PlayerFixture::SetUp();
        SettingsRecord settings;
        settings.mp3Folders.at(0) = ProgramValue::text(root.file(QStringLiteral("mp3/")));
        writeSettings(vandrelo::writeSettings(settings));
        {
            SqliteDb db(QDir(programFolder()).filePath(QStringLiteral("vuoto.vdr")));
            db.exec(QStringLiteral(
                "INSERT INTO Songs (Titoli, Loop, Groove1, BPM) VALUES ('Azzurro', 0, "
                "'azzurro.mp3', 120), ('Zitto', 0, NULL, NULL)"));
        }
        realPlayer = std::make_unique<Player>(
            realDevices, PlayerFolders{programFolder(), {}, {}, {}}, settingsFile, window);
        window.attach(*realPlayer);
        window.setPedalPorts(&ports);
        ASSERT_EQ(realPlayer->load(), Player::Start::Ready);
        window.show();
        window.activateWindow();
        QApplication::processEvents();
        grid()->setFocus();
        realPlayer->settingsDialog().portChanged(KeyboardPedalPort::name());
        window.findChild<QPushButton*>(QStringLiteral("Collega"))->click();
        ASSERT_TRUE(realPlayer->playback().hwConnected);

        closer.setInterval(10);
        QObject::connect(&closer, &QTimer::timeout, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                shown << box->text();
                box->defaultButton()->click();
            }
        });
        closer.start();
    }

    QTableView* grid() { return window.findChild<QTableView*>(QStringLiteral("DBGrid1")); }
    // A key as the window delivers it: to the focused control, or to the window itself.
    void key(QEvent::Type type, Qt::Key which) {
        QKeyEvent event(type, which, Qt::NoModifier);
        QApplication::sendEvent(
            QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : &window, &event);
    }
    qsizetype notFound() const {
        return shown.filter(QStringLiteral("Impossibile trovare il brano 'azzurro.mp3'")).size();
    }

    QtUserDialogs realDialogs;
    PedalPorts ports{std::make_unique<FakePort>(), std::make_unique<KeyboardPedalPort>(),
                     std::make_unique<MidiPedalPort>(nullptr)};
    PlayerDevices realDevices{timers,   clock, diskFiles,    realDialogs,
                              launcher, ports, mediaPlayer1, mediaPlayer2,
                              volume1,  loop,  clickTone,    audioOutput};
    AudioWindow window;
    std::unique_ptr<Player> realPlayer;
    QTimer closer;
    QStringList shown;
};

TEST_F(KeyOnce, EscOnASongWhoseFileIsMissingSaysItOnce) {
    key(QEvent::KeyPress, Qt::Key_Escape);
    key(QEvent::KeyRelease, Qt::Key_Escape);
    EXPECT_EQ(notFound(), 1) << shown.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(realPlayer->playback().groove1File, QStringLiteral("azzurro.mp3"));

    // Pressed again, after the box has gone: once more, and once only.
    QApplication::processEvents();
    key(QEvent::KeyPress, Qt::Key_Escape);
    key(QEvent::KeyRelease, Qt::Key_Escape);
    EXPECT_EQ(notFound(), 2) << shown.join(QLatin1Char('|')).toStdString();
}

TEST_F(KeyOnce, TheKeysAfterTheMessageStillWork) {
    key(QEvent::KeyPress, Qt::Key_Escape);
    key(QEvent::KeyRelease, Qt::Key_Escape);
    ASSERT_EQ(notFound(), 1);
    // Straight after the box, before the window is active again: F11 selects the loop songs.
    key(QEvent::KeyPress, Qt::Key_F11);
    EXPECT_TRUE(window.findChild<QPushButton*>(QStringLiteral("VisLoop"))->isChecked());
    // The keyboard pedal takes Page Down once.
    key(QEvent::KeyPress, Qt::Key_PageDown);
    EXPECT_EQ(ports.keyboard().readStatus() & port_status::kPedal1, port_status::kPedal1);
    key(QEvent::KeyRelease, Qt::Key_PageDown);
}

}  // namespace
}  // namespace vandrelo
