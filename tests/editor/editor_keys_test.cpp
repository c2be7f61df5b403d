/*
 * Tests the editor's type-ahead search in the song grid, the numeric checks on the page and tempo
 * boxes, how a confirmation depends on those checks, the quit question and the commands that open
 * other windows. Each test begins from the same state: the editor started, the working copy
 * refilled with seven titles, and the grid holding the focus. Time comes from a virtual clock, so
 * a pause between keys is made by advancing it rather than by waiting.
 */
#include "tests/editor/editor_fixture.h"
#include "tests/editor/fake_editor_view.h"

#include <gtest/gtest.h>

namespace vandrelo {
namespace {

using testing::makeArchive;
using testing::songsIn;

// Type-ahead, the checks of the page and tempo boxes, the quit question and the commands that
// open other windows.
class EditorKeys : public testing::EditorFixtureOf<testing::FakeEditorView> {
protected:
    // The connection is pointed at no database and refreshed before the working copy is rebuilt,
    // so the file is not in use while makeArchive deletes and recopies it. It is then reattached
    // and refreshed so the grid lists the seven titles, with Azzurro first.
    void SetUp() override {
        EditorFixtureOf::SetUp();
        started();
        Connection& datSongs = editor().datSongs();
        datSongs.setDatabase({});
        datSongs.refresh();
        makeArchive(workingCopy(), QStringLiteral("Titoli"),
                    {QStringLiteral("('Azzurro')"), QStringLiteral("('Bambola')"),
                     QStringLiteral("('Beata')"), QStringLiteral("('Bella ciao')"),
                     QStringLiteral("('Caruso')"), QStringLiteral("('Estate')"),
                     QStringLiteral("('Volare')")});
        datSongs.setDatabase(workingCopy());
        datSongs.refresh();
        // Keys reach the type-ahead search only while the grid has the focus (see
        // WithoutTheGridsFocusTheWindowDoesNotPreviewKeys).
        editing().gridGotFocus();
    }
    // Sends each character's code as a grid key-down with no clock advance between them, so all
    // the letters fall inside one search.
    void typeLetters(const QString& letters) {
        for (QChar letter : letters) {
            editing().gridKeyDown(letter.unicode());
        }
    }
};

// B lands on Bambola, BE on Beata (ahead of Bella ciao), and BEA stays on Beata; the title box
// follows the current row.
TEST_F(EditorKeys, LettersTypedWithinTwoSecondsSearchTogether) {
    typeLetters(QStringLiteral("BEA"));
    EXPECT_EQ(current(), QStringLiteral("Beata"));
    EXPECT_EQ(view.box(EditBox::Titolo), QStringLiteral("Beata"));
}

// After 3000 ms the E begins a fresh search, so it lands on Estate rather than extending B to BE.
TEST_F(EditorKeys, ALetterAfterMoreThanTwoSecondsStartsAgain) {
    typeLetters(QStringLiteral("B"));
    EXPECT_EQ(current(), QStringLiteral("Bambola"));
    time.advance(3000);
    typeLetters(QStringLiteral("E"));
    EXPECT_EQ(current(), QStringLiteral("Estate"));
}

// A pause of 1900 or 2000 ms still joins B and E into BE (Beata), while 2100 ms restarts at E
// (Estate), so exactly two seconds still counts as inside the window.
TEST_F(EditorKeys, TheTwoSecondsAreMeasuredFromThePreviousLetter) {
    const struct {
        double pause;
        const char* lands;
    } cases[] = {{1900, "Beata"}, {2000, "Beata"}, {2100, "Estate"}};
    double second = 36000.0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pause);
        // Each case starts ten seconds later in the day than the one before, so its B opens a new
        // search instead of continuing the previous case's letters.
        second += 10.0;
        clock.setTimeOfDay(second);
        typeLetters(QStringLiteral("B"));
        time.advance(c.pause);
        typeLetters(QStringLiteral("E"));
        EXPECT_EQ(current(), QString::fromUtf8(c.lands));
    }
}

