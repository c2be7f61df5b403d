/*
 * Tests the settings window the way the user reaches it, from the real main window's MenuConf
 * action, over a player built on fake devices with a default settings file. The fixture builds the
 * player and window, and each test opens the dialog through the menu. The tests cover the design
 * captions, the folder chooser that stays hidden until a path label is clicked, saving from the
 * close box, and click output and level that take effect only on Esci or Applica. A final check
 * confirms that no shown control overlaps another.
 */
#include "settings/ui/impspath_window.h"
#include "common/ui/clickable_label.h"
#include "player/shell/audio_window.h"
#include "settings/settings_codec.h"
#include "settings/side_file.h"
#include "tests/player/player_fixture.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTreeView>

#include <gtest/gtest.h>

namespace vandrelo {
namespace {

// The real main window and settings window over a player on fake devices.
class SettingsWindow : public testing::PlayerFixture {
protected:
    // The default settings are written before the Player is constructed because load() reads the
    // file. The inner call is qualified because the fixture's own writeSettings member hides the
    // namespace function inside the class. The window is attached before load(), and any result
    // other than Ready stops the test.
    void SetUp() override {
        PlayerFixture::SetUp();
        SettingsRecord defaults;
        writeSettings(vandrelo::writeSettings(defaults));
        realPlayer = std::make_unique<Player>(devices, PlayerFolders{programFolder(), {}, {}, {}},
                                              settingsFile, window);
        window.attach(*realPlayer);
        ASSERT_EQ(realPlayer->load(), Player::Start::Ready);
    }

    // Triggers the menu action as a user would, then returns the settings window the main window
    // keeps; the first test asserts that it is not null.
    ImpspathWindow* open() {
        window.action(QStringLiteral("MenuConf"))->trigger();
        return window.settingsWindow();
    }

    // Members are destroyed in reverse order, so realPlayer goes before the window it was given at
    // construction.
    AudioWindow window;
    std::unique_ptr<Player> realPlayer;
};

TEST_F(SettingsWindow, OpensWithTheChooserHiddenAndTheDesignCaptions) {
    ImpspathWindow* dialog = open();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Configurazione Corvessa"));
    EXPECT_FALSE(dialog->findChild<QTreeView*>(QStringLiteral("Dir1"))->isVisible());
    EXPECT_FALSE(dialog->findChild<QPushButton*>(QStringLiteral("Conferma"))->isEnabled());
    EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("Mp3(3)"))->text(),
              QStringLiteral("MP3 (3): "));
    EXPECT_EQ(dialog->findChild<QPushButton*>(QStringLiteral("Esci"))->toolTip(),
              QStringLiteral("Esce dalla impostazione delle Path."));
}

TEST_F(SettingsWindow, ClickingAPathLabelShowsTheChooserAndBoldsTheLabel) {
    ImpspathWindow* dialog = open();
    auto* label = dialog->findChild<ClickableLabel*>(QStringLiteral("Mp3(4)"));
    emit label->clicked();
    EXPECT_TRUE(dialog->findChild<QTreeView*>(QStringLiteral("Dir1"))->isVisible());
    EXPECT_TRUE(dialog->findChild<QPushButton*>(QStringLiteral("Vuoto"))->isEnabled());
    EXPECT_TRUE(label->font().bold());
}

// The file is deleted before each close, so finding it again proves the close box saved. Over
// three rounds, the main window's combo stays at seven entries and does not grow with each save.
TEST_F(SettingsWindow, TheCloseBoxSavesAsSalvaEEsciAndTheViewListStaysSeven) {
    for (int round = 0; round < 3; ++round) {
        ImpspathWindow* dialog = open();
        QFile::remove(settingsFile.path());
        dialog->close();  // as the window's close box does
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_TRUE(settingsFile.exists()) << round;
        EXPECT_EQ(window.findChild<QComboBox*>(QStringLiteral("CmbScalette"))->count(), 7);
        EXPECT_EQ(window.findChild<QComboBox*>(QStringLiteral("CmbScalette"))->currentText(),
                  QStringLiteral(" Alfabetica Tit [F8]"));
    }
}

// Sends press and release straight to the widget through sendEvent, so the keys act synchronously
// and need neither focus nor an active window.
void press(QWidget* control, Qt::Key key, int times = 1) {
    for (int i = 0; i < times; ++i) {
        QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(control, &down);
        QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier);
        QApplication::sendEvent(control, &up);
    }
}

