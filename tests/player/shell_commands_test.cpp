/*
 * Checks the shell commands that open the help document, the HTML user guide and the editor. Each
 * one runs against fake files, dialogs and a fake desktop launcher. The launcher records what it
 * was asked to open and holds each open until the test answers it. A test chooses which files
 * exist, calls one command, then reads the launcher's recorded documents, addresses or programs
 * and the dialog's recorded messages. Because the desktop can answer after the call returns,
 * several tests answer pending opens later and check that only a negative answer produces a
 * message.
 */
#include "player/shell/shell_commands.h"
#include "player/songlist/key_commands.h"
#include "settings/settings_record.h"
#include "tests/player/player_fixture.h"
#include "tests/support/logic_fixture.h"

#include <gtest/gtest.h>

namespace vandrelo {
namespace {

class ShellCommandsTest : public testing::LogicFixture {
protected:
    void SetUp() override {
        // The help document is looked for in this loop folder, so "/musica/Loop/Sorvanta.wri" is
        // the path each help test either creates or leaves out.
        settings.loopFolder = ProgramValue::text(QStringLiteral("/musica/Loop/"));
        // The same folder is given to ShellCommands below as the program's folder, and the editor
        // test expects the editor to be looked for there.
        files.addFolder(QStringLiteral("/opt/vandrelo/bin"));
    }

