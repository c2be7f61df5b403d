#include "editor/editing/frm_archivio.h"
#include "tests/support/qt_printers.h"
#include "tests/windows/dead_commands.h"

#include <QTest>

#include <gtest/gtest.h>

namespace vandrelo {
namespace {

// The editor's main window answers its commands through procedures it does not have yet: the
// commands listed here are the ones still waiting for theirs. A command added without a
// procedure fails here, and one given its procedure must leave the list.
TEST(EditorWindowCommands, EveryCommandIsAnsweredOrKnownToWaitForItsProcedure) {
    FrmArchivio window;
    QStringList waiting{
        // menu Archivio
        "mnNuovo", "Apri", "Importax", "Salva", "SalvaNome", "mncomprimi", "mnsorvanta", "mnesci",
        // menu Brani
        "Nuovo", "mnimporta", "elimina", "scalette",
        // buttons
        "Importa", "cmdConferma", "CmdNew", "CmdDel", "Esci"};
    waiting.sort();
    EXPECT_EQ(testing::deadCommands(&window), waiting);
}

// The logo is the one command the window answers itself: it asks for the About window.
TEST(EditorWindowCommands, TheLogoAsksForTheAboutWindow) {
    FrmArchivio window;
    int asked = 0;
    QObject::connect(&window, &FrmArchivio::aboutRequested, [&asked] { ++asked; });
    auto* logo = window.findChild<ClickableLabel*>(QStringLiteral("Picture1"));
    ASSERT_NE(logo, nullptr);
    QTest::mouseClick(logo, Qt::LeftButton);
    EXPECT_EQ(asked, 1);
}

}  // namespace
}  // namespace vandrelo
