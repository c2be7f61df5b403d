// The pedal port chosen in the settings dialog when the pedal file cannot be written (its folder
// takes no new files): the choice holds for this run, and the player says once that it will not
// be remembered, not at every character typed in the port box.

#include "tests/support/locked_folder.h"
#include "tests/player/player_fixture.h"

#include <gtest/gtest.h>

namespace vandrelo {
namespace {

class PedalChoiceNotRemembered : public testing::PlayerFixture {
protected:
    void SetUp() override {
        PlayerFixture::SetUp();
        writeSettings(vandrelo::writeSettings(SettingsRecord{}));
        ASSERT_EQ(player().load(), Player::Start::Ready);
        player().settingsDialog().open();
        dialogs.clear();
    }
};

TEST_F(PedalChoiceNotRemembered, SaidOnceAndTheChoiceHoldsForThisRun) {
    const QString pedalFile = QDir(configFolder()).filePath(QStringLiteral("Sorvanta-pedali.txt"));
    {
        testing::LockedFolder locked(configFolder());
        if (!locked.locked()) {
            GTEST_SKIP() << "neither permissions nor the immutable attribute stop writes here";
        }
        player().settingsDialog().portChanged(QStringLiteral("LPT2"));
        player().settingsDialog().portChanged(QStringLiteral("LPT2:"));
    }
    EXPECT_EQ(player().settings().lptPort, QStringLiteral("LPT2:"));
    ASSERT_EQ(dialogs.messages().size(), 1);
    const MessageRequest& said = dialogs.messages().front();
    EXPECT_EQ(said.text, QStringLiteral("Impossibile ricordare la porta dei pedali nel file %1. "
                                        "La porta scelta vale fino alla chiusura del programma.")
                             .arg(pedalFile));
    EXPECT_EQ(said.title, QStringLiteral("Sorvanta: Configurazione"));
    EXPECT_EQ(said.icon, MessageIcon::Exclamation);
    EXPECT_FALSE(QFile::exists(pedalFile));
    // Once the folder takes files again, the next choice is remembered.
    player().settingsDialog().portChanged(QStringLiteral("LPT3:"));
    EXPECT_EQ(player().portChoice().read().port, QStringLiteral("LPT3:"));
    EXPECT_EQ(dialogs.messages().size(), 1);
}

}  // namespace
}  // namespace vandrelo