// Output and level are set before opening, so the values shown are the ones read when the window
// opens.
TEST_F(SettingsWindow, TheClickControlsShowTheOutputInForce) {
    audioOutput.setClickOutput(QStringLiteral("nessuna"));
    audioOutput.setClickLevel(25);
    ImpspathWindow* dialog = open();
    auto* output = dialog->findChild<QComboBox*>(QStringLiteral("UscitaClick"));
    auto* level = dialog->findChild<QSlider*>(QStringLiteral("LivelloClick"));
    ASSERT_NE(output, nullptr);
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(output->count(), 2);
    EXPECT_EQ(output->itemText(0), QStringLiteral("Uscita dei brani"));
    EXPECT_EQ(output->currentText(), QStringLiteral("nessuna"));
    EXPECT_EQ(level->value(), 25);
    EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("LabelLivelloClickValore"))->text(),
              QStringLiteral("25"));
    EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("LabelUscitaClick"))->text(),
              QStringLiteral("Uscita click:"));
    EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("LabelLivelloClick"))->text(),
              QStringLiteral("Livello click:"));
    EXPECT_EQ(output->parent()->objectName(), QStringLiteral("Frame2")) << "with the metronome";
}

// The slider numbers imply a page step of 10 (six pages take 100 to 40) and a single step of 1
// (two Left presses take 40 to 38).
TEST_F(SettingsWindow, TheChosenClickOutputAndLevelActWhenSavedAndAreRemembered) {
    ImpspathWindow* dialog = open();
    auto* output = dialog->findChild<QComboBox*>(QStringLiteral("UscitaClick"));
    auto* level = dialog->findChild<QSlider*>(QStringLiteral("LivelloClick"));
    press(output, Qt::Key_Down);        // the next entry, "nessuna"
    press(level, Qt::Key_PageDown, 6);  // 100 → 40
    press(level, Qt::Key_Left, 2);      // → 38
    EXPECT_EQ(output->currentText(), QStringLiteral("nessuna"));
    EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("LabelLivelloClickValore"))->text(),
              QStringLiteral("38"));
    EXPECT_EQ(audioOutput.clickOutput(), QStringLiteral("Uscita dei brani")) << "not yet saved";
    EXPECT_EQ(audioOutput.clickLevel(), 100);

    // Esci both applies the values to the audio output and writes them to the station file.
    dialog->findChild<QPushButton*>(QStringLiteral("Esci"))->click();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(audioOutput.clickOutput(), QStringLiteral("nessuna"));
    EXPECT_EQ(audioOutput.clickLevel(), 38);
    const SideFile station = stationFile(configFolder());
    EXPECT_EQ(station.value(station_key::kClickOutput), QStringLiteral("nessuna"));
    EXPECT_EQ(station.value(station_key::kClickLevel), QStringLiteral("38"));
}

TEST_F(SettingsWindow, ApplicaGivesTheClickLevelWithoutClosing) {
    ImpspathWindow* dialog = open();
    // Home puts the slider at its minimum, 0, and Applica hands that level over while the dialog
    // stays open.
    press(dialog->findChild<QSlider*>(QStringLiteral("LivelloClick")), Qt::Key_Home);
    dialog->findChild<QPushButton*>(QStringLiteral("Applica"))->click();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(audioOutput.clickLevel(), 0);
}

// Every control lies inside its frame and beside, never over, the others that are shown (the
// folder chooser appears only in place of the two empty boxes, hidden at the start).
TEST_F(SettingsWindow, NoControlOverlapsAnother) {
    ImpspathWindow* dialog = open();
    // The dialog and each of its group boxes act as parents. Each is checked only against its
    // direct named children, so a frame's contents are compared within that frame.
    QList<QWidget*> parents{dialog};
    for (QGroupBox* frame : dialog->findChildren<QGroupBox*>()) {
        parents << frame;
    }
    for (QWidget* parent : parents) {
        QList<QWidget*> shown;
        for (QWidget* child : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (!child->isHidden() && !child->objectName().isEmpty()) {
                shown << child;
            }
        }
        // Geometries are in the parent's coordinates, which is why they are compared with the
        // parent's own rect. Starting j at i + 1 tests each pair once.
        for (qsizetype i = 0; i < shown.size(); ++i) {
            EXPECT_TRUE(parent->rect().contains(shown[i]->geometry()))
                << shown[i]->objectName().toStdString() << " outside "
                << parent->objectName().toStdString();
            for (qsizetype j = i + 1; j < shown.size(); ++j) {
                EXPECT_FALSE(shown[i]->geometry().intersects(shown[j]->geometry()))
                    << shown[i]->objectName().toStdString() << " over "
                    << shown[j]->objectName().toStdString();
            }
        }
    }
}

}  // namespace
}  // namespace vandrelo
