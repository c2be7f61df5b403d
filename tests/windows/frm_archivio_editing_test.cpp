/*
 * Tests that drive the FrmArchivio editor window through the EditorWindow fixture using its real
 * controls: typing into the boxes, clicking buttons and menu actions, pressing keys on the grid,
 * and activating windows. Results are read back from several places: the working copy's rows
 * (through songsIn), the grid, the count label and the focused widget. The fixture's dialogs
 * object records each message box and beep and returns the answer or file queued beforehand with
 * answerNext or chooseFileNext, so the queueing must happen before the click that asks. The
 * fixture's time.advance moves the clock that the grid's type-ahead measures, which lets the tests
 * cross its two-second window without waiting.
 */
#include "common/ui/info_window.h"
#include "tests/windows/editor_window_fixture.h"

#include <QAction>
#include <QDialog>
#include <QSignalSpy>
#include <QWindow>

#include <gtest/gtest.h>

namespace vandrelo {
namespace {

using testing::songsIn;

// Songs typed into the boxes and confirmed, changed, deleted, with the real controls.
class FrmArchivioEditing : public testing::EditorWindow {
protected:
    // Returns one line per row of the working copy, listing the given fields as Field='value'. A
    // NULL field shows as Field=NULL with no quotes.
    QStringList songs(const QStringList& fields) { return songsIn(workingCopy(), fields); }
};

// No CmdNew is clicked, so the window must already be waiting for a new song after start. The
// expected line shows how untouched boxes are stored: text fields as a single blank, numeric
// fields as '0'.
TEST_F(FrmArchivioEditing, TheFirstSongTypedAfterStartIsAddedWithTheEmptyValues) {
    typeInto(EditBox::Titolo, QStringLiteral("Azzurro"));
    click("cmdConferma");
    EXPECT_EQ(songs({"Titoli", "Autore", "Pagina", "Capotasto", "BPM", "Groove1", "Groove2", "Loop",
                     "Note"}),
              QStringList{"Titoli='Azzurro' Autore=' ' Pagina='0' Capotasto=' ' BPM='0' "
                          "Groove1=' ' Groove2=' ' Loop='0' Note=' '"});
    // The count label has two blanks between the colon and the number.
    EXPECT_EQ(label("LblBrani"), QStringLiteral("Canzoni:  1"));
    EXPECT_EQ(gridTitles(), QStringList{"Azzurro"});
    EXPECT_EQ(grid()->currentIndex().row(), 0);
    EXPECT_EQ(QApplication::focusWidget(), grid());
    EXPECT_EQ(dialogs.beeps(), 0);
}

// A blank title beeps once, yet the row is still inserted, with Titoli stored as NULL rather than
// a blank.
TEST_F(FrmArchivioEditing, ABlankTitleBeepsAndTheSongIsAddedAllTheSame) {
    typeInto(EditBox::Autore, QStringLiteral("Anonimo"));
    click("cmdConferma");
    EXPECT_EQ(dialogs.beeps(), 1);
    EXPECT_EQ(songs({"Titoli", "Autore"}), QStringList{"Titoli=NULL Autore='Anonimo'"});
    EXPECT_EQ(label("LblBrani"), QStringLiteral("Canzoni:  1"));
}

// The grid keeps the titles sorted, so the new song lands between Azzurro and Zingara at row 1.
// The title's leading and trailing blanks are trimmed both in the grid and in the box.
TEST_F(FrmArchivioEditing, TitlesWithBlanksAndApostrophesAreFoundAgainByTypeAhead) {
    openSongs(
        {QStringLiteral("('Azzurro', 'A', 0, 0, 0)"), QStringLiteral("('Zingara', 'Z', 0, 0, 0)")});
    click("CmdNew");
    typeInto(EditBox::Titolo, QStringLiteral("  L'anno che verrà "));
    click("cmdConferma");
    EXPECT_EQ(gridTitles(), (QStringList{"Azzurro", "L'anno che verrà", "Zingara"}));
    EXPECT_EQ(grid()->currentIndex().row(), 1);
    EXPECT_EQ(box(EditBox::Titolo)->text(), QStringLiteral("L'anno che verrà"));

    // Advancing 5000 ms after Home puts more than two seconds between key presses, so L starts a
    // fresh search and must still find the title that contains the apostrophe.
    QTest::keyClick(grid(), Qt::Key_Home);
    time.advance(5000);
    QTest::keyClick(grid(), Qt::Key_L);
    EXPECT_EQ(grid()->currentIndex().row(), 1);
    EXPECT_EQ(current(), QStringLiteral("L'anno che verrà"));
}

// A decimal comma is accepted with no message, and only the whole part (120 from 120,5) is stored.
TEST_F(FrmArchivioEditing, ATempoWithADecimalCommaIsStoredAsItsWholeNumber) {
    typeInto(EditBox::Titolo, QStringLiteral("Volare"));
    typeInto(EditBox::Bpm, QStringLiteral("120,5"));
    click("cmdConferma");
    EXPECT_TRUE(dialogs.messages().isEmpty());
    EXPECT_EQ(songs({"Titoli", "BPM"}), QStringList{"Titoli='Volare' BPM='120'"});
}

// An empty tempo box counts as no number.
TEST_F(FrmArchivioEditing, LeavingATempoBoxThatIsNoNumberKeepsTheFocusThere) {
    typeInto(EditBox::Titolo, QStringLiteral("Volare"));
    typeInto(EditBox::Bpm, QString());  // left empty
    QTest::keyClick(box(EditBox::Bpm), Qt::Key_Tab);
    // Lets any queued events run before the message and the focus are checked.
    QApplication::processEvents();
    ASSERT_EQ(dialogs.messages().size(), 1);
    // The message title is the box's name, TxtBpm, with no icon, a single OK button and 0 as the
    // last field.
    EXPECT_EQ(dialogs.messages().front(),
              (MessageRequest{QStringLiteral(" Immettere un valore numerico"),
                              QStringLiteral("TxtBpm"), MessageIcon::None, MessageButtons::Ok, 0}));
    EXPECT_EQ(QApplication::focusWidget(), box(EditBox::Bpm));
}

// Clicking Conferma takes the focus away from the page box, which triggers the check. The check
// shows one message and stops the click, so nothing is inserted.
TEST_F(FrmArchivioEditing, ClickingAButtonFromAPageThatIsNoNumberDoesNotGoOn) {
    typeInto(EditBox::Titolo, QStringLiteral("Volare"));
    typeInto(EditBox::Pag, QStringLiteral("dodici"));
    click("cmdConferma");
    QApplication::processEvents();
    ASSERT_EQ(dialogs.messages().size(), 1);  // said once, for the box that was left
    EXPECT_EQ(dialogs.messages().front().title, QStringLiteral("Txtpag"));
    EXPECT_EQ(QApplication::focusWidget(), box(EditBox::Pag));
    // The bad text is left selected, so the next keystrokes replace it.
    EXPECT_EQ(box(EditBox::Pag)->selectedText(), QStringLiteral("dodici"));
    EXPECT_TRUE(songs({"Titoli"}).isEmpty());
    // Mended, the same click adds the song.
    typeInto(EditBox::Pag, QStringLiteral("12"));
    click("cmdConferma");
    QApplication::processEvents();
    EXPECT_EQ(songs({"Titoli", "Pagina"}), QStringList{"Titoli='Volare' Pagina='12'"});
    // Still one message: the corrected page passes the check and the same button now inserts the
    // song.
    EXPECT_EQ(dialogs.messages().size(), 1);
}

// The queued file is what the file dialog returns for Importa. Only the file name, without its
// folder, goes into Groove1, and Loop gets ticked.
TEST_F(FrmArchivioEditing, PickingAnMp3TicksLoop) {
    dialogs.chooseFileNext(root.file(QStringLiteral("mp3/Romagna mia.mp3")));
    click("Importa");
    EXPECT_EQ(box(EditBox::Groove1)->text(), QStringLiteral("Romagna mia.mp3"));
    EXPECT_TRUE(control<QCheckBox>("chkLoop")->isChecked());
    // The user clears it for an MP3 song before confirming.
    click("chkLoop");
    typeInto(EditBox::Titolo, QStringLiteral("Romagna mia"));
    click("cmdConferma");
    EXPECT_EQ(songs({"Titoli", "Groove1", "Loop"}),
              QStringList{"Titoli='Romagna mia' Groove1='Romagna mia.mp3' Loop='0'"});
}

// Typing in Groove1 ticks Loop, and a ticked Loop is stored as '-1'.
TEST_F(FrmArchivioEditing, TypingInGroove1TicksLoop) {
    ASSERT_FALSE(control<QCheckBox>("chkLoop")->isChecked());
    typeInto(EditBox::Groove1, QStringLiteral("valzer.wav"));
    EXPECT_TRUE(control<QCheckBox>("chkLoop")->isChecked());
    typeInto(EditBox::Titolo, QStringLiteral("Valzer"));
    click("cmdConferma");
    EXPECT_EQ(songs({"Groove1", "Loop"}), QStringList{"Groove1='valzer.wav' Loop='-1'"});
}

// CmdNew empties the text boxes, sets the page to 0, unticks Loop and marks a new song as pending
// in the editor state.
TEST_F(FrmArchivioEditing, NuovoBranoEmptiesTheBoxes) {
    openSongs({QStringLiteral("('Volare', 'Modugno', 3, 120, -1)")});
    ASSERT_EQ(box(EditBox::Titolo)->text(), QStringLiteral("Volare"));
    click("CmdNew");
    EXPECT_EQ(box(EditBox::Titolo)->text(), QString());
    EXPECT_EQ(box(EditBox::Autore)->text(), QString());
    EXPECT_EQ(box(EditBox::Pag)->text(), QStringLiteral("0"));
    EXPECT_FALSE(control<QCheckBox>("chkLoop")->isChecked());
    EXPECT_TRUE(editor().state().newSongPending);
}

// The queued Ok confirms the deletion. The message names the song's title followed by " ?".
TEST_F(FrmArchivioEditing, DeletingTheOnlySongEmptiesTheListAndTheBoxes) {
    openSongs({QStringLiteral("('Volare', 'Modugno', 3, 120, -1)")});
    dialogs.answerNext(MessageAnswer::Ok);
    click("CmdDel");
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_EQ(dialogs.messages().front().text,
              QStringLiteral("Confermi la cancellazione del brano Volare ?"));
    EXPECT_TRUE(songs({"Titoli"}).isEmpty());
    EXPECT_TRUE(gridTitles().isEmpty());
    EXPECT_EQ(label("LblBrani"), QStringLiteral("Canzoni:  0"));
    EXPECT_EQ(box(EditBox::Titolo)->text(), QString());
    EXPECT_EQ(box(EditBox::Pag)->text(), QStringLiteral("0"));
}

// B, E and A typed within two seconds of each other build the prefix "Bea", which selects Beata at
// row 1.
TEST_F(FrmArchivioEditing, TypeAheadJoinsLettersWithinTwoSeconds) {
    openSongs({QStringLiteral("('Bambola', '', 0, 0, 0)"), QStringLiteral("('Beata', '', 0, 0, 0)"),
               QStringLiteral("('Estate', '', 0, 0, 0)")});
    grid()->setFocus();
    QTest::keyClick(grid(), Qt::Key_B);
    QTest::keyClick(grid(), Qt::Key_E);
    QTest::keyClick(grid(), Qt::Key_A);
    EXPECT_EQ(grid()->currentIndex().row(), 1);
    EXPECT_EQ(box(EditBox::Titolo)->text(), QStringLiteral("Beata"));
    // Each 3000 ms gap is longer than two seconds, so B and then E each start a new one-letter
    // search, and E lands on Estate.
    time.advance(3000);
    QTest::keyClick(grid(), Qt::Key_B);
    time.advance(3000);
    QTest::keyClick(grid(), Qt::Key_E);
    EXPECT_EQ(box(EditBox::Titolo)->text(), QStringLiteral("Estate"));
}

// A letter typed into an edit box must not reach the grid's type-ahead: the current row stays on
// Azzurro even though Volare starts with V.
TEST_F(FrmArchivioEditing, LettersTypedInABoxAreNoSearch) {
    openSongs(
        {QStringLiteral("('Azzurro', '', 0, 0, 0)"), QStringLiteral("('Volare', '', 0, 0, 0)")});
    typeInto(EditBox::Note, QStringLiteral("V"));
    EXPECT_EQ(current(), QStringLiteral("Azzurro"));
}

// --- quit ---

TEST_F(FrmArchivioEditing, EsciAsksAndNoKeepsEverything) {
    // The title typed here is never confirmed, which shows that answering No keeps the unsaved
    // text.
    typeInto(EditBox::Titolo, QStringLiteral("Non ancora confermata"));
    dialogs.answerNext(MessageAnswer::No);
    click("Esci");
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_EQ(dialogs.messages().front().title, QStringLiteral("Uscita da Brimolta"));
    EXPECT_FALSE(window().programEnded());
    EXPECT_TRUE(window().isVisible());
    EXPECT_EQ(box(EditBox::Titolo)->text(), QStringLiteral("Non ancora confermata"));
}

TEST_F(FrmArchivioEditing, EveryWayOfQuittingAsksAndYesEndsWithoutSaving) {
    // Each entry pairs a name for SCOPED_TRACE with a way of asking to quit. All three must
    // produce the same question.
    const struct {
        const char* how;
        std::function<void()> quit;
    } ways[] = {
        {"button Esci", [this] { click("Esci"); }},
        {"menu Esci", [this] { window().action(QStringLiteral("mnesci"))->trigger(); }},
        {"closing the window", [this] { window().close(); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.how);
        // Clearing the recorded messages lets each way be checked for exactly one message of its
        // own.
        dialogs.clear();
        dialogs.answerNext(MessageAnswer::No);
        way.quit();
        ASSERT_EQ(dialogs.messages().size(), 1);
        EXPECT_EQ(dialogs.messages().front(),
                  (MessageRequest{QStringLiteral(" Sei sicuro di voler terminare il programma? "),
                                  QStringLiteral("Uscita da Brimolta"), MessageIcon::Exclamation,
                                  MessageButtons::YesNo, 1}));
        EXPECT_TRUE(window().isVisible());
        EXPECT_FALSE(window().programEnded());
    }
    // An unconfirmed title, then Yes: the program ends, the window hides, and the working copy
    // still has no rows.
    typeInto(EditBox::Titolo, QStringLiteral("Mai confermata"));
    dialogs.answerNext(MessageAnswer::Yes);
    window().close();
    EXPECT_TRUE(window().programEnded());
    EXPECT_FALSE(window().isVisible());
    EXPECT_TRUE(songs({"Titoli"}).isEmpty());
}

// --- the other windows ---

TEST_F(FrmArchivioEditing, TheLogoShowsTheEditorsAboutWindowAndComingBackActivates) {
    // Picture1 opens the InfoWindow as a child of the main window named Info, and it is not modal.
    typeInto(EditBox::Titolo, QStringLiteral("Volare"));
    click("Picture1");
    auto* about = window().findChild<InfoWindow*>(QStringLiteral("Info"));
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(about->windowTitle(), QStringLiteral("Informazioni su Brimolta"));
    EXPECT_EQ(about->findChild<QLabel*>(QStringLiteral("lblVersion"))->text(),
              QStringLiteral("Versione 2.0.3"));
    EXPECT_FALSE(about->isModal());
    // The user goes to the About window (a tool window: only the window system's focus tells).
    about->windowHandle()->requestActivate();
    ASSERT_TRUE(QTest::qWaitFor(
        [about] { return QGuiApplication::focusWindow() == about->windowHandle(); }));
    // The label is overwritten with 70 as a marker, so that a refreshed count (back to "Canzoni:
    // 0") proves the main window's activation handling ran.
    window().findChild<QLabel*>(QStringLiteral("LblBrani"))->setText(QStringLiteral("70"));
    QTest::mouseClick(about->findChild<QPushButton*>(QStringLiteral("cmdOK")), Qt::LeftButton);
    // Activation goes through the window system and is waited for, because the widget-level focus
    // does not show which top-level window is active.
    window().windowHandle()->requestActivate();
    ASSERT_TRUE(QTest::qWaitFor(
        [this] { return QGuiApplication::focusWindow() == window().windowHandle(); }));
    QApplication::processEvents();
    // The activation showed the count again and gave the grid the focus.
    EXPECT_EQ(label("LblBrani"), QStringLiteral("Canzoni:  0"));
    EXPECT_EQ(QApplication::focusWidget(), grid());
}

TEST_F(FrmArchivioEditing, ComingBackFromAnotherWindowOfTheEditorActivates) {
    // As the import and setlist windows are: windows of the main window's own, not dialogs.
    typeInto(EditBox::Titolo, QStringLiteral("Volare"));
    // A top-level widget owned by the main window. It lives on the stack, so it is destroyed when
    // the test ends.
    QWidget other(&window(), Qt::Window);
    other.show();
    other.windowHandle()->requestActivate();
    ASSERT_TRUE(QTest::qWaitFor(
        [&other] { return QGuiApplication::focusWindow() == other.windowHandle(); }));
    window().findChild<QLabel*>(QStringLiteral("LblBrani"))->setText(QStringLiteral("70"));
    window().windowHandle()->requestActivate();
    ASSERT_TRUE(QTest::qWaitFor(
        [this] { return QGuiApplication::focusWindow() == window().windowHandle(); }));
    QApplication::processEvents();
    EXPECT_EQ(label("LblBrani"), QStringLiteral("Canzoni:  0"));
    EXPECT_EQ(QApplication::focusWidget(), grid());
}

// The dialog has no parent, so it does not belong to the editor's windows. Coming back from it
// must leave the marker 70 and the focus on the tempo box untouched.
TEST_F(FrmArchivioEditing, ComingBackFromAMessageBoxKeepsTheFocusWhereItWas) {
    // A message box or a file dialog is no window of the editor: closing it does not activate.
    QDialog message;
    message.show();
    message.windowHandle()->requestActivate();
    ASSERT_TRUE(QTest::qWaitFor(
        [&message] { return QGuiApplication::focusWindow() == message.windowHandle(); }));
    box(EditBox::Bpm)->setFocus();
    window().findChild<QLabel*>(QStringLiteral("LblBrani"))->setText(QStringLiteral("70"));
    message.close();
    window().windowHandle()->requestActivate();
    ASSERT_TRUE(QTest::qWaitFor(
        [this] { return QGuiApplication::focusWindow() == window().windowHandle(); }));
    QApplication::processEvents();
    EXPECT_EQ(label("LblBrani"), QStringLiteral("70"));
    EXPECT_EQ(QApplication::focusWidget(), box(EditBox::Bpm));
}

TEST_F(FrmArchivioEditing, GestioneScaletteOnlyOnceTheArchiveHasAName) {
    // The spy counts the signals that ask for the setlist editor. With no archive file named,
    // triggering the action emits nothing; once archiveFile is set, it emits exactly one.
    QSignalSpy requested(&window(), &FrmArchivio::setlistEditorRequested);
    window().action(QStringLiteral("scalette"))->trigger();
    EXPECT_EQ(requested.count(), 0);
    editor().state().archiveFile = root.file(QStringLiteral("serata.vdr"));
    window().action(QStringLiteral("scalette"))->trigger();
    EXPECT_EQ(requested.count(), 1);
}

TEST_F(FrmArchivioEditing, ImportaAsksForTheImportWindow) {
    // Triggering Importax only emits importWindowRequested. Opening the window is left to whatever
    // is connected to that signal.
    QSignalSpy requested(&window(), &FrmArchivio::importWindowRequested);
    window().action(QStringLiteral("Importax"))->trigger();
    EXPECT_EQ(requested.count(), 1);
}

}  // namespace
}  // namespace vandrelo
