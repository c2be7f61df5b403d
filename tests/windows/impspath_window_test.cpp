#include "settings/ui/impspath_window.h"
#include "common/ui/clickable_label.h"
#include "player/shell/audio_window.h"
#include "settings/settings_codec.h"
#include "tests/player/player_fixture.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTreeView>

#include <gtest/gtest.h>

namespace vandrelo {
namespace {

// The real main window and settings window over a player on fake devices.
class SettingsWindow : public testing::PlayerFixture {
protected:
    void SetUp() override {
        PlayerFixture::SetUp();
        SettingsRecord defaults;
        writeSettings(vandrelo::writeSettings(defaults));
        realPlayer = std::make_unique<Player>(devices, PlayerFolders{programFolder(), {}, {}, {}},
                                              settingsFile, window);
        window.attach(*realPlayer);
        ASSERT_EQ(realPlayer->load(), Player::Start::Ready);
    }

    ImpspathWindow* open() {
        window.action(QStringLiteral("MenuConf"))->trigger();
        return window.settingsWindow();
    }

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

}  // namespace
}  // namespace vandrelo
