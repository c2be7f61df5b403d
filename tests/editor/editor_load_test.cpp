/*
 * Tests how the editor starts up. It copies the empty template from the program folder, or failing
 * that from the installed folder, into a working copy, and it places its working files in the user
 * folder when the template folder cannot be written. Without a settings file or any template, it
 * ends with a message. Before the new working copy replaces last run's, that copy is preserved
 * under kPreviousWorkingCopy unless it holds no songs, and Apri can bring it back. The editor is
 * built only on the first call to editor(), so each test arranges its files before calling
 * started() or load().
 */
#include "archive/working_copy.h"
#include "editor/editing/archive_commands.h"
#include "editor/editing/previous_working_copy.h"
#include "tests/editor/editor_fixture.h"
#include "tests/editor/fake_editor_view.h"

#include <gtest/gtest.h>

namespace vandrelo {
namespace {

using testing::makeArchive;
using testing::songsIn;
using testing::TempFolder;

class EditorLoad : public testing::EditorFixtureOf<testing::FakeEditorView> {};

// A first start with only the fixture's files gives an empty working copy with record source
// ListaTitoli, zero-song captions and no archive name. A new song is already pending, with page 0,
// the loop unticked and the default MP3 tag options.
TEST_F(EditorLoad, StartsOnAnEmptyWorkingCopyMadeFromTheTemplateInTheCurrentFolder) {
    started();
    EXPECT_EQ(editor().state().editorFolder, programFolder());
    EXPECT_EQ(editor().datSongs().database(), workingCopy());
    EXPECT_EQ(editor().datSongs().recordSource(), QStringLiteral("ListaTitoli"));
    EXPECT_TRUE(songsIn(workingCopy(), {"Titoli"}).isEmpty());
    EXPECT_EQ(view.lblBrani, QStringLiteral("Canzoni:  0"));
    EXPECT_EQ(editor().state().songCount, QStringLiteral(" 0"));
    EXPECT_EQ(view.lblFile, QStringLiteral("File Archivio: "));
    EXPECT_TRUE(editor().state().archiveFile.isEmpty());
    // Ready to take a first song.
    EXPECT_TRUE(editor().state().newSongPending);
    EXPECT_EQ(list().editMode(), RecordSet::EditMode::New);
    EXPECT_EQ(view.box(EditBox::Pag), QStringLiteral("0"));
    EXPECT_EQ(view.loop, false);
    EXPECT_EQ(editor().state().mp3ReadTags, 1);
    EXPECT_TRUE(editor().state().mp3NameOrder);
    EXPECT_EQ(editor().state().mp3NameSeparator, QStringLiteral("-"));
    EXPECT_TRUE(dialogs.messages().isEmpty());
    ASSERT_NE(editor().commands(), nullptr);
}

// With no template in the program folder, the installed folder becomes the editor folder, and the
// working copy is made there instead of in the program folder.
TEST_F(EditorLoad, WithoutTheTemplateInTheCurrentFolderTheInstalledOneServes) {
    QFile::remove(QDir(programFolder()).filePath(QStringLiteral("vuoto.vdr")));
    makeArchive(QDir(installedFolder()).filePath(QStringLiteral("vuoto.vdr")));
    started();
    EXPECT_EQ(editor().state().editorFolder, installedFolder());
    const QString working = QDir(installedFolder()).filePath(QStringLiteral("nuovo.vdr"));
    EXPECT_EQ(editor().datSongs().database(), working);
    EXPECT_TRUE(QFileInfo::exists(working));
    EXPECT_FALSE(QFileInfo::exists(workingCopy()));
    EXPECT_EQ(view.lblBrani, QStringLiteral("Canzoni:  0"));
}

// The editor folder stays the program folder, but both the working copy and the kept previous copy
// go to the user data folder because the program folder is marked read-only.
TEST_F(EditorLoad, AReadOnlyTemplateFolderKeepsTheWorkingFilesInTheUserFolder) {
    files.readOnly.insert(programFolder());
    started();
    EXPECT_EQ(editor().state().editorFolder, programFolder());
    const QString working = QDir(folders.userData).filePath(QStringLiteral("nuovo.vdr"));
    EXPECT_EQ(editor().datSongs().database(), working);
    EXPECT_TRUE(QFileInfo::exists(working));
    EXPECT_EQ(editor().previousWorkingCopyPath(),
              QDir(folders.userData).filePath(QStringLiteral("nuovo-precedente.vdr")));
}

// The settings check comes before any copying, so ending here leaves no working copy behind.
TEST_F(EditorLoad, WithoutTheSettingsFileTheEditorWarnsAndEnds) {
    QFile::remove(settingsFile.path());
    EXPECT_EQ(editor().load(), Editor::Start::Ended);
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_EQ(dialogs.messages().front(),
              (MessageRequest{QStringLiteral("Attenzione! Il programma di editing delle scalette "
                                             "richiede una corretta configurazione di Sorvanta, "
                                             "cartelle di lavoro MP3 e Loop Wave!"),
                              QStringLiteral("AVVISO"), MessageIcon::Exclamation,
                              MessageButtons::Ok, 0}));
    EXPECT_FALSE(QFileInfo::exists(workingCopy()));
}

// The critical message names the template file and the installed folder as the place where it
// belongs.
TEST_F(EditorLoad, WithoutAnyTemplateTheEditorSaysWhereItBelongsAndEnds) {
    QFile::remove(QDir(programFolder()).filePath(QStringLiteral("vuoto.vdr")));
    EXPECT_EQ(editor().load(), Editor::Start::Ended);
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_EQ(dialogs.messages().front().text,
              QStringLiteral("ATTENZIONE! Impossibile trovare l'archivio vuoto vuoto.vdr: deve "
                             "stare nella cartella del programma Brimolta oppure in %1.")
                  .arg(installedFolder()));
    EXPECT_EQ(dialogs.messages().front().icon, MessageIcon::Critical);
    EXPECT_FALSE(QFileInfo::exists(workingCopy()));
}

// --- the working copy of the previous run ---

QString keptCopy(const QString& folder) {
    // The path where the previous run's working copy is kept within `folder`.
    return QDir(folder).filePath(kPreviousWorkingCopy);
}

// The two-song working copy replaces the older kept copy completely, and the new working copy
// starts empty. No file named with ".nuova" is left beside the kept copy.
TEST_F(EditorLoad, ThePreviousWorkingCopyIsKeptBeforeTheTemplateReplacesIt) {
    makeArchive(workingCopy(), QStringLiteral("Titoli, Autore"),
                {QStringLiteral("('Azzurro', 'Paolo Conte')"),
                 QStringLiteral("('Volare', 'Domenico Modugno')")});
    makeArchive(keptCopy(programFolder()), QStringLiteral("Titoli"),
                {QStringLiteral("('Una volta più vecchia')")});
    started();
    EXPECT_EQ(songsIn(keptCopy(programFolder()), {"Titoli", "Autore"}),
              (QStringList{"Titoli='Azzurro' Autore='Paolo Conte'",
                           "Titoli='Volare' Autore='Domenico Modugno'"}));
    EXPECT_TRUE(songsIn(workingCopy(), {"Titoli"}).isEmpty());
    EXPECT_EQ(editor().previousWorkingCopyPath(), keptCopy(programFolder()));
    EXPECT_TRUE(dialogs.messages().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(keptCopy(programFolder()) + QStringLiteral(".nuova")));
}

// Choosing the kept copy through Apri loads its two songs into the working copy, and the caption
// shows the kept file's name.
TEST_F(EditorLoad, ThePreviousWorkingCopyComesBackWithApri) {
    makeArchive(workingCopy(), QStringLiteral("Titoli"),
                {QStringLiteral("('Azzurro')"), QStringLiteral("('Volare')")});
    started();
    dialogs.chooseFileNext(editor().previousWorkingCopyPath());
    editor().commands()->apri();
    EXPECT_TRUE(dialogs.messages().isEmpty());
    EXPECT_EQ(view.lblBrani, QStringLiteral("Canzoni:  2"));
    EXPECT_EQ(view.lblFile, QStringLiteral("File Archivio: nuovo-precedente.vdr"));
    EXPECT_EQ(songsIn(workingCopy(), {"Titoli"}),
              (QStringList{"Titoli='Azzurro'", "Titoli='Volare'"}));
}

// An empty working copy is not kept, so yesterday's kept copy survives the start.
TEST_F(EditorLoad, AWorkingCopyWithoutSongsDoesNotReplaceAnOlderKeptOne) {
    makeArchive(workingCopy());
    makeArchive(keptCopy(programFolder()), QStringLiteral("Titoli"),
                {QStringLiteral("('Modifiche di ieri')")});
    started();
    EXPECT_EQ(songsIn(keptCopy(programFolder()), {"Titoli"}),
              QStringList{"Titoli='Modifiche di ieri'"});
}

// At the first start there is no earlier working copy, so nothing is kept.
TEST_F(EditorLoad, NothingIsKeptAtTheFirstStart) {
    started();
    EXPECT_FALSE(QFileInfo::exists(keptCopy(programFolder())));
}

TEST_F(EditorLoad, AWriteThatTheEndOfTheProgramInterruptedIsUndoneInTheKeptCopy) {
    // The program ended in the middle of a change: its journal is still beside the working copy.
    makeArchive(workingCopy(), QStringLiteral("Titoli"), {QStringLiteral("('Azzurro')")});
    const QString journal = workingCopy() + QStringLiteral("-journal");
    {
        // A hot journal made for real: a change written to the file but not committed, copied
        // with its journal while the transaction is open.
        SqliteDb db(workingCopy());
        // A one-page cache cannot hold the changes, so SQLite writes uncommitted pages into the
        // file; the 2000 inserted rows make sure that happens.
        db.exec(QStringLiteral("PRAGMA cache_size = 1"));
        db.exec(QStringLiteral("BEGIN"));
        db.exec(QStringLiteral("UPDATE Songs SET Titoli = 'Mezzo scritto'"));
        db.exec(
            QStringLiteral("WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n "
                           "WHERE x < 2000) INSERT INTO Songs (Titoli) SELECT 'Riempitivo ' "
                           "|| x FROM n"));
        // The journal exists only while the transaction is open, which confirms that the copies
        // capture an interrupted write.
        ASSERT_TRUE(QFileInfo::exists(journal));
        ASSERT_TRUE(QFile::copy(workingCopy(), workingCopy() + QStringLiteral(".interrotto")));
        ASSERT_TRUE(QFile::copy(journal, journal + QStringLiteral(".interrotto")));
        // The rollback restores the test's own file, while the two copies keep the interrupted
        // state.
        db.exec(QStringLiteral("ROLLBACK"));
    }
    // The copies are put in place of the originals, so the editor finds the half-written file
    // together with its hot journal. Opening it must roll the change back, which leaves only
    // Azzurro in the kept copy.
    QFile::remove(workingCopy());
    QFile::remove(journal);
    ASSERT_TRUE(QFile::rename(workingCopy() + QStringLiteral(".interrotto"), workingCopy()));
    ASSERT_TRUE(QFile::rename(journal + QStringLiteral(".interrotto"), journal));
    started();
    EXPECT_EQ(songsIn(keptCopy(programFolder()), {"Titoli"}), QStringList{"Titoli='Azzurro'"});
    EXPECT_TRUE(songsIn(workingCopy(), {"Titoli"}).isEmpty());
}

TEST_F(EditorLoad, AWorkingCopyThatCannotBeKeptIsReplacedOnlyWhenTheUserSaysSo) {
    makeArchive(workingCopy(), QStringLiteral("Titoli"), {QStringLiteral("('Azzurro')")});
    // A folder where the kept copy would go: it cannot be written there.
    QDir().mkpath(keptCopy(programFolder()));
    const QByteArray before = TempFolder::read(workingCopy());

    // Answering No ends the start without touching the working copy, whose bytes are compared with
    // the ones read before.
    dialogs.answerNext(MessageAnswer::No);
    EXPECT_EQ(editor().load(), Editor::Start::Ended);
    ASSERT_EQ(dialogs.messages().size(), 1);
    const MessageRequest& question = dialogs.messages().front();
    EXPECT_TRUE(question.text.startsWith(
        QStringLiteral("ATTENZIONE! La copia di lavoro %1 della volta precedente non può essere "
                       "conservata come %2 (")
            .arg(workingCopy(), keptCopy(programFolder()))))
        << question.text.toStdString();
    EXPECT_TRUE(question.text.endsWith(
        QStringLiteral("Se si continua, verrà sostituita da un archivio vuoto e le modifiche non "
                       "salvate andranno perse.\r\nContinuare?")));
    EXPECT_EQ(question.buttons, MessageButtons::YesNo);
    // The default button is the second one, No, so Enter keeps the unsaved changes.
    EXPECT_EQ(question.defaultButton, 1);
    EXPECT_EQ(question.icon, MessageIcon::Exclamation);
    EXPECT_EQ(TempFolder::read(workingCopy()), before);
}

TEST_F(EditorLoad, AWorkingCopyThatCannotBeKeptGivesWayWhenTheUserSaysYes) {
    makeArchive(workingCopy(), QStringLiteral("Titoli"), {QStringLiteral("('Azzurro')")});
    QDir().mkpath(keptCopy(programFolder()));
    dialogs.answerNext(MessageAnswer::Yes);
    // After Yes the start goes ahead, and the working copy is replaced by an empty archive.
    started();
    EXPECT_TRUE(songsIn(workingCopy(), {"Titoli"}).isEmpty());
}

}  // namespace
}  // namespace vandrelo