    SettingsRecord settings;
    ShellCommands shell{settings, files, dialogs, launcher, QStringLiteral("/opt/vandrelo/bin")};
};

TEST_F(ShellCommandsTest, HelpDocumentOpensWithTheDesktopProgramAsOneArgument) {
    files.addFile(QStringLiteral("/musica/Loop/Sorvanta.wri"));
    // The help is handed to the desktop as a document path rather than run through a named
    // program, so the programs list stays empty.
    shell.istruzionidoc();
    EXPECT_EQ(launcher.documents, QStringList{"/musica/Loop/Sorvanta.wri"});
    EXPECT_TRUE(launcher.programs.isEmpty());
    EXPECT_TRUE(dialogs.messages().isEmpty());
}

TEST_F(ShellCommandsTest, TheDesktopsLaterAnswerThatNoProgramTookTheHelpIsSaid) {
    files.addFile(QStringLiteral("/musica/Loop/Sorvanta.wri"));
    shell.istruzionidoc();
    shell.istruzionidoc();
    // Both calls leave an open waiting for the desktop, and nothing is said before an answer
    // arrives.
    ASSERT_EQ(launcher.pendingOpens(), 2);
    EXPECT_TRUE(dialogs.messages().isEmpty());
    // A positive answer stays silent. Only the negative answer below produces the single WordPad
    // message.
    launcher.answer(true);
    EXPECT_TRUE(dialogs.messages().isEmpty());
    launcher.answer(false);
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_EQ(
        dialogs.messages().at(0),
        (MessageRequest{QStringLiteral("Impossibile trovare il programma WordPad.exe"),
                        QStringLiteral("Vandrelo"), MessageIcon::None, MessageButtons::Ok, 0}));
}

TEST_F(ShellCommandsTest, MissingHelpOrNoProgramForItIsSaid) {
    // With no help file the message names the file and its expected folder, and no document is
    // handed to the desktop.
    shell.istruzionidoc();
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_EQ(
        dialogs.messages().at(0),
        (MessageRequest{
            QStringLiteral("Impossibile trovare il file di help Sorvanta.wri. Il file deve essere "
                           "collocato nella stessa cartella dove si trova il database."),
            QStringLiteral("Vandrelo"), MessageIcon::None, MessageButtons::Ok, 0}));
    EXPECT_TRUE(launcher.documents.isEmpty());

    files.addFile(QStringLiteral("/musica/Loop/Sorvanta.wri"));
    // This time the launcher refuses at once, so the WordPad message appears without any later
    // answer.
    launcher.documentsOpen = false;
    shell.istruzionidoc();
    ASSERT_EQ(dialogs.messages().size(), 2);
    EXPECT_EQ(dialogs.messages().at(1).text,
              QStringLiteral("Impossibile trovare il programma WordPad.exe"));
}

TEST_F(ShellCommandsTest, UserGuideOpensFromTheDataFolderOrItsAbsenceIsSaid) {
    const QString guide = QStringLiteral("/usr/share/vandrelo/html/index.html");
    // Each case sets whether the guide exists under the data folder and whether the desktop
    // accepts addresses. An empty message means no dialog is expected.
    const struct {
        const char* what;
        QString dataFolder;
        bool present;
        bool browser;
        QString message;  // empty: the guide opens
    } cases[] = {
        {"installed", QStringLiteral("/usr/share/vandrelo"), true, true, {}},
        {"missing", QStringLiteral("/usr/share/vandrelo"), false, true,
         QStringLiteral("Impossibile trovare la guida dell'utente %1. La stessa guida si apre con "
                        "il pulsante Help (Sorvanta.wri).")
             .arg(guide)},
        {"no data folder known", QString(), false, true,
         QStringLiteral("Impossibile trovare la guida dell'utente html/index.html. La stessa guida "
                        "si apre con il pulsante Help (Sorvanta.wri).")},
        {"no browser", QStringLiteral("/usr/share/vandrelo"), true, false,
         QStringLiteral("Impossibile aprire la guida dell'utente %1: nessun programma del desktop "
                        "mostra le pagine HTML.")
             .arg(guide)},
    };
    for (const auto& c : cases) {
        // Each case gets fresh fakes so that messages and addresses from one case cannot reach the
        // next.
        FakeFiles caseFiles;
        ScriptedDialogs caseDialogs;
        FakeLauncher caseLauncher;
        caseLauncher.addressesOpen = c.browser;
        if (c.present) {
            caseFiles.addFile(guide);
        }
        ShellCommands caseShell{settings, caseFiles, caseDialogs, caseLauncher, QString()};
        // The guide path is the data folder plus html/index.html. With an empty data folder the
        // message names only the relative html/index.html and nothing is opened.
        caseShell.openUserGuide(c.dataFolder);
        // The desktop answers that a browser took it.
        caseLauncher.answer(true);
        if (c.present) {
            EXPECT_EQ(caseLauncher.addresses,
                      QStringList{QStringLiteral("file:///usr/share/vandrelo/html/index.html")})
                << c.what;
        } else {
            EXPECT_TRUE(caseLauncher.addresses.isEmpty()) << c.what;
        }
        if (c.message.isEmpty()) {
            EXPECT_TRUE(caseDialogs.messages().isEmpty()) << c.what;
        } else {
            ASSERT_EQ(caseDialogs.messages().size(), 1) << c.what;
            EXPECT_EQ(caseDialogs.messages().front(),
                      (MessageRequest{c.message, QStringLiteral("Vandrelo"), MessageIcon::None,
                                      MessageButtons::Ok, 0}))
                << c.what;
        }
    }
}

TEST_F(ShellCommandsTest, TheDesktopsLaterAnswerThatNoBrowserTookTheGuideIsSaid) {
    const QString guide = QStringLiteral("/usr/share/vandrelo/html/index.html");
    files.addFile(guide);
    // With the guide present nothing is said at the call itself. The message waits for the
    // desktop's negative answer.
    shell.openUserGuide(QStringLiteral("/usr/share/vandrelo"));
    EXPECT_TRUE(dialogs.messages().isEmpty());
    launcher.answer(false);
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_EQ(dialogs.messages().at(0).text,
              QStringLiteral("Impossibile aprire la guida dell'utente %1: nessun programma del "
                             "desktop mostra le pagine HTML.")
                  .arg(guide));
}

TEST_F(ShellCommandsTest, EditorStartsFromThePlayersFolderOrNothingHappens) {
    // Without brimolta in the program folder the command neither starts anything nor shows a
    // message.
    shell.launchEditor();
    EXPECT_TRUE(launcher.programs.isEmpty());
    EXPECT_TRUE(dialogs.messages().isEmpty());
    files.addFile(QStringLiteral("/opt/vandrelo/bin/brimolta"));
    shell.launchEditor();
    // The editor is started by its full path with an empty argument list.
    EXPECT_EQ(launcher.programs,
              (QList<FakeLauncher::Start>{{QStringLiteral("/opt/vandrelo/bin/brimolta"), {}}}));
}

class PlayerKeysTest : public testing::PlayerFixture {};

TEST_F(PlayerKeysTest, InsertShowsTheAboutWindow) {
    // keyDown returns false, so Insert is not consumed even though it opens the about window.
    EXPECT_FALSE(player().keys().keyDown(key_code::kInsert, 0));
    EXPECT_EQ(view.aboutWindows, 1);
}

}  // namespace
}  // namespace vandrelo
