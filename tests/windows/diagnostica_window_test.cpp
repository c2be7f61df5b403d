/*
 * Drives the pedal diagnostics window inside the real main window, over a player on fake devices
 * and virtual time, loaded with a known loop folder. Tests open it by button or menu item and read
 * its labels, checks and the fake port's writes. The window is looked up by object name on every
 * use, so it stays a child of the main window across closing and reopening. The last test builds a
 * second player with real dialogs to answer the exit question on a real message box.
 */
#include "player/pedal/ui/diagnostica_window.h"
#include "components/ui/qt_user_dialogs.h"
#include "player/shell/audio_window.h"
#include "settings/settings_codec.h"
#include "tests/player/player_fixture.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace vandrelo {
namespace {

// The real main window over a player on fake devices and virtual time; the settings make the
// loop folder known.
class DiagnosticaWindowTest : public testing::PlayerFixture {
protected:
    void SetUp() override {
        PlayerFixture::SetUp();
        SettingsRecord settings;
        settings.loopFolder = ProgramValue::text(QStringLiteral("/audio/loop/"));
        // The inner call encodes the record as settings text and the fixture's member writes it;
        // the namespace qualifier is needed because the member's name hides the free function
        // inside the class.
        writeSettings(vandrelo::writeSettings(settings));
        realPlayer = std::make_unique<Player>(devices, PlayerFolders{programFolder(), {}, {}, {}},
                                              settingsFile, window);
        window.attach(*realPlayer);
        ASSERT_EQ(realPlayer->load(), Player::Start::Ready);
        window.show();
        QApplication::processEvents();
    }

    template <typename Widget>
    Widget* control(const char* name) {
        // A missing control is reported with its name and comes back as null rather than ending
        // the test here.
        auto* widget = diagnostica()->findChild<Widget*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    DiagnosticaWindow* diagnostica() {
        return window.findChild<DiagnosticaWindow*>(QStringLiteral("Diagnostica"));
    }
    void openByButton() {
        window.findChild<QPushButton*>(QStringLiteral("DiagnosticaButt"))->click();
        QApplication::processEvents();
    }
    void connectInterface() {
        port.setStatus(port_status::kPresent);
        window.findChild<QPushButton*>(QStringLiteral("Collega"))->click();
        // A failing assertion here ends only this helper, so the calling test still runs its own
        // checks.
        ASSERT_TRUE(realPlayer->playback().hwConnected);
    }

    AudioWindow window;
    std::unique_ptr<Player> realPlayer;
};

TEST_F(DiagnosticaWindowTest, OpensNotModalWithTheDesignTextsAndNothingToSendWhileDisconnected) {
    ASSERT_NE(diagnostica(), nullptr);
    EXPECT_FALSE(diagnostica()->isVisible());

    openByButton();

    EXPECT_TRUE(diagnostica()->isVisible());
    EXPECT_FALSE(diagnostica()->isModal());
    // diagOpen in the player's values follows the window being shown and, later, closed.
    EXPECT_TRUE(realPlayer->values().diagOpen);
    EXPECT_EQ(diagnostica()->windowTitle(), QStringLiteral("Diagnostica"));
    EXPECT_EQ(control<QLabel>("Label1")->text(), QStringLiteral("Diagnostica"));
    EXPECT_EQ(control<QLabel>("Stato")->text(), QStringLiteral("Stato della porta: SCOLLEGATA"));
    EXPECT_EQ(control<QLabel>("Lpth")->text(), QStringLiteral("Path Audio: /audio/loop/"));
    EXPECT_EQ(control<QPushButton>("Invio")->text(), QStringLiteral("Invia Dato"));
    EXPECT_EQ(control<QPushButton>("Tutti")->text(), QStringLiteral("Test "));
    EXPECT_FALSE(control<QPushButton>("Invio")->isEnabled());
    EXPECT_FALSE(control<QPushButton>("Tutti")->isEnabled());
    EXPECT_EQ(control<QLineEdit>("Text1")->text(), QStringLiteral("0"));
    EXPECT_EQ(control<QLabel>("Label2")->text(), QStringLiteral("Ok"));
    const char* const checks[] = {"Check1", "Check2", "Check3", "Check4", "Check5", "Check6"};
    const char* const texts[] = {"Off Line", "Selected",  "Paper Empty",
                                 "Busy",     "Power Off", "Connect"};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(control<QCheckBox>(checks[i])->text(), QString::fromLatin1(texts[i]));
    }
    EXPECT_EQ(control<QLabel>("Ltit")->text(), QStringLiteral("Tit:"));
    EXPECT_EQ(control<QLabel>("Lcpt")->text(), QStringLiteral("Capotasto:"));
    EXPECT_EQ(control<QLabel>("LedCn")->palette().color(QPalette::Window),
              QColor(0x00, 0x40, 0x00));

