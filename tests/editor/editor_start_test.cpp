/*
 * Tests the settings check the editor runs before starting. It asks only whether the settings file
 * exists in the configuration folder. When the file is missing, the check fails and shows one
 * warning; when it is present, the check passes silently.
 */
#include "components/fakes/scripted_dialogs.h"
#include "editor/editing/editor_start.h"
#include "settings/settings_file.h"
#include "tests/support/qt_printers.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

namespace vandrelo {
namespace {

using testing::TempFolder;

TEST(EditorStart, RefusesToRunWithoutTheSettingsFile) {
    TempFolder config;
    ScriptedDialogs dialogs;
    EXPECT_FALSE(editorSettingsCheck(SettingsFile(config.path()), dialogs));
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_EQ(dialogs.messages().front(),
              (MessageRequest{QStringLiteral("Attenzione! Il programma di editing delle scalette richiede una corretta "
                                             "configurazione di Sorvanta, cartelle di lavoro MP3 e Loop Wave!"),
                              QStringLiteral("AVVISO"), MessageIcon::Exclamation, MessageButtons::Ok, 0}));
}

// The contents are never parsed, so even text that is not settings passes the check.
TEST(EditorStart, GoesOnWhateverTheSettingsFileHolds) {
    TempFolder config;
    config.write(QStringLiteral("Sorvanta.ini"), "not even settings");
    ScriptedDialogs dialogs;
    EXPECT_TRUE(editorSettingsCheck(SettingsFile(config.path()), dialogs));
    EXPECT_TRUE(dialogs.messages().isEmpty());
}

}  // namespace
}  // namespace vandrelo