// 86399.5 s is half a second before midnight, and the advance of 1000 ms wraps the time of day to
// 0.5 s. The pause must still count as one second, not as a jump backwards, for BE to reach Beata.
TEST_F(EditorKeys, MidnightBetweenTwoLettersIsNoPause) {
    clock.setTimeOfDay(86399.5);
    typeLetters(QStringLiteral("B"));
    time.advance(1000);  // 00:00:00.5
    typeLetters(QStringLiteral("E"));
    EXPECT_EQ(current(), QStringLiteral("Beata"));
}

// Neither the Down arrow nor a digit moves the row or searches; each only calls focusGrid, so the
// grid-focus count rises by exactly two and Caruso stays current.
TEST_F(EditorKeys, OtherKeysOnlyGiveTheGridTheFocus) {
    typeLetters(QStringLiteral("C"));
    const int focus = view.gridFocus;
    editing().gridKeyDown(Qt::Key_Down);
    editing().gridKeyDown('5');
    EXPECT_EQ(current(), QStringLiteral("Caruso"));
    EXPECT_EQ(view.gridFocus, focus + 2);
}

TEST_F(EditorKeys, WithoutTheGridsFocusTheWindowDoesNotPreviewKeys) {
    editing().gridLostFocus();
    typeLetters(QStringLiteral("V"));
    // With the focus elsewhere the V is ignored, and the first row stays current.
    EXPECT_EQ(current(), QStringLiteral("Azzurro"));
}

// --- page and tempo ---

