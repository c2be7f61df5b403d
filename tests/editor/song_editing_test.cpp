/*
 * Drives the main window's song form through a fake view and a recording dialog double, and checks
 * what each command writes to the Songs table of the working copy. It also checks what the boxes,
 * captions, focus and beeps show afterwards. The fixture starts the editor, then for cases with
 * stored songs rebuilds the working copy while DatSongs is detached, reattaches it and shows the
 * new count. Each case types into the boxes through boxEdited, loopClicked or numericBoxLeft
 * before calling a command, and songs() reads the rows back straight from the file. The groups
 * cover confirming new and changed songs, reading numbers in the Italian locale, deleting, and the
 * layout and caption steps shared by several commands.
 */
#include "tests/editor/editor_fixture.h"
#include "tests/editor/fake_editor_view.h"

#include <gtest/gtest.h>

namespace vandrelo {
namespace {

using testing::makeArchive;
using testing::songsIn;

// All the fields songs() reads by default, in the order each row string lists them.
const QStringList kAllFields{"Titoli",  "Autore",  "Pagina", "Capotasto", "BPM",
                             "Groove1", "Groove2", "Loop",   "Note"};

class SongEditingTest : public testing::EditorFixtureOf<testing::FakeEditorView> {
protected:
    // The editor started on a working copy that holds these songs, as an opened archive would.
    void startWith(const QStringList& rows,
                   const QString& columns = QStringLiteral("Titoli, Autore, Pagina, BPM, Loop")) {
        // The editor has to be started first; reopenWith then swaps the file under it.
        started();
        reopenWith(rows, columns);
    }
    // The working copy replaced by one holding these songs, with DatSongs released meanwhile.
    void reopenWith(const QStringList& rows,
                    const QString& columns = QStringLiteral("Titoli, Autore, Pagina, BPM, Loop")) {
        Connection& datSongs = editor().datSongs();
        // DatSongs is detached and refreshed before makeArchive rewrites the file, so no record
        // set read from the old file stays on the connection. After the rewrite it is attached and
        // refreshed again to read the new rows.
        datSongs.setDatabase({});
        datSongs.refresh();
        makeArchive(workingCopy(), columns, rows);
        datSongs.setDatabase(workingCopy());
        datSongs.refresh();
        // Shows the count of the new rows in lblBrani, as opening an archive would.
        editing().showSongCount();
    }
    void type(EditBox box, const QString& text) { editing().boxEdited(box, text); }
    // Reads the file through songsIn, not through the list, so every check sees what was actually
    // stored.
    QStringList songs(const QStringList& fields = kAllFields) {
        return songsIn(workingCopy(), fields);
    }
};

// A song is already begun at start, so the first confirmation inserts a row. Empty text boxes are
// stored as a single blank, empty numbers as 0, and an unticked Loop as 0.
TEST_F(SongEditingTest, TheFirstConfirmationAfterStartAddsTheSongWithTheEmptyValues) {
    started();
    type(EditBox::Titolo, QStringLiteral("Azzurro"));
    editing().cmdConferma();
    EXPECT_EQ(songs(), QStringList{"Titoli='Azzurro' Autore=' ' Pagina='0' Capotasto=' ' BPM='0' "
                                   "Groove1=' ' Groove2=' ' Loop='0' Note=' '"});
    EXPECT_EQ(view.lblBrani, QStringLiteral("Canzoni:  1"));
    EXPECT_FALSE(editor().state().newSongPending);
    // The list shows the song, and the boxes show it as stored.
    EXPECT_EQ(current(), QStringLiteral("Azzurro"));
    EXPECT_EQ(view.box(EditBox::Titolo), QStringLiteral("Azzurro"));
    EXPECT_EQ(view.box(EditBox::Autore), QStringLiteral(" "));
    EXPECT_EQ(view.box(EditBox::Pag), QStringLiteral("0"));
    EXPECT_EQ(view.box(EditBox::Bpm), QStringLiteral("0"));
    EXPECT_EQ(view.loop, false);
    // After the write the focus goes back to the song grid, DBGNewSongs.
    EXPECT_EQ(view.focus, QStringLiteral("DBGNewSongs"));
    EXPECT_EQ(dialogs.beeps(), 0);
    EXPECT_TRUE(dialogs.messages().isEmpty());
}

// Texts are trimmed, and text made only of blanks, like the Capotasto box, is stored as one blank.
// Groove1 is typed last because typing there ticks Loop; loopClicked(false) then unticks it, so
// Loop is stored as 0.
TEST_F(SongEditingTest, EveryFieldIsWrittenTrimmedAndBlankTextsAsOneBlank) {
    started();
    type(EditBox::Titolo, QStringLiteral("  Caruso  "));
    type(EditBox::Autore, QStringLiteral(" Lucio Dalla "));
    type(EditBox::Pag, QStringLiteral(" 12 "));
    type(EditBox::Capot, QStringLiteral("   "));
    type(EditBox::Bpm, QStringLiteral(" 96 "));
    type(EditBox::Groove2, QStringLiteral("\tcoda.mp3"));
    type(EditBox::Note, QStringLiteral("Attacco lento"));
    type(EditBox::Groove1, QStringLiteral("caruso.mp3"));  // ticks Loop
    editing().loopClicked(false);
    editing().cmdConferma();
    EXPECT_EQ(songs(), QStringList{"Titoli='Caruso' Autore='Lucio Dalla' Pagina='12' "
                                   "Capotasto=' ' BPM='96' Groove1='caruso.mp3' Groove2=' ' "
                                   "Loop='0' Note='Attacco lento'"});
}

// A blank title beeps without a message box. The begun song is still inserted, with a NULL title,
// and the following row change shows that NULL as a blank.
TEST_F(SongEditingTest, ABlankTitleBeepsAndTheBegunSongIsStillAddedWithoutOne) {
    started();
    type(EditBox::Titolo, QStringLiteral("   "));
    type(EditBox::Autore, QStringLiteral("Anonimo"));
    editing().cmdConferma();
    EXPECT_EQ(dialogs.beeps(), 1);
    EXPECT_TRUE(dialogs.messages().isEmpty());
    EXPECT_EQ(songs({"Titoli", "Autore"}), QStringList{"Titoli=NULL Autore='Anonimo'"});
    EXPECT_EQ(view.lblBrani, QStringLiteral("Canzoni:  1"));
    // The row change shows a song without a title with a blank.
    EXPECT_EQ(view.box(EditBox::Titolo), QStringLiteral(" "));
}

// On a stored song, a blank title beeps and keeps the old title, while the other boxes are still
// written (Autore here).
TEST_F(SongEditingTest, ABlankTitleLeavesTheTitleOfAChangedSongAsItWas) {
    startWith({QStringLiteral("('Volare', 'Modugno', 3, 120, 0)")});
    EXPECT_FALSE(editor().state().newSongPending);  // the row change abandoned the begun song
    type(EditBox::Titolo, QString());
    type(EditBox::Autore, QStringLiteral("Domenico Modugno"));
    editing().cmdConferma();
    EXPECT_EQ(dialogs.beeps(), 1);
    EXPECT_EQ(songs({"Titoli", "Autore"}),
              QStringList{"Titoli='Volare' Autore='Domenico Modugno'"});
}

// After confirming, the list is positioned by searching for the trimmed title. The apostrophe must
// survive that search, the stored text, a second confirmation and the type-ahead.
TEST_F(SongEditingTest, TitlesWithLeadingBlanksAndApostrophesAreStoredTrimmedAndFoundAgain) {
    startWith(
        {QStringLiteral("('Azzurro', 'A', 0, 0, 0)"), QStringLiteral("('Zingara', 'Z', 0, 0, 0)")});
    editing().cmdNew();
    type(EditBox::Titolo, QStringLiteral("   L'anno che verrà"));
    editing().cmdConferma();
    EXPECT_EQ(songs({"Titoli"}),
              (QStringList{"Titoli='Azzurro'", "Titoli='L'anno che verrà'", "Titoli='Zingara'"}));
    // The search title put the list back on it.
    EXPECT_EQ(current(), QStringLiteral("L'anno che verrà"));
    EXPECT_EQ(view.box(EditBox::Titolo), QStringLiteral("L'anno che verrà"));

    // Changed again, it is found again by its title with the apostrophe.
    type(EditBox::Autore, QStringLiteral("Lucio Dalla"));
    editing().cmdConferma();
    EXPECT_EQ(current(), QStringLiteral("L'anno che verrà"));
    EXPECT_EQ(current(song_field::kAutore), QStringLiteral("Lucio Dalla"));

    // And by type-ahead.
    list().moveFirst();
    editing().gridGotFocus();
    editing().gridKeyDown('L');
    EXPECT_EQ(current(), QStringLiteral("L'anno che verrà"));
}

TEST_F(SongEditingTest, ATempoWithADecimalCommaIsStoredAsItsLeadingWholeNumber) {
    // In the Italian locale ',' is the decimal separator. numericBoxLeft accepts "120,5", and the
    // stored BPM keeps only its whole part, 120.
    started();  // the fixture's locale is Italian
    type(EditBox::Titolo, QStringLiteral("Volare"));
    type(EditBox::Bpm, QStringLiteral("120,5"));
    editing().numericBoxLeft(EditBox::Bpm);
    EXPECT_TRUE(editing().validatePending());
    editing().cmdConferma();
    EXPECT_TRUE(dialogs.messages().isEmpty());
    EXPECT_EQ(songs({"Titoli", "BPM"}), QStringList{"Titoli='Volare' BPM='120'"});
}

TEST_F(SongEditingTest, AStoredTempoWithAFractionIsShownInTheLocaleAndLosesItWhenConfirmedAgain) {
    // Stored fractions are shown with the locale's comma. Confirming again keeps Pagina at 2.5 but
    // writes BPM as its whole part, 120.
    startWith({QStringLiteral("('Volare', 'Modugno', 2.5, 120.5, 0)")});
    EXPECT_EQ(view.box(EditBox::Bpm), QStringLiteral("120,5"));
    EXPECT_EQ(view.box(EditBox::Pag), QStringLiteral("2,5"));
    editing().cmdConferma();
    EXPECT_EQ(songs({"Pagina", "BPM"}), QStringList{"Pagina='2.5' BPM='120'"});
}

TEST_F(SongEditingTest, ThePageIsTheNumberTheLocaleReads) {
    started();
    type(EditBox::Titolo, QStringLiteral("Volare"));
    // '.' groups thousands in Italian, so "1.204" is read as 1204, not as a fraction.
    type(EditBox::Pag, QStringLiteral("1.204"));  // a group separator in Italian
    editing().cmdConferma();
    EXPECT_EQ(songs({"Pagina"}), QStringList{"Pagina='1204'"});
}

TEST_F(SongEditingTest, AChangedSongIsChangedInPlace) {
    startWith({QStringLiteral("('Azzurro', 'A', 1, 100, 0)"),
               QStringLiteral("('Volare', 'B', 2, 120, -1)")});
    // Moving to Volare fills the boxes from that row: its stored Loop of -1 shows ticked, and
    // confirming changes the row in place, so the count stays at 2.
    list().moveNext();
    EXPECT_EQ(view.box(EditBox::Titolo), QStringLiteral("Volare"));
    EXPECT_EQ(view.loop, true);
    type(EditBox::Titolo, QStringLiteral("Volare (Nel blu)"));
    editing().cmdConferma();
    EXPECT_EQ(songs({"Titoli", "Autore", "Loop"}),
              (QStringList{"Titoli='Azzurro' Autore='A' Loop='0'",
                           "Titoli='Volare (Nel blu)' Autore='B' Loop='-1'"}));
    EXPECT_EQ(view.lblBrani, QStringLiteral("Canzoni:  2"));
    EXPECT_EQ(current(), QStringLiteral("Volare (Nel blu)"));
}

TEST_F(SongEditingTest, TheRowChangeFillsTheBoxesAsTheDesignSays) {
    // Row filling rules: a NULL text shows as one blank, a NULL BPM also shows as a blank, while a
    // page of 0 shows "0". Both ' ' and '' show as one blank. With no Loop column the box stays
    // unticked.
    startWith({QStringLiteral("(NULL, NULL, 0, NULL, ' ', '', 'x')")},
              QStringLiteral("Titoli, Autore, Pagina, BPM, Groove1, Groove2, Note"));
    EXPECT_EQ(view.box(EditBox::Titolo), QStringLiteral(" "));
    EXPECT_EQ(view.box(EditBox::Autore), QStringLiteral(" "));
    EXPECT_EQ(view.box(EditBox::Pag), QStringLiteral("0"));
    EXPECT_EQ(view.box(EditBox::Bpm), QStringLiteral(" "));
    EXPECT_EQ(view.box(EditBox::Groove1), QStringLiteral(" "));
    EXPECT_EQ(view.box(EditBox::Groove2), QStringLiteral(" "));
    EXPECT_EQ(view.box(EditBox::Note), QStringLiteral("x"));
    EXPECT_EQ(view.loop, false);
    // A song without a title does not abandon the begun one.
    EXPECT_TRUE(editor().state().newSongPending);
}

TEST_F(SongEditingTest, AConfirmationAfterARefreshAddsTheBegunSongOnAFreshRow) {
    started();
    // The refresh drops the row begun at start. Confirming must still insert the song, on a new
    // row.
    editor().datSongs().refresh();  // drops the row begun at start
    type(EditBox::Titolo, QStringLiteral("Azzurro"));
    editing().cmdConferma();
    EXPECT_EQ(songs({"Titoli"}), QStringList{"Titoli='Azzurro'"});
}

TEST_F(SongEditingTest, NuovoBranoEmptiesTheBoxesAndBeginsASong) {
    startWith({QStringLiteral("('Volare', 'Modugno', 3, 120, -1)")});
    // Nuovo brano empties every text box, sets the page to "0", unticks Loop and begins a song.
    // Confirming then inserts it beside Volare, which is left unchanged.
    editing().cmdNew();
    for (EditBox box : {EditBox::Titolo, EditBox::Autore, EditBox::Capot, EditBox::Groove1,
                        EditBox::Groove2, EditBox::Bpm, EditBox::Note}) {
        EXPECT_EQ(view.box(box), QString()) << view.boxName(box).toStdString();
    }
    EXPECT_EQ(view.box(EditBox::Pag), QStringLiteral("0"));
    EXPECT_EQ(view.loop, false);  // cleared last, after the change of Groove 1 ticked it
    EXPECT_TRUE(editor().state().newSongPending);
    type(EditBox::Titolo, QStringLiteral("Azzurro"));
    editing().cmdConferma();
    EXPECT_EQ(songs({"Titoli"}), (QStringList{"Titoli='Azzurro'", "Titoli='Volare'"}));
}

TEST_F(SongEditingTest, PickingAnMp3TicksLoopAndNamesTheFileWithoutItsFolder) {
    startWith({QStringLiteral("('Volare', 'Modugno', 3, 120, 0)")});
    dialogs.chooseFileNext(QStringLiteral("/musica/liscio/Romagna mia.mp3"));
    // The picked file name goes into Groove1 without its folder, ticks Loop and begins a new song.
    // The other boxes keep Volare's values until they are typed over.
    editing().importaMp3();
    ASSERT_EQ(dialogs.fileDialogs().size(), 1);
    EXPECT_EQ(dialogs.fileDialogs().front().title, QStringLiteral("Importa brani MP3"));
    EXPECT_EQ(dialogs.fileDialogs().front().filter, QStringLiteral("Brani MP3|*.Mp3"));
    EXPECT_EQ(view.box(EditBox::Groove1), QStringLiteral("Romagna mia.mp3"));
    EXPECT_EQ(view.loop, true);
    EXPECT_TRUE(editor().state().newSongPending);
    // The other boxes keep what they show: the new song starts as a copy of the one shown.
    EXPECT_EQ(view.box(EditBox::Titolo), QStringLiteral("Volare"));
    type(EditBox::Titolo, QStringLiteral("Romagna mia"));
    editing().cmdConferma();
    // Volare keeps its own Groove1 and Loop, so the pick changed only the new song.
    EXPECT_EQ(songs({"Titoli", "Groove1", "Loop"}),
              (QStringList{"Titoli='Romagna mia' Groove1='Romagna mia.mp3' Loop='-1'",
                           "Titoli='Volare' Groove1=' ' Loop='0'"}));
}

TEST_F(SongEditingTest, CancellingTheMp3PickLeavesTheSongBegun) {
    startWith({QStringLiteral("('Volare', 'Modugno', 3, 120, 0)")});
    // No file is queued, so the dialog is cancelled. There is no message, Groove1 and Loop are
    // unchanged, yet the song has already been begun.
    editing().importaMp3();
    EXPECT_TRUE(dialogs.messages().isEmpty());
    EXPECT_EQ(view.box(EditBox::Groove1), QStringLiteral(" "));
    EXPECT_EQ(view.loop, false);
    EXPECT_TRUE(editor().state().newSongPending);
}

TEST_F(SongEditingTest, TypingInGroove1TicksLoop) {
    started();
    ASSERT_EQ(view.loop, false);
    // One typed character in Groove1 is enough to tick Loop, both in the view and in the editing
    // state.
    type(EditBox::Groove1, QStringLiteral("b"));
    EXPECT_EQ(view.loop, true);
    EXPECT_TRUE(editing().loopTicked());
}

// --- delete ---

TEST_F(SongEditingTest, DeletingAsksAndLandsOnTheSongThatFollowed) {
    startWith({QStringLiteral("('Azzurro', 'A', 0, 0, 0)"),
               QStringLiteral("('Caruso', 'B', 0, 0, 0)"),
               QStringLiteral("('Volare', 'C', 0, 0, 0)")});
    // Moves to Caruso, the middle row, so the song that followed it is Volare.
    list().moveNext();
    dialogs.answerNext(MessageAnswer::Ok);
    const int focusBefore = view.gridFocus;
    editing().cmdDel();
    ASSERT_EQ(dialogs.messages().size(), 1);
    // The question names the song's title, uses OK/Cancel buttons and a question icon; the last
    // field of the request is 0.
    EXPECT_EQ(dialogs.messages().front(),
              (MessageRequest{QStringLiteral("Confermi la cancellazione del brano Caruso ?"),
                              QStringLiteral("Elimina: avviso"), MessageIcon::Question,
                              MessageButtons::OkCancel, 0}));
    EXPECT_EQ(songs({"Titoli"}), (QStringList{"Titoli='Azzurro'", "Titoli='Volare'"}));
    EXPECT_EQ(view.lblBrani, QStringLiteral("Canzoni:  2"));
    EXPECT_EQ(current(), QStringLiteral("Volare"));
    EXPECT_EQ(view.box(EditBox::Titolo), QStringLiteral("Volare"));
    // The button lays the grid out again, which shows as one more focus request on it.
    EXPECT_EQ(view.gridFocus, focusBefore + 1);  // the button lays the grid out again
}

TEST_F(SongEditingTest, TheMenuEntryDeletesWithoutLayingOutTheGrid) {
    startWith({QStringLiteral("('Azzurro', 'A', 0, 0, 0)")});
    dialogs.answerNext(MessageAnswer::Ok);
    const int focusBefore = view.gridFocus;
    // The menu entry deletes after the same OK answer, but never sets the grid's focus.
    editing().eliminaMenu();
    EXPECT_TRUE(songs({"Titoli"}).isEmpty());
    EXPECT_EQ(view.gridFocus, focusBefore);
}

TEST_F(SongEditingTest, CancellingTheQuestionDeletesNothing) {
    startWith({QStringLiteral("('Azzurro', 'A', 0, 0, 0)")});
    // Cancel leaves the only song in place.
    dialogs.answerNext(MessageAnswer::Cancel);
    editing().cmdDel();
    EXPECT_EQ(songs({"Titoli"}), QStringList{"Titoli='Azzurro'"});
}

TEST_F(SongEditingTest, DeletingTheOnlySongEmptiesTheListAndTheBoxes) {
    startWith({QStringLiteral("('Volare', 'Modugno', 3, 120, -1)")});
    dialogs.answerNext(MessageAnswer::Ok);
    // With no row left, there is no current row, and the boxes are emptied as Nuovo brano would
    // empty them, page "0" and Loop unticked included.
    editing().cmdDel();
    EXPECT_TRUE(songs({"Titoli"}).isEmpty());
    EXPECT_EQ(view.lblBrani, QStringLiteral("Canzoni:  0"));
    EXPECT_FALSE(list().hasCurrentRow());
    for (EditBox box : {EditBox::Titolo, EditBox::Autore, EditBox::Capot, EditBox::Groove1,
                        EditBox::Groove2, EditBox::Bpm, EditBox::Note}) {
        EXPECT_EQ(view.box(box), QString()) << view.boxName(box).toStdString();
    }
    EXPECT_EQ(view.box(EditBox::Pag), QStringLiteral("0"));
    EXPECT_EQ(view.loop, false);
}

// Where the design leaves it open: nothing is written and the user hears that nothing happened.
TEST_F(SongEditingTest, WithoutASongToChangeOrDeleteNothingIsWritten) {
    const struct {
        const char* what;
        bool deleteIt;
        bool begun;
    } cases[] = {
        {"confirm on an empty list after the only song was deleted", false, false},
        {"delete on an empty list", true, false},
        {"delete while a new song is begun", true, true},
    };
    // Started once; each case below rebuilds the working copy with Volare alone, so the cases
    // cannot affect each other.
    started();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        reopenWith({QStringLiteral("('Volare', 'Modugno', 3, 120, 0)")});
        // Either a new song is begun, or Volare is deleted so that the list has no song to change
        // or delete.
        if (c.begun) {
            editing().cmdNew();
        } else {
            dialogs.answerNext(MessageAnswer::Ok);
            editing().cmdDel();
            ASSERT_TRUE(songs({"Titoli"}).isEmpty());
        }
        // Clearing the dialogs means the messages counted below come only from the command tried.
        dialogs.clear();
        const QStringList before = songs({"Titoli", "Autore"});
        type(EditBox::Titolo, QStringLiteral("Azzurro"));
        // OK is queued in case a question is asked. An empty message list then proves that none
        // was asked, and one beep is all the user gets.
        dialogs.answerNext(MessageAnswer::Ok);
        if (c.deleteIt) {
            editing().cmdDel();
        } else {
            editing().cmdConferma();
        }
        EXPECT_EQ(songs({"Titoli", "Autore"}), before);
        EXPECT_EQ(dialogs.beeps(), 1);
        EXPECT_TRUE(dialogs.messages().isEmpty());
    }
}

// --- the shared steps ---

TEST_F(SongEditingTest, AggiornaDBGLaysTheColumnsOutAsTheTableSays) {
    started();
    // songCount is shown as it stands in lblBrani, not recounted from the rows.
    editor().state().songCount = QStringLiteral(" 7");  // shown as it is, not recounted
    editing().aggiornaDBG();
    EXPECT_EQ(view.lblBrani, QStringLiteral("Canzoni:  7"));
    EXPECT_EQ(view.focus, QStringLiteral("DBGNewSongs"));
    QStringList layout;
    // Each column is written as field:shown/hidden:width, so the whole layout is compared at once.
    // Columns without a set width read "default", and only Temp is hidden.
    for (const GridColumn& column : view.columns) {
        layout << QStringLiteral("%1:%2:%3")
                      .arg(column.field)
                      .arg(column.visible ? QStringLiteral("shown") : QStringLiteral("hidden"))
                      .arg(column.widthTwips ? QString::number(*column.widthTwips)
                                             : QStringLiteral("default"));
    }
    EXPECT_EQ(layout, (QStringList{"Id:shown:default", "Titoli:shown:2500", "Autore:shown:1800",
                                   "Pagina:shown:420", "Capotasto:shown:400", "BPM:shown:400",
                                   "Groove1:shown:2400", "Groove2:shown:1200", "Loop:shown:420",
                                   "Note:shown:800", "Temp:hidden:default", "Sca1:shown:default",
                                   "Sca2:shown:default", "Sca3:shown:default", "Sca4:shown:default",
                                   "Sca5:shown:default"}));
}

TEST_F(SongEditingTest, TheArchiveNameIsTheFileNameOfArchiveFile) {
    started();
    const struct {
        const char* archiveFile;
        const char* shown;
    } cases[] = {{"/home/musica/serata.vdr", "File Archivio: serata.vdr"},
                 {"serata.vdr", "File Archivio: serata.vdr"},
                 {"", "File Archivio: "}};
    for (const auto& c : cases) {
        editor().state().archiveFile = QString::fromUtf8(c.archiveFile);
        editing().showArchiveName();
        EXPECT_EQ(view.lblFile, QString::fromUtf8(c.shown));
    }
}

TEST_F(SongEditingTest, ActivationShowsTheCountAndLaysTheGridOut) {
    started();
    // Activation must overwrite whatever lblBrani shows with the count, here "Canzoni:  0" after
    // start. It also lays the grid out once more and returns the focus to it.
    view.lblBrani = QStringLiteral("65");  // a key code shown there meanwhile
    const int layouts = view.layouts;
    editing().activate();
    EXPECT_EQ(view.lblBrani, QStringLiteral("Canzoni:  0"));
    EXPECT_EQ(view.layouts, layouts + 1);
    EXPECT_EQ(view.focus, QStringLiteral("DBGNewSongs"));
}

}  // namespace
}  // namespace vandrelo
