/*
 * Tests unisci(), which adds the import list's songs to the working copy the main window is
 * editing. Each test builds the working copy with mainArchive() and the import list with
 * importArchive(). It then sets the duplicate check through doppioniClicked and merges, and reads
 * the working copy back with songsIn. The tests cover the duplicate rule, how fields are copied,
 * where the main list stands afterwards, the progress and busy signals, all-or-nothing behaviour
 * when the store fails, and the guarantee that the imported file is left alone.
 */
#include "archive/song.h"
#include "editor/editing/archive_commands.h"
#include "editor/import/duplicate_index.h"
#include "tests/editor/import_fixture.h"

#include <gtest/gtest.h>

namespace vandrelo {
namespace {

using testing::ImportFixture;
using testing::songsIn;
using testing::TempFolder;

// merged() lists the working copy sorted by title, with title and audio file only.
class Merging : public ImportFixture {
protected:
    // The songs of the working copy, title and audio file, in title order.
    QStringList merged() { return songsIn(workingCopy(), {"Titoli", "Groove1"}); }
    // The checkbox is set before every merge, because the tests switch it between merges.
    void unisci(bool doppioni) {
        import().doppioniClicked(doppioni);
        import().unisci();
    }
};

// One row of the duplicate table. Songs are given as SQL value rows, so an apostrophe must be
// written twice.
struct MergeCase {
    const char* what;
    QStringList archive;   // ('Titoli', 'Groove1') rows of the archive being edited
    QStringList imported;  // and of the imported one
    bool doppioni;
    QStringList expected;  // Titoli and Groove1 of the working copy afterwards
};

// A song counts as a duplicate when both its title and its audio file match an existing song, and
// with the check off every song is added. Example: with Intro/NULL and Coda/' ' already present,
// the import of Intro/NULL, Coda/NULL and Finale/' ' adds only Finale. This shows that NULL and a
// blank audio file match each other.
TEST_F(Merging, TheDuplicateTestOfEvitaDoppioni) {
    const MergeCase cases[] = {
        {"a song repeated in the import list is added once",
         {},
         {"('Azzurro', 'azzurro.mp3')", "('Azzurro', 'azzurro.mp3')"},
         true,
         {"Titoli='Azzurro' Groove1='azzurro.mp3'"}},
        {"and twice without the test",
         {},
         {"('Azzurro', 'azzurro.mp3')", "('Azzurro', 'azzurro.mp3')"},
         false,
         {"Titoli='Azzurro' Groove1='azzurro.mp3'", "Titoli='Azzurro' Groove1='azzurro.mp3'"}},
        {"the same title with another audio file is kept",
         {"('Azzurro', 'azzurro.mp3')"},
         {"('Azzurro', 'azzurro-live.mp3')"},
         true,
         {"Titoli='Azzurro' Groove1='azzurro.mp3'", "Titoli='Azzurro' Groove1='azzurro-live.mp3'"}},
        {"a song with the title and audio file of any song of the archive is there",
         {"('Azzurro', 'azzurro.mp3')", "('Azzurro', 'azzurro-live.mp3')"},
         {"('Azzurro', 'azzurro-live.mp3')"},
         true,
         {"Titoli='Azzurro' Groove1='azzurro.mp3'", "Titoli='Azzurro' Groove1='azzurro-live.mp3'"}},
        {"titles differing in letter case are the same title",
         {"('Azzurro', 'azzurro.mp3')", "('Perché', 'p.mp3')"},
         {"('AZZURRO', 'azzurro.mp3')", "('PERCHÉ', 'p.mp3')"},
         true,
         {"Titoli='Azzurro' Groove1='azzurro.mp3'", "Titoli='Perché' Groove1='p.mp3'"}},
        {"accents count in titles",
         {"('Perché', 'p.mp3')"},
         {"('Perche', 'p.mp3')"},
         true,
         {"Titoli='Perche' Groove1='p.mp3'", "Titoli='Perché' Groove1='p.mp3'"}},
        {"audio file names differing in letter case are not the same file",
         {"('Azzurro', 'azzurro.mp3')"},
         {"('Azzurro', 'Azzurro.mp3')"},
         true,
         {"Titoli='Azzurro' Groove1='azzurro.mp3'", "Titoli='Azzurro' Groove1='Azzurro.mp3'"}},
        {"an apostrophe in the title",
         {"('L''anno che verrà', 'anno.mp3')"},
         {"('L''anno che verrà', 'anno.mp3')", "('L''estate', 'estate.mp3')"},
         true,
         {"Titoli='L'anno che verrà' Groove1='anno.mp3'",
          "Titoli='L'estate' Groove1='estate.mp3'"}},
        {"blanks around the imported title and audio file",
         {"('Roma', 'roma.mp3')"},
         {"('  Roma ', ' roma.mp3  ')"},
         true,
         {"Titoli='Roma' Groove1='roma.mp3'"}},
        {"two songs without audio file",
         {"('Intro', NULL)", "('Coda', ' ')"},
         {"('Intro', NULL)", "('Coda', NULL)", "('Finale', ' ')"},
         true,
         {"Titoli='Coda' Groove1=' '", "Titoli='Finale' Groove1=' '",
          "Titoli='Intro' Groove1=NULL"}},
        {"into an empty archive every song comes",
         {},
         {"('Uno', 'uno.mp3')", "('Due', 'due.mp3')", "('Uno', 'uno.mp3')"},
         false,
         {"Titoli='Due' Groove1='due.mp3'", "Titoli='Uno' Groove1='uno.mp3'",
          "Titoli='Uno' Groove1='uno.mp3'"}},
    };
    // Each case rebuilds the working copy from its own rows before importing, so no case carries
    // over the songs of the one before it.
    for (const MergeCase& c : cases) {
        mainArchive(c.archive);
        importArchive(userArchive(QStringLiteral("import.vdr"), c.imported));
        unisci(c.doppioni);
        // Songs that came from the import are stored trimmed, as the "blanks around" case expects
        // Roma/roma.mp3 once.
        EXPECT_EQ(merged(), c.expected) << c.what;
        EXPECT_TRUE(dialogs.messages().isEmpty()) << c.what;
    }
}

// The archive is opened in the main window with apri and imported from the same path. With the
// check on no song is added, and with it off every song is added a second time.
TEST_F(Merging, AnArchiveMergedIntoItself) {
    const QString archive =
        userArchive(QStringLiteral("concerto.vdr"),
                    {"('Azzurro', 'azzurro.mp3')", "('Caruso', 'caruso.mp3')", "('Roma', NULL)"});
    dialogs.chooseFileNext(archive);
    editor().commands()->apri();
    importArchive(archive);
    unisci(true);
    // Every imported song matches itself, so the count stays at 3.
    EXPECT_EQ(merged().size(), 3);
    EXPECT_EQ(view.lblBrani, QStringLiteral("Canzoni:  3"));
    // The second merge runs without the check and doubles every song, including Roma with its NULL
    // audio file.
    unisci(false);
    EXPECT_EQ(merged(), (QStringList{"Titoli='Azzurro' Groove1='azzurro.mp3'",
                                     "Titoli='Azzurro' Groove1='azzurro.mp3'",
                                     "Titoli='Caruso' Groove1='caruso.mp3'",
                                     "Titoli='Caruso' Groove1='caruso.mp3'",
                                     "Titoli='Roma' Groove1=NULL", "Titoli='Roma' Groove1=NULL"}));
    EXPECT_EQ(view.lblBrani, QStringLiteral("Canzoni:  6"));
}

// The imported values are copied as given, BPM 120.5 included, while Temp and Sca1 to Sca5 are
// stored as 0 whatever the file held.
TEST_F(Merging, EveryFieldButTheSetlistsAndTheMarkIsCopiedAsItIs) {
    importArchive(userArchive(
        QStringLiteral("pieno.vdr"),
        {"('Volare', 'Modugno', 12, 'II', 'ballo', 'volare.wav', 'coda.mp3', 120.5, -1, -1, 3, "
         "1, 2, 4, 5)"},
        QStringLiteral("Titoli, Autore, Pagina, Capotasto, Note, Groove1, Groove2, BPM, Loop, "
                       "Temp, Sca1, Sca2, Sca3, Sca4, Sca5")));
    unisci(true);
    EXPECT_EQ(songsIn(workingCopy(),
                      {"Titoli", "Autore", "Pagina", "Capotasto", "Note", "Groove1", "Groove2",
                       "BPM", "Loop", "Temp", "Sca1", "Sca2", "Sca3", "Sca4", "Sca5"}),
              QStringList{"Titoli='Volare' Autore='Modugno' Pagina='12' Capotasto='II' "
                          "Note='ballo' Groove1='volare.wav' Groove2='coda.mp3' BPM='120.5' "
                          "Loop='-1' Temp='0' Sca1='0' Sca2='0' Sca3='0' Sca4='0' Sca5='0'"});
}

// The main list is on Roma before the merge. Four songs are imported, and Roma is skipped as a
// duplicate.
TEST_F(Merging, TheMainListStandsAgainAtItsSongWithTheNewCount) {
    mainArchive({"('Caruso', 'caruso.mp3')", "('Roma', 'roma.mp3')", "('Zingara', 'z.mp3')"});
    ASSERT_TRUE(list().findFirst(Criterion::equal(song_field::kTitoli, QStringLiteral("Roma"))));
    ASSERT_EQ(editing().boxText(EditBox::Titolo), QStringLiteral("Roma"));
    importArchive(
        userArchive(QStringLiteral("import.vdr"), {"('Azzurro', 'a.mp3')", "('Pioggia', 'p.mp3')",
                                                   "('Roma', 'roma.mp3')", "('Volare', 'v.mp3')"}));
    unisci(true);
    EXPECT_EQ(titles(list()),
              (QStringList{"Azzurro", "Caruso", "Pioggia", "Roma", "Volare", "Zingara"}));
    // After the merge refreshes the list, it returns to Roma.
    EXPECT_EQ(current(), QStringLiteral("Roma"));
    EXPECT_EQ(view.lblBrani, QStringLiteral("Canzoni:  6"));
    // The state's song count is text with a leading space, as the label shows it.
    EXPECT_EQ(editor().state().songCount, QStringLiteral(" 6"));
    // The progress bar: once per imported song, skipped ones included.
    EXPECT_EQ(importView.progressMaximum, 4);
    EXPECT_EQ(importView.progress, (QList<int>{1, 2, 3, 4}));
    EXPECT_EQ(importView.steps, 4);
    // The window is set busy once and released once around the merge.
    EXPECT_EQ(importView.busyChanges, (QList<bool>{true, false}));
    EXPECT_EQ(importView.broughtToFront, 1);
}

// An empty import list merges nothing and never sets the window busy or moves the progress bar.
TEST_F(Merging, AnImportFileWithoutSongsGivesAnEmptyListAndNothingToMerge) {
    mainArchive({"('Roma', 'roma.mp3')"});
    importArchive(userArchive(QStringLiteral("vuoto.vdr"), {}));
    EXPECT_EQ(importView.lblBrani, QStringLiteral("Canzoni:  0"));
    EXPECT_EQ(importView.lblFile, QStringLiteral("File Archivio: vuoto.vdr"));
    unisci(true);
    EXPECT_EQ(merged(), QStringList{"Titoli='Roma' Groove1='roma.mp3'"});
    EXPECT_TRUE(importView.busyChanges.isEmpty());
    EXPECT_TRUE(importView.progress.isEmpty());
}

// A trigger aborts the insert of Boom, the third of five songs. The merge must then leave only
// Roma in the working copy and report the store's error text. Once the trigger is dropped, the
// same list merges all five songs.
TEST_F(Merging, AFailureInTheMiddleMergesNothingAndSaysSo) {
    mainArchive({"('Roma', 'roma.mp3')"});
    ASSERT_TRUE(list().findFirst(Criterion::equal(song_field::kTitoli, QStringLiteral("Roma"))));
    {
        // The store refuses the third song, as a full disk would.
        SqliteDb db(workingCopy());
        db.exec(
            QStringLiteral("CREATE TRIGGER Rotto BEFORE INSERT ON Songs WHEN "
                           "NEW.Titoli = 'Boom' BEGIN SELECT RAISE(ABORT, 'disco pieno'); END"));
    }
    importArchive(userArchive(QStringLiteral("import.vdr"),
                              {"('Alfa', 'a.mp3')", "('Beta', 'b.mp3')", "('Boom', 'x.mp3')",
                               "('Delta', 'd.mp3')", "('Zeta', 'z.mp3')"}));
    unisci(true);
    // Alfa and Beta were inserted before the failure, yet they are not in the file either.
    EXPECT_EQ(merged(), QStringList{"Titoli='Roma' Groove1='roma.mp3'"});
    EXPECT_EQ(titles(list()), QStringList{"Roma"});
    EXPECT_EQ(current(), QStringLiteral("Roma"));
    EXPECT_EQ(view.lblBrani, QStringLiteral("Canzoni:  1"));
    ASSERT_EQ(dialogs.messages().size(), 1);
    const MessageRequest& told = dialogs.messages().front();
    // The message opens with a fixed sentence and a CRLF line break, followed by the store's own
    // error text.
    EXPECT_TRUE(told.text.startsWith(QStringLiteral(
        "L'unione degli archivi non è riuscita: nessuna canzone è stata aggiunta.\r\n")))
        << told.text.toStdString();
    EXPECT_TRUE(told.text.contains(QStringLiteral("disco pieno"))) << told.text.toStdString();
    EXPECT_EQ(told.icon, MessageIcon::Exclamation);
    // The busy flag is cleared after the failure as well.
    EXPECT_FALSE(importView.busy);
    // The import list keeps its songs, to be merged once the fault is mended.
    EXPECT_EQ(importList().count(), 5);
    {
        SqliteDb db(workingCopy());
        db.exec(QStringLiteral("DROP TRIGGER Rotto"));
    }
    dialogs.clear();
    unisci(true);
    EXPECT_TRUE(dialogs.messages().isEmpty());
    // Roma plus the five imported songs make 6.
    EXPECT_EQ(merged().size(), 6);
}

// Renaming, deleting and merging all act on the import copy, never on the chosen file. The file's
// bytes stay the same and no journal file is left next to it.
TEST_F(Merging, TheImportedFileIsNeverChanged) {
    const QString archive = userArchive(
        QStringLiteral("intatto.vdr"),
        {"('Azzurro', 'azzurro.mp3')", "('Caruso', 'caruso.mp3')", "('Roma', 'roma.mp3')"});
    const QByteArray before = TempFolder::read(archive);
    importArchive(archive);
    import().boxEdited(EditBox::Titolo, QStringLiteral("Azzurro (live)"));
    import().cmdConferma();
    dialogs.answerNext(MessageAnswer::Ok);
    import().cmdDel();
    unisci(false);
    // One of the three songs was deleted, so two remain; the working copy starts empty, and the
    // merge without the check adds both.
    EXPECT_EQ(importList().count(), 2);
    EXPECT_EQ(merged().size(), 2);
    EXPECT_EQ(TempFolder::read(archive), before);
    EXPECT_FALSE(QFile::exists(archive + QStringLiteral("-journal")));
}

// For each variant, DuplicateIndex must say "already there" exactly when the store's findFirst
// finds the trimmed title, and never when the audio file differs. The variants cover letter case,
// accents, special case rules, scripts outside Latin, full-width forms, the empty title and a
// leading blank.
TEST_F(Merging, TheTitleTestIsTheStoresEqualityCriterion) {
    // Every title against every other, by the store's find-first and by the merge's table.
    const QStringList variants{"Azzurro", "AZZURRO", "azzurro", "Perché", "PERCHÉ",   "perche",
                               "Straße",  "STRASSE", "ǅemal",   "ǆemal",  "Ǆemal",    "Σίσυφος",
                               "ΣΊΣΥΦΟΣ", "σίσυφοσ", "𐐀ntico",  "𐐨ntico", "İstanbul", "istanbul",
                               "ﬁne",     "FINE",    "Ａｚ",    "ａｚ",   "",         " Azzurro"};
    // Each title's apostrophes are doubled so it can go into an SQL value row.
    QStringList rows;
    for (const QString& title : variants) {
        QString quoted = title;
        rows << QStringLiteral("('%1', 'x.mp3')").arg(quoted.replace('\'', QStringLiteral("''")));
    }
    mainArchive(rows);
    DuplicateIndex index;
    index.addAll(list());
    for (const QString& wanted : variants) {
        list().moveFirst();
        // findFirst is given the trimmed title while the index is given the raw one, so the two
        // results can agree only if the index trims titles too.
        const bool found =
            list().findFirst(Criterion::equal(song_field::kTitoli, wanted.trimmed()));
        EXPECT_EQ(index.contains(wanted, QStringLiteral("x.mp3")), found) << wanted.toStdString();
        EXPECT_FALSE(index.contains(wanted, QStringLiteral("y.mp3"))) << wanted.toStdString();
    }
}

}  // namespace
}  // namespace vandrelo