TEST_F(EditorKeys, PageAndTempoTakeWhatTheLocaleReadsAsANumber) {
    // The locale is Italian. Comma decimals, a dot, surrounding spaces and a minus sign are all
    // accepted, while empty or blank text, words and trailing letters are refused.
    const struct {
        EditBox box;
        const char* text;
        bool accepted;
    } cases[] = {
        {EditBox::Pag, "12", true},       {EditBox::Pag, " 12 ", true},
        {EditBox::Pag, "1,5", true},      {EditBox::Bpm, "120,5", true},
        {EditBox::Bpm, "120.5", true},    {EditBox::Bpm, "-3", true},
        {EditBox::Pag, "", false},        {EditBox::Bpm, "", false},
        {EditBox::Bpm, "  ", false},      {EditBox::Pag, "dodici", false},
        {EditBox::Bpm, "120 bpm", false}, {EditBox::Pag, "12a", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // These are cleared for each case so that only that case's message, focus and selection
        // are checked.
        dialogs.clear();
        view.selected.clear();
        view.focus.clear();
        editing().boxEdited(c.box, QString::fromUtf8(c.text));
        // Leaving the box runs the check. validatePending reports its result once; the second call
        // further down returns true because nothing is left to check.
        editing().numericBoxLeft(c.box);
        EXPECT_EQ(editing().validatePending(), c.accepted);
        const QString name = view.boxName(c.box);
        if (c.accepted) {
            EXPECT_TRUE(dialogs.messages().isEmpty());
            EXPECT_TRUE(view.focus.isEmpty());
        } else {
            ASSERT_EQ(dialogs.messages().size(), 1);
            EXPECT_EQ(dialogs.messages().front(),
                      (MessageRequest{QStringLiteral(" Immettere un valore numerico"),
                                      c.box == EditBox::Pag ? QStringLiteral("Txtpag")
                                                            : QStringLiteral("TxtBpm"),
                                      MessageIcon::None, MessageButtons::Ok, 0}));
            EXPECT_EQ(view.focus, name);  // the focus stays in the box
        }
        EXPECT_EQ(view.selected, QStringList{name});  // its whole text selected, in every case
        // The check runs once for each time the box is left.
        EXPECT_TRUE(editing().validatePending());
    }
}

TEST_F(EditorKeys, OtherBoxesAreNotChecked) {
    editing().boxEdited(EditBox::Capot, QStringLiteral("II"));
    editing().numericBoxLeft(EditBox::Capot);
    EXPECT_TRUE(editing().validatePending());
    EXPECT_TRUE(dialogs.messages().isEmpty());
}

TEST_F(EditorKeys, AConfirmationWaitsForTheCheckOfTheBoxItLeft) {
    editing().cmdNew();
    editing().boxEdited(EditBox::Titolo, QStringLiteral("Nuova"));
    editing().boxEdited(EditBox::Pag, QStringLiteral("dodici"));
    editing().numericBoxLeft(EditBox::Pag);
    // The Pag box was left holding "dodici", so the confirmation shows the box's message, puts the
    // focus back in txtPag and adds no row.
    editing().cmdConferma();
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_EQ(dialogs.messages().front().title, QStringLiteral("Txtpag"));
    EXPECT_EQ(view.focus, QStringLiteral("txtPag"));
    EXPECT_EQ(songsIn(workingCopy(), {"Titoli"}).size(), 7);
    // A box that was not left is refused by the confirmation all the same.
    dialogs.clear();
    // The box was not left again, yet the confirmation still refuses it, and the new song stays
    // pending.
    editing().cmdConferma();
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_EQ(songsIn(workingCopy(), {"Titoli"}).size(), 7);
    EXPECT_TRUE(editor().state().newSongPending);
    // Mended, the song goes in.
    editing().boxEdited(EditBox::Pag, QStringLiteral("12"));
    editing().cmdConferma();
    EXPECT_EQ(songsIn(workingCopy(), {"Titoli"}).size(), 8);
}

// --- other commands ---

TEST_F(EditorKeys, GestioneScaletteWaitsForAnArchiveName) {
    // An empty name and a blank name both count as no archive, so no setlist editor opens; only a
    // real path opens one.
    const struct {
        const char* archiveFile;
        int opened;
    } cases[] = {{"", 0}, {" ", 0}, {"/home/musica/serata.vdr", 1}};
    for (const auto& c : cases) {
        view.setlistEditors = 0;
        editor().state().archiveFile = QString::fromUtf8(c.archiveFile);
        editing().scalette();
        EXPECT_EQ(view.setlistEditors, c.opened) << c.archiveFile;
    }
}

TEST_F(EditorKeys, TheLogoAndImportaOpenTheirWindows) {
    // picture1 opens the about window and importax opens the import window, one each.
    editing().picture1();
    editing().importax();
    EXPECT_EQ(view.aboutWindows, 1);
    EXPECT_EQ(view.importWindows, 1);
}

TEST_F(EditorKeys, QuittingAsksWithNoAsTheDefault) {
    const struct {
        MessageAnswer answer;
        bool ended;
    } cases[] = {{MessageAnswer::No, false}, {MessageAnswer::Yes, true}};
    for (const auto& c : cases) {
        dialogs.clear();
        view.ended = false;
        dialogs.answerNext(c.answer);
        editing().esci();
        ASSERT_EQ(dialogs.messages().size(), 1);
        // Default button 1 is the second of Yes/No, so pressing Enter answers No.
        EXPECT_EQ(dialogs.messages().front(),
                  (MessageRequest{QStringLiteral(" Sei sicuro di voler terminare il programma? "),
                                  QStringLiteral("Uscita da Brimolta"), MessageIcon::Exclamation,
                                  MessageButtons::YesNo, 1}));
        EXPECT_EQ(view.ended, c.ended);
    }
    // Unanswered (Enter), the default No keeps the program running.
    dialogs.clear();
    view.ended = false;
    // With no scripted answer, the default No is taken and confirmQuit returns false.
    EXPECT_FALSE(editing().confirmQuit());
}

TEST_F(EditorKeys, QuittingWritesNothing) {
    // The title was typed but never confirmed, so ending the program leaves the working copy at
    // seven rows.
    editing().boxEdited(EditBox::Titolo, QStringLiteral("Mai confermata"));
    dialogs.answerNext(MessageAnswer::Yes);
    editing().esci();
    EXPECT_EQ(songsIn(workingCopy(), {"Titoli"}).size(), 7);
}

}  // namespace
}  // namespace vandrelo
