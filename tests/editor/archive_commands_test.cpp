// The archive commands' paths (cancel, No, Yes, overwrite, a drop of mixed files, a name in
// capitals, compaction before any save), each checked on the files on disk.

#include "tests/editor/archive_commands_fixture.h"

#include <QFile>

#include <unistd.h>

#include <gtest/gtest.h>

namespace vandrelo {
namespace {

using testing::ArchiveCommandsFixture;
using testing::TempFolder;

// The box mnNuovo must show before it touches anything. ASSERT_EQ compares whole MessageRequest
// values, so every field here, including the trailing number, has to match what ArchiveCommands
// builds.
const MessageRequest kNewQuestion{QStringLiteral(" Vuoi iniziare un nuovo progetto? "),
                                  QStringLiteral("Nuovo Archivio"), MessageIcon::Exclamation,
                                  MessageButtons::YesNo, 1};
// Asked by salvaNome only when the chosen file already exists. A new name is written without it.
const MessageRequest kOverwriteQuestion{
    QStringLiteral(" Esiste un Archivio con questo nome. Vuoi sovrascriverlo? "),
    QStringLiteral("Salva Archivio"), MessageIcon::Exclamation, MessageButtons::YesNo, 1};
// Shown by mncomprimi while no archive file has been named yet. It is Critical, with a lone Ok, so
// there is no choice to script.
const MessageRequest kNeverSaved{
    QStringLiteral(" L'archivio non può essere compattato, prima deve essere salvato. "),
    QStringLiteral(" Avviso"), MessageIcon::Critical, MessageButtons::Ok, 0};

// Adds the common starting point of most paths: an opened archive plus one edit that exists only
// in the working copy.
class ArchiveCommandPaths : public ArchiveCommandsFixture {
protected:
    // "Apri" on an archive of two songs, then one more song typed in.
    QString openConcertoAndAddASong() {
        // Afterwards archiveFile is concerto, the working copy and the list hold three titles, and
        // concerto.vdr on disk still holds only two.
        const QString concerto = makeArchive(QStringLiteral("concerto.vdr"), {"Azzurro", "Roma"});
        dialogs.chooseFileNext(concerto);
        commands->apri();
        addSong(QStringLiteral("Volare"));
        // Apri consumed a file dialog and recorded two steps. Clearing both means the checks that
        // follow see only what the command under test did.
        dialogs.clear();
        steps.calls.clear();
        return concerto;
    }
};

// --- Nuovo ---

TEST_F(ArchiveCommandPaths, NuovoAnsweredNoOrClosedLeavesTheArchiveOpen) {
    // One pass answers No. The other queues no answer, as when the box is closed. Each pass
    // reopens concerto first, so a pass never inherits the previous one's state.
    for (const std::optional<MessageAnswer> answer :
         {std::optional(MessageAnswer::No), std::optional<MessageAnswer>()}) {
        const QString concerto = openConcertoAndAddASong();
        if (answer) {
            dialogs.answerNext(*answer);
        }
        commands->mnNuovo();
        // ASSERT stops the pass if a different or an extra box appeared, since the checks below
        // would then be meaningless.
        ASSERT_EQ(dialogs.messages(), QList<MessageRequest>{kNewQuestion});
        EXPECT_EQ(listTitles(), (QStringList{"Azzurro", "Roma", "Volare"}));
        // The song added after Apri is still on disk in the working copy, so declining Nuovo
        // discards nothing.
        EXPECT_EQ(titlesIn(workingCopy->path()), (QStringList{"Azzurro", "Roma", "Volare"}));
        EXPECT_EQ(state.archiveFile, concerto);
        // With no step called, both labels keep the values they had.
        EXPECT_TRUE(steps.calls.isEmpty());
    }
}

TEST_F(ArchiveCommandPaths, NuovoAnsweredYesEmptiesTheWorkingCopyAndBeginsASong) {
    const QString concerto = openConcertoAndAddASong();
    // A snapshot of the user's archive, to prove that Nuovo resets only the working copy and never
    // writes the opened file.
    const QByteArray userFileBefore = TempFolder::read(concerto);
    dialogs.answerNext(MessageAnswer::Yes);
    commands->mnNuovo();
    EXPECT_TRUE(listTitles().isEmpty());
    EXPECT_TRUE(titlesIn(workingCopy->path()).isEmpty());
    EXPECT_EQ(state.archiveFile, QString());
    // There are two spaces because RecordingSteps appends signedNumberText of the count to
    // "Canzoni: ". For 0, that text is " 0".
    EXPECT_EQ(steps.countLabel, QStringLiteral("Canzoni:  0"));
    EXPECT_EQ(steps.fileLabel, QStringLiteral("File Archivio: "));
    // The new song is begun only after both labels were refreshed on the emptied list.
    EXPECT_EQ(steps.calls, (QStringList{"showSongCount", "showArchiveName", "beginNewSong"}));
    EXPECT_TRUE(state.newSongPending);
    EXPECT_EQ(TempFolder::read(concerto), userFileBefore);
    // Only the Nuovo question was shown, with no error box after it.
    EXPECT_EQ(dialogs.messages().size(), 1);
}

// --- Apri ---

TEST_F(ArchiveCommandPaths, ApriOffersArchivesInAnyLetterCaseAndTheOlderOnes) {
    // Nothing is queued, so the dialog is cancelled. Only the request it received is checked.
    commands->apri();
    ASSERT_EQ(dialogs.fileDialogs().size(), 1);
    const FileDialogRequest& request = dialogs.fileDialogs().front();
    EXPECT_EQ(request.defaultSuffix, QStringLiteral("vdr"));
    // The bracket patterns match the suffix in any letter case. The second pair, after the
    // separating bar, also offers .mdb files of the older format.
    EXPECT_EQ(request.filter, QStringLiteral("Music Vandrelo (*.[vV][dD][rR])|*.[vV][dD][rR]|"
                                             "Archivi precedenti (*.[mM][dD][bB])|*.[mM][dD][bB]"));
}

// An empty string stands for a cancelled dialog. The other entry is a path to a file that was
// never created. Both must leave everything as it was, without even a message.
TEST_F(ArchiveCommandPaths, ApriCancelledOrOnAMissingFileChangesNothing) {
    for (const QString& chosen : {QString(), userFile(QStringLiteral("manca.vdr"))}) {
        const QString concerto = openConcertoAndAddASong();
        // The working copy is compared byte for byte, so even a rewrite with the same titles would
        // be caught.
        const QByteArray workingBefore = TempFolder::read(workingCopy->path());
        dialogs.chooseFileNext(chosen);
        commands->apri();
        EXPECT_EQ(listTitles(), (QStringList{"Azzurro", "Roma", "Volare"})) << chosen.toStdString();
        EXPECT_EQ(TempFolder::read(workingCopy->path()), workingBefore) << chosen.toStdString();
        EXPECT_EQ(state.archiveFile, concerto);
        EXPECT_EQ(steps.fileLabel, QStringLiteral("File Archivio: concerto.vdr"));
        EXPECT_TRUE(steps.calls.isEmpty());
        EXPECT_TRUE(dialogs.messages().isEmpty());
    }
}

// Prima exists only in the working copy and must disappear once SERATA.VDR replaces it.
TEST_F(ArchiveCommandPaths, ApriReplacesTheWorkingCopyAndNeverWritesTheUsersFile) {
    addSong(QStringLiteral("Prima"));
    const QString serata =
        makeArchive(QStringLiteral("SERATA.VDR"), {"Caruso", "Azzurro", "Volare"});
    const QByteArray before = TempFolder::read(serata);
    dialogs.chooseFileNext(serata);
    commands->apri();
    // The titles were inserted as Caruso, Azzurro, Volare and come back sorted through the
    // ListaTitoli record source.
    EXPECT_EQ(listTitles(), (QStringList{"Azzurro", "Caruso", "Volare"}));
    EXPECT_EQ(titlesIn(workingCopy->path()), (QStringList{"Azzurro", "Caruso", "Volare"}));
    EXPECT_EQ(state.archiveFile, serata);
    // Three songs, so the count text is " 3" after the label's own space.
    EXPECT_EQ(steps.countLabel, QStringLiteral("Canzoni:  3"));
    EXPECT_EQ(steps.fileLabel, QStringLiteral("File Archivio: SERATA.VDR"));
    EXPECT_EQ(steps.calls, (QStringList{"showSongCount", "showArchiveName"}));
    // This song goes into the working copy. The bytes of SERATA.VDR below prove the opened file is
    // only read, and DatSongs stays on the working copy.
    addSong(QStringLiteral("Roma"));
    EXPECT_EQ(TempFolder::read(serata), before);
    EXPECT_EQ(datSongs.database(), workingCopy->path());
}

// --- Drop ---

TEST_F(ArchiveCommandPaths, DropOffersACopyOnlyForListsOfFiles) {
    // The flag says whether the drag carries a list of files. Only then is a copy offered.
    EXPECT_TRUE(ArchiveCommands::acceptsDrag(true));
    EXPECT_FALSE(ArchiveCommands::acceptsDrag(false));
}

TEST_F(ArchiveCommandPaths, DropTakesFilesWhoseNameEndsInVdrInAnyCaseThatExist) {
    struct Case {
        const char* name;
        bool create;
        bool opened;
    };
    // "seratavdr" opens while "serata.vd" and "serata.vdr.bak" do not, so the test is on the name
    // ending in the three letters in any case, not on a dotted extension. "manca.vdr" is never
    // created and must be skipped.
    const Case cases[] = {
        {"serata.vdr", true, true},  {"SERATA.VDR", true, true},  {"Serata.Vdr", true, true},
        {"seratavdr", true, true},   {"serata.txt", true, false}, {"serata.vdr.bak", true, false},
        {"manca.vdr", false, false}, {"serata.vd", true, false},
    };
    for (const Case& c : cases) {
        const QString name = QString::fromLatin1(c.name);
        // The folder is emptied for every case, so each one sees only its own file and never one
        // left by the case before.
        QDir(user).removeRecursively();
        QDir().mkpath(user);
        const QString path = userFile(name);
        if (c.create) {
            makeArchive(name, {"Caruso"});
        }
        // Clearing archiveFile lets a case that must not open be told apart from the previous
        // case's opened file.
        state.archiveFile.clear();
        steps.calls.clear();
        commands->drop({path});
        EXPECT_EQ(state.archiveFile, c.opened ? path : QString()) << c.name;
        EXPECT_EQ(listTitles(), c.opened ? QStringList{"Caruso"} : QStringList{}) << c.name;
        // aggiornaDBG closes every drop, whether or not anything was opened.
        EXPECT_EQ(steps.calls.last(), QStringLiteral("aggiornaDBG")) << c.name;
        EXPECT_TRUE(dialogs.messages().isEmpty()) << c.name;
        // Yes to Nuovo empties the working copy again. Otherwise a later case that opens nothing
        // would still list Caruso.
        if (c.opened) {  // back to an empty working copy for the next case
            dialogs.answerNext(MessageAnswer::Yes);
            commands->mnNuovo();
            dialogs.clear();
        }
    }
}

TEST_F(ArchiveCommandPaths, ADropOfMixedFilesOpensEachArchiveInTurnAndKeepsTheLast) {
    // A text file and a folder whose name ends in .vdr are both skipped. The folder shows that
    // only existing regular files count.
    const QString textFile = root.write(QStringLiteral("note.txt"), "testo");
    QDir().mkpath(root.file(QStringLiteral("cartella.vdr")));
    const QString first = makeArchive(QStringLiteral("prima.vdr"), {"Azzurro"});
    const QString second = makeArchive(QStringLiteral("SECONDA.VDR"), {"Caruso", "Roma"});
    // The order is text, first archive, missing file, second archive, folder, so the last one
    // opened is SECONDA.VDR.
    commands->drop({textFile, first, userFile(QStringLiteral("manca.vdr")), second,
                    root.file(QStringLiteral("cartella.vdr"))});
    EXPECT_EQ(state.archiveFile, second);
    EXPECT_EQ(listTitles(), (QStringList{"Caruso", "Roma"}));
    EXPECT_EQ(titlesIn(workingCopy->path()), (QStringList{"Caruso", "Roma"}));
    EXPECT_EQ(steps.fileLabel, QStringLiteral("File Archivio: SECONDA.VDR"));
    EXPECT_EQ(steps.countLabel, QStringLiteral("Canzoni:  2"));
    // Each of the two opened archives refreshes the count and the name, then one aggiornaDBG ends
    // the drop, giving five calls.
    EXPECT_EQ(steps.calls, (QStringList{"showSongCount", "showArchiveName", "showSongCount",
                                        "showArchiveName", "aggiornaDBG"}));
    EXPECT_TRUE(dialogs.messages().isEmpty());
    // The dropped text file is never written.
    EXPECT_EQ(TempFolder::read(textFile), QByteArray("testo"));
}

// --- Salva, Salva con nome ---

TEST_F(ArchiveCommandPaths, SalvaRightAfterStartAsksForANameAndNothingIsSavedWhenCancelled) {
    addSong(QStringLiteral("Volare"));
    // No archive has been named yet, so salva asks for a name. Nothing is queued, so the dialog is
    // cancelled.
    commands->salva();
    ASSERT_EQ(dialogs.fileDialogs().size(), 1);
    EXPECT_EQ(dialogs.fileDialogs().front().defaultSuffix, QStringLiteral("vdr"));
    // Saving offers only the .vdr pair, unlike Apri's filter, which also lists older archives.
    EXPECT_EQ(dialogs.fileDialogs().front().filter,
              QStringLiteral("Music Vandrelo (*.[vV][dD][rR])|*.[vV][dD][rR]"));
    EXPECT_EQ(state.archiveFile, QString());
    // A cancelled save leaves no file at all in the user's folder, not even a temporary one.
    EXPECT_EQ(QDir(user).entryList(QDir::Files), QStringList());
    EXPECT_TRUE(steps.calls.isEmpty());
}

TEST_F(ArchiveCommandPaths, SalvaRightAfterStartWritesTheWorkingCopyUnderTheNameGiven) {
    addSong(QStringLiteral("Volare"));
    addSong(QStringLiteral("Caruso"));
    // The name contains a space and has to work as given.
    const QString target = userFile(QStringLiteral("nuova serata.vdr"));
    dialogs.chooseFileNext(target);
    commands->salva();
    EXPECT_TRUE(dialogs.messages().isEmpty());  // no question for a new file
    // The target file holds both songs, in title order.
    EXPECT_EQ(titlesIn(target), (QStringList{"Caruso", "Volare"}));
    EXPECT_EQ(state.archiveFile, target);
    // saveAsName remembers the target for the next save.
    EXPECT_EQ(commands->saveAsName(), target);
    EXPECT_EQ(steps.fileLabel, QStringLiteral("File Archivio: nuova serata.vdr"));
    EXPECT_EQ(steps.countLabel, QStringLiteral("Canzoni:  2"));
    EXPECT_EQ(listTitles(), (QStringList{"Caruso", "Volare"}));
    // DatSongs stays on the working copy, not on the saved file, so later edits go to the working
    // copy until the next save.
    EXPECT_EQ(datSongs.database(), workingCopy->path());
}

TEST_F(ArchiveCommandPaths, SalvaAfterApriWritesOverTheOpenedFileWithoutAsking) {
    const QString concerto = openConcertoAndAddASong();
    // Another name for the same file: written in place, it would show the new songs too.
    const QString hardLink = userFile(QStringLiteral("copia.vdr"));
    // ::link makes a hard link, a second name for the same file on disk. It returns 0 on success.
    ASSERT_EQ(::link(concerto.toLocal8Bit().constData(), hardLink.toLocal8Bit().constData()), 0);
    commands->salva();
    EXPECT_TRUE(dialogs.fileDialogs().isEmpty());
    EXPECT_TRUE(dialogs.messages().isEmpty());
    // Under its own name, concerto.vdr shows the added song.
    EXPECT_EQ(titlesIn(concerto), (QStringList{"Azzurro", "Roma", "Volare"}));
    // The file was written beside and renamed into place, never rewritten in place.
    EXPECT_EQ(titlesIn(hardLink), (QStringList{"Azzurro", "Roma"}));
    EXPECT_EQ(state.archiveFile, concerto);
    // After salva, both labels are refreshed and nothing else is called.
    EXPECT_EQ(steps.calls, (QStringList{"showSongCount", "showArchiveName"}));
}

TEST_F(ArchiveCommandPaths, SalvaConNomeOnAnExistingFileAsksBeforeWritingOverIt) {
    struct Case {
        std::optional<MessageAnswer> answer;  // none: the box closed with its default button
        bool written;
    };
    // The three answers are No, the box closed without an answer, and Yes. Only Yes writes the
    // chosen file.
    for (const Case& c : {Case{MessageAnswer::No, false}, Case{std::nullopt, false},
                          Case{MessageAnswer::Yes, true}}) {
        // makeArchive removes and rebuilds altro.vdr on each pass, so a Yes in one pass cannot
        // leave the next pass's file already written.
        const QString concerto = openConcertoAndAddASong();
        const QString other = makeArchive(QStringLiteral("altro.vdr"), {"Caruso"});
        const QByteArray before = TempFolder::read(other);
        dialogs.chooseFileNext(other);
        if (c.answer) {
            dialogs.answerNext(*c.answer);
        }
        commands->salvaNome();
        // The overwrite question appears exactly once in every pass, whatever the answer.
        ASSERT_EQ(dialogs.messages(), QList<MessageRequest>{kOverwriteQuestion});
        if (c.written) {
            EXPECT_EQ(titlesIn(other), (QStringList{"Azzurro", "Roma", "Volare"}));
            EXPECT_EQ(state.archiveFile, other);
            EXPECT_EQ(steps.fileLabel, QStringLiteral("File Archivio: altro.vdr"));
        } else {
            EXPECT_EQ(TempFolder::read(other), before);
            EXPECT_EQ(state.archiveFile, concerto);
            EXPECT_EQ(steps.fileLabel, QStringLiteral("File Archivio: concerto.vdr"));
        }
        // Saving under another name never writes the archive that was open, not even when the
        // answer is Yes.
        EXPECT_EQ(titlesIn(concerto), (QStringList{"Azzurro", "Roma"}));
        // The list keeps all three titles in every case.
        EXPECT_EQ(listTitles(), (QStringList{"Azzurro", "Roma", "Volare"}));
    }
}

TEST_F(ArchiveCommandPaths, SalvaConNomeCancelledWritesNothing) {
    const QString concerto = openConcertoAndAddASong();
    const QByteArray before = TempFolder::read(concerto);
    // Nothing is queued, so the name dialog is cancelled.
    commands->salvaNome();
    EXPECT_EQ(dialogs.fileDialogs().size(), 1);
    EXPECT_EQ(state.archiveFile, concerto);
    EXPECT_EQ(TempFolder::read(concerto), before);
    // Only the opened archive is in the folder. No temporary file is left beside it.
    EXPECT_EQ(QDir(user).entryList(QDir::Files), QStringList{"concerto.vdr"});
    EXPECT_TRUE(steps.calls.isEmpty());
}

TEST_F(ArchiveCommandPaths, TheProgramsOwnFilesAreNeverWrittenAsAnArchive) {
    addSong(QStringLiteral("Volare"));
    QStringList targets;
    // These are the program folder's own names: the template, the working copy's name and others
    // that salvaNome must refuse to write.
    for (const char* name :
         {"vuoto.vdr", "nuovo.vdr", "temp.vdr", "compact.vdr", "importa.vdr", "convertito.vdr",
          "nuovo-precedente.vdr"}) {
        targets << programFile(QString::fromLatin1(name));
    }
    // The same files under other names.
    targets << joinPath(user, QStringLiteral("../programma/vuoto.vdr"));
    ASSERT_TRUE(QFile::link(programFile(QStringLiteral("nuovo.vdr")),
                            userFile(QStringLiteral("collegamento.vdr"))));
    targets << userFile(QStringLiteral("collegamento.vdr"));
    for (const QString& target : targets) {
        const std::string name = target.toStdString();
        const QByteArray before = TempFolder::read(target);
        dialogs.clear();
        dialogs.chooseFileNext(target);
        // This answers the overwrite question when the target exists. dialogs.clear above drops
        // any answer a previous target left unused.
        dialogs.answerNext(MessageAnswer::Yes);  // to the overwrite question, when the file exists
        commands->salvaNome();
        ASSERT_FALSE(dialogs.messages().isEmpty()) << name;
        // The last box is the refusal. It names the target as the user gave it.
        EXPECT_EQ(dialogs.messages().last().text,
                  target + QStringLiteral(" è un file di lavoro di Brimolta e non può essere "
                                          "usato come archivio. Salvare con un altro nome."))
            << name;
        EXPECT_EQ(TempFolder::read(target), before) << name;
        // archiveFile stays empty, since nothing was saved.
        EXPECT_EQ(state.archiveFile, QString()) << name;
    }
    EXPECT_EQ(listTitles(), QStringList{"Volare"});
    // The template still matches the template the fixture copied.
    EXPECT_EQ(TempFolder::read(programFile(QStringLiteral("vuoto.vdr"))),
              TempFolder::read(testing::templatePath()));
}

// --- Salva e Compatta ---

TEST_F(ArchiveCommandPaths, CompactionBeforeAnySaveOnlyTellsWhy) {
    addSong(QStringLiteral("Volare"));
    // Compaction needs a file that was saved before, and none has been named yet.
    commands->mncomprimi();
    EXPECT_EQ(dialogs.messages(), QList<MessageRequest>{kNeverSaved});
    // No compacted copy was even started in the program folder.
    EXPECT_FALSE(QFile::exists(programFile(QStringLiteral("compact.vdr"))));
    EXPECT_EQ(QDir(user).entryList(QDir::Files), QStringList());
    EXPECT_TRUE(steps.calls.isEmpty());
    EXPECT_EQ(listTitles(), QStringList{"Volare"});
}

TEST_F(ArchiveCommandPaths, CompactionSavesACompactedCopyOverTheUsersFile) {
    const QString concerto = openConcertoAndAddASong();
    // A stale compacted copy of another archive is replaced.
    makeArchive(QStringLiteral("compact.vdr"), {"Vecchia"}, program);
    commands->mncomprimi();
    EXPECT_TRUE(dialogs.messages().isEmpty());
    // The user's file, the working copy and the compacted copy all hold the same three titles
    // afterwards.
    EXPECT_EQ(titlesIn(concerto), (QStringList{"Azzurro", "Roma", "Volare"}));
    EXPECT_EQ(titlesIn(workingCopy->path()), (QStringList{"Azzurro", "Roma", "Volare"}));
    EXPECT_EQ(titlesIn(programFile(QStringLiteral("compact.vdr"))),
              (QStringList{"Azzurro", "Roma", "Volare"}));
    EXPECT_EQ(listTitles(), (QStringList{"Azzurro", "Roma", "Volare"}));
    EXPECT_EQ(state.archiveFile, concerto);
    EXPECT_EQ(steps.calls, (QStringList{"showSongCount", "showArchiveName"}));
    EXPECT_EQ(steps.countLabel, QStringLiteral("Canzoni:  3"));
    // The list is back on the working copy after the files were swapped.
    EXPECT_EQ(datSongs.database(), workingCopy->path());
}

// --- Sorvanta ---

TEST_F(ArchiveCommandPaths, SorvantaStartsThePlayerBesideTheEditorWhenItIsThere) {
    // There is no sorvanta beside the editor yet, so nothing starts and nothing is said.
    commands->mnsorvanta();
    EXPECT_TRUE(launcher.programs.isEmpty());
    EXPECT_TRUE(dialogs.messages().isEmpty());

    // The player is written into the program folder, which the fixture gave as state.editorFolder.
    const QString player = root.write(QStringLiteral("programma/sorvanta"), "#!");
    commands->mnsorvanta();
    // It is started once, with no arguments.
    EXPECT_EQ(launcher.programs, (QList<FakeLauncher::Start>{{player, {}}}));
    EXPECT_TRUE(dialogs.messages().isEmpty());

    // The launcher now reports failure, and the user is told the path that could not be started.
    launcher.programsStart = false;
    commands->mnsorvanta();
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_EQ(dialogs.messages().front().text,
              QStringLiteral("Impossibile avviare %1.").arg(player));
}

}  // namespace
}  // namespace vandrelo
