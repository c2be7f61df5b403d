/*
 * Checks the test doubles that other tests rely on. ScriptedDialogs gives queued answers first and
 * then the request's default button, and it records every request. FakePort opens only names from
 * its list, keeps the status and data it is given, and logs each call. FakeFiles looks files up
 * and copies them under rules the test switches: case sensitivity, read-only folders and forced
 * copy failures.
 */
#include "components/fakes/fake_files.h"
#include "components/fakes/fake_port.h"
#include "components/fakes/scripted_dialogs.h"
#include "tests/support/qt_printers.h"

#include <gtest/gtest.h>

namespace vandrelo {
namespace {

TEST(ScriptedDialogs, AnswersFromTheScriptThenWithTheDefaultButton) {
    ScriptedDialogs dialogs;
    dialogs.answerNext(MessageAnswer::Yes);
    // The last field is the default button's index; with YesNo, index 1 is No, which the second,
    // unscripted call returns.
    const MessageRequest question{QStringLiteral(" Sei sicuro di voler terminare il programma? "),
                                  QStringLiteral("Uscita da Sorvanta"), MessageIcon::Exclamation,
                                  MessageButtons::YesNo, 1};
    EXPECT_EQ(dialogs.message(question), MessageAnswer::Yes);
    EXPECT_EQ(dialogs.message(question), MessageAnswer::No);  // Enter presses the default
    ASSERT_EQ(dialogs.messages().size(), 2);
    EXPECT_EQ(dialogs.messages().front(), question);
}

TEST(ScriptedDialogs, AnswerOutsideTheButtonSetFallsBackToTheDefault) {
    ScriptedDialogs dialogs;
    // Yes is not among OkCancel, so the scripted answer is dropped and the default at index 0, Ok,
    // comes back.
    dialogs.answerNext(MessageAnswer::Yes);
    EXPECT_EQ(
        dialogs.message({QStringLiteral("x"), {}, MessageIcon::None, MessageButtons::OkCancel, 0}),
        MessageAnswer::Ok);
}

TEST(ScriptedDialogs, UnscriptedFileDialogsAreCancelled) {
    ScriptedDialogs dialogs;
    FileDialogRequest request;
    request.title = QStringLiteral("Apri archivio");
    // With nothing queued, the dialog returns an empty name, as a cancel would. Both calls are
    // recorded, the cancelled one too, so two are counted.
    EXPECT_EQ(dialogs.openFile(request), QString());
    dialogs.chooseFileNext(QStringLiteral("/home/me/rock.vdr"));
    EXPECT_EQ(dialogs.openFile(request), QStringLiteral("/home/me/rock.vdr"));
    EXPECT_EQ(dialogs.fileDialogs().size(), 2);
    // Colour, font and folder dialogs also come back cancelled when nothing is scripted for them.
    EXPECT_FALSE(dialogs.chooseColor(0).has_value());
    EXPECT_FALSE(dialogs.chooseFont({}).has_value());
    EXPECT_EQ(dialogs.chooseFolder(QStringLiteral("Cartella"), QStringLiteral("/")), QString());
}

TEST(FakePort, OpensOnlyListedPortsAndRecordsWrites) {
    CallLog log;
    FakePort port(&log);
    // The list is read by position: index 0 is LPT1:, and the empty entry leaves index 1 with no
    // name.
    port.setPorts({QStringLiteral("LPT1:"), QString(), QStringLiteral("LPT3:")});
    EXPECT_EQ(port.portName(2, 0), QStringLiteral("LPT1:"));
    EXPECT_EQ(port.portName(2, 1), QString());
    // LPT2: is not listed, so open returns 0, but the attempt still appears in the log below.
    EXPECT_EQ(port.open(QStringLiteral("LPT2:"), QString()), 0);
    EXPECT_EQ(port.open(QStringLiteral("LPT3:"), QString()), 1);
    // The status is stored as given, so 128 + 64 reads back as 192 until close, and then reads 0.
    port.setStatus(128 + 64);
    EXPECT_EQ(port.readStatus(), 192);
    EXPECT_EQ(port.writeData(9), 1);
    port.close();
    EXPECT_EQ(port.readStatus(), 0);
    EXPECT_EQ(port.writes(), QList<int>{9});
    EXPECT_EQ(log.entries(),
              (QStringList{"IO1.Open LPT2:", "IO1.Open LPT3:", "IO1.Write 9", "IO1.Close"}));
}

TEST(FakeFiles, CaseInsensitiveVolumeReturnsTheStoredName) {
    FakeFiles files;
    files.addFile(QStringLiteral("/mp3/rock/Song.mp3"));
    EXPECT_EQ(files.lookup(QStringLiteral("/mp3/rock/Song.mp3")), QStringLiteral("Song.mp3"));
    // Lookups are case-sensitive by default, so a name differing only in case is not found.
    EXPECT_EQ(files.lookup(QStringLiteral("/mp3/rock/song.mp3")), QString());
    files.setCaseInsensitive(true);
    EXPECT_EQ(files.lookup(QStringLiteral("/mp3/rock/song.mp3")), QStringLiteral("Song.mp3"));
    // A folder path is found only when the second argument is true; a trailing slash is accepted,
    // and the stored folder name comes back.
    EXPECT_EQ(files.lookup(QStringLiteral("/mp3/rock")), QString());
    EXPECT_EQ(files.lookup(QStringLiteral("/mp3/rock/"), true), QStringLiteral("rock"));
}

TEST(FakeFiles, CopiesFailWhereTheTestSays) {
    FakeFiles files;
    files.addFile(QStringLiteral("/app/vuoto.vdr"), "template");
    files.addFolder(QStringLiteral("/ro"));
    files.setReadOnlyFolder(QStringLiteral("/ro"));
    EXPECT_TRUE(
        files.copyOver(QStringLiteral("/app/vuoto.vdr"), QStringLiteral("/app/sorvanta.vdr")));
    EXPECT_EQ(files.content(QStringLiteral("/app/sorvanta.vdr")), QByteArray("template"));
    // Copies into a read-only folder fail, as do copies from a missing source and copies to a
    // target named in failCopiesTo, even when its folder is writable.
    EXPECT_FALSE(files.copyOver(QStringLiteral("/app/vuoto.vdr"), QStringLiteral("/ro/x.vdr")));
    EXPECT_FALSE(files.copyOver(QStringLiteral("/app/missing.vdr"), QStringLiteral("/app/y.vdr")));
    files.failCopiesTo(QStringLiteral("/app/z.vdr"));
    EXPECT_FALSE(files.copyOver(QStringLiteral("/app/vuoto.vdr"), QStringLiteral("/app/z.vdr")));
    EXPECT_FALSE(files.isWritableFolder(QStringLiteral("/ro")));
    EXPECT_TRUE(files.isWritableFolder(QStringLiteral("/app")));
}

}  // namespace
}  // namespace vandrelo