    // Connected later while the window stays open: still disabled.
    connectInterface();
    // Invio keeps the state it got when the window opened; connecting afterwards does not enable
    // it.
    EXPECT_FALSE(control<QPushButton>("Invio")->isEnabled());
    // The main window keeps working meanwhile.
    window.action(QStringLiteral("MenuDiag"))->trigger();
    // The window is not modal, so MenuDiag still fires from the main window, and it leaves the
    // open window showing.
    EXPECT_TRUE(diagnostica()->isVisible());
}

TEST_F(DiagnosticaWindowTest, SendsTypedBytesAndTestsTheLedsWhileHeld) {
    connectInterface();
    window.action(QStringLiteral("MenuDiag"))->trigger();
    ASSERT_TRUE(control<QPushButton>("Invio")->isEnabled());
    EXPECT_EQ(control<QLabel>("Stato")->text(), QStringLiteral("Stato della porta: COLLEGATA"));
    // Writes made while connecting are counted out, so only what Invio sends is compared.
    const qsizetype before = port.writes().size();

    control<QLineEdit>("Text1")->setText(QStringLiteral("6"));
    control<QPushButton>("Invio")->click();
    EXPECT_EQ(port.writes().mid(before), QList<int>{6});
    EXPECT_EQ(control<QLabel>("Label2")->text(), QStringLiteral("OK"));

    // Text that is not a number sends nothing, leaving the earlier single write as the only one.
    control<QLineEdit>("Text1")->setText(QStringLiteral("sei"));
    control<QPushButton>("Invio")->click();
    EXPECT_EQ(port.writes().mid(before), QList<int>{6});
    EXPECT_EQ(control<QLabel>("Label2")->text(), QStringLiteral("Numero non valido"));

    auto* tutti = control<QPushButton>("Tutti");
    // Holding is imitated by setting the button down and emitting pressed and released by hand, so
    // no clicked signal comes between them.
    tutti->setDown(true);
    emit tutti->pressed();
    EXPECT_EQ(port.lastWrite(), 15);
    EXPECT_EQ(control<QLabel>("Led3")->palette().color(QPalette::Window), QColor(0xFF, 0xC0, 0x80));
    tutti->setDown(false);
    emit tutti->released();
    EXPECT_EQ(port.lastWrite(), 8);
    EXPECT_EQ(control<QLabel>("Led1")->palette().color(QPalette::Window), QColor(0x80, 0, 0));
}

TEST_F(DiagnosticaWindowTest, EsciAndTheCloseBoxBothCloseAndRewriteTheLeds) {
    connectInterface();
    openByButton();
    control<QLineEdit>("Text1")->setText(QStringLiteral("3"));
    control<QPushButton>("Invio")->click();
    ASSERT_EQ(port.lastWrite(), 3);

    control<QPushButton>("Esci")->click();
    EXPECT_FALSE(diagnostica()->isVisible());
    EXPECT_FALSE(realPlayer->values().diagOpen);
    // Closing by Esci writes the same value the Tutti release wrote, after the 3 sent just before.
    EXPECT_EQ(port.lastWrite(), 8);

    openByButton();
    // The box shows 0 again after the earlier 3, so reopening reloads the window's fields.
    EXPECT_EQ(control<QLineEdit>("Text1")->text(), QStringLiteral("0"));  // loaded anew
    // close() stands for the title-bar close box and must clear diagOpen just as Esci did.
    diagnostica()->close();
    EXPECT_FALSE(diagnostica()->isVisible());
    EXPECT_FALSE(realPlayer->values().diagOpen);
}

TEST_F(DiagnosticaWindowTest, APedalChangeWhileOpenIsLogged) {
    connectInterface();
    openByButton();

    port.setStatus(port_status::kPresent | port_status::kPedal1);
    // The status now adds kPedal1; advancing virtual time gives the player's timers the chance to
    // read it before the checks.
    time.advance(40);

    EXPECT_TRUE(control<QCheckBox>("Check2")->isChecked());
    EXPECT_TRUE(control<QCheckBox>("Check4")->isChecked());
    EXPECT_FALSE(control<QCheckBox>("Check1")->isChecked());
    EXPECT_TRUE(control<QPlainTextEdit>("Ritardi")->toPlainText().contains(
        QStringLiteral("Fine routine = ")));
}

// The closing question on the real message box: Enter takes the default answer, No, and the
// program goes on with the polling running again.
TEST_F(DiagnosticaWindowTest, EnterAnswersNoToTheClosingQuestion) {
    QtUserDialogs realDialogs;
    // The same fake devices as the fixture except the dialogs, which are the real Qt ones so an
    // actual QMessageBox opens.
    PlayerDevices realDevices{timers,       clock,        diskFiles, realDialogs, launcher, port,
                              mediaPlayer1, mediaPlayer2, volume1,   loop,        clickTone, audioOutput};
    // A window and player of their own, so the fixture's player is not the one asked to end.
    AudioWindow other;
    Player asking(realDevices, PlayerFolders{programFolder(), {}, {}, {}}, settingsFile, other);
    other.attach(asking);
    ASSERT_EQ(asking.load(), Player::Start::Ready);

    QString title;
    QString text;
    bool answered = false;
    // unload blocks inside the message box's own event loop, so the answer is queued beforehand
    // and runs once that loop turns over.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        title = box->windowTitle();
        text = box->text();
        EXPECT_EQ(box->defaultButton(), box->button(QMessageBox::No));
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        // Enter goes to the focused widget when there is one, as a real key press would, otherwise
        // to the box.
        QApplication::sendEvent(box->focusWidget() != nullptr ? box->focusWidget() : box, &enter);
        answered = true;
    });
    const bool ends = asking.unload();

    EXPECT_TRUE(answered);
    // No keeps the program running, so unload reports that it does not end.
    EXPECT_FALSE(ends);
    EXPECT_EQ(title, QStringLiteral("Uscita da Sorvanta"));
    EXPECT_EQ(text, QStringLiteral(" Sei sicuro di voler terminare il programma? "));
    // The first high-resolution timer must be running again after the refusal.
    EXPECT_TRUE(asking.timers().hiResTimer1->isEnabled());
}

}  // namespace
}  // namespace vandrelo
