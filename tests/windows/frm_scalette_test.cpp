// The setlist editor's window, offscreen, over an editor started on real files: every control,
// key and grid operated as the user does, the effect read from the window, the file and the
// player's setlist view.

#include "editor/setlists/ui/frm_scalette.h"
#include "common/ui/twips.h"
#include "editor/setlists/setlist_editor.h"
#include "tests/editor/setlist_fixture.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

namespace vandrelo {
namespace {

using testing::kSongs;

// Builds the setlist window over the fixture's editor state, its scripted dialogs and its working
// copy. Every test therefore starts with the window loaded, shown and active.
class FrmScaletteTest : public testing::SetlistFixture {
protected:
    void SetUp() override {
        SetlistFixture::SetUp();
        // setlists points into this window's own object, so it is valid only while this window
        // lives; the opener test clears it after reset.
        window = std::make_unique<FrmScalette>(editor().state(), dialogs, workingCopy());
        setlists = &window->setlists();
        window->load();
        window->show();
        window->activateWindow();
        // Focus and key tests need an active window, so setup stops here if activation never
        // comes; processEvents then flushes what showing queued.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        QApplication::processEvents();
    }
    void TearDown() override {
        // The window is destroyed before the fixture tears down, while the editor state and
        // working copy it was built on still exist.
        window.reset();
        SetlistFixture::TearDown();
    }

    // Searches all descendants by objectName. A missing name records a non-fatal failure carrying
    // the name and returns null, so the test goes on.
    template <typename T = QWidget>
    T* control(const char* name) {
        T* found = window->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    // With no position given, QTest clicks the centre of the widget.
    void click(const char* name) { QTest::mouseClick(control(name), Qt::LeftButton); }
    QString label(const char* name) { return control<QLabel>(name)->text(); }
    // A click on a row of a grid, on the column showing the titles.
    void clickRow(QTableView* grid, const QString& title) {
        const QAbstractItemModel* model = grid->model();
        for (int column = 0; column < model->columnCount(); ++column) {
            if (model->headerData(column, Qt::Horizontal).toString() != QStringLiteral("Titoli")) {
                continue;
            }
            for (int row = 0; row < model->rowCount(); ++row) {
                if (model->index(row, column).data().toString() == title) {
                    const QRect place = grid->visualRect(model->index(row, column));
                    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, place.center());
                    return;
                }
            }
        }
        ADD_FAILURE() << "no row " << title.toStdString();
    }
    // The titles a grid shows, in its order.
    static QStringList gridTitles(QTableView* grid) {
        QStringList titles;
        const QAbstractItemModel* model = grid->model();
        for (int column = 0; column < model->columnCount(); ++column) {
            if (model->headerData(column, Qt::Horizontal).toString() == QStringLiteral("Titoli")) {
                for (int row = 0; row < model->rowCount(); ++row) {
                    titles << model->index(row, column).data().toString();
                }
            }
        }
        return titles;
    }
    // The grid's columns by heading, hidden ones marked.
    static QStringList headings(QTableView* grid) {
        QStringList shown;
        for (int column = 0; column < grid->model()->columnCount(); ++column) {
            const QString field = grid->model()->headerData(column, Qt::Horizontal).toString();
            shown << (grid->isColumnHidden(column) ? field + QStringLiteral(" (nascosta)") : field);
        }
        return shown;
    }
    QTableView* songs() { return window->songGrid(); }
    QTableView* setlistGrid() { return window->setlistGrid(); }

    std::unique_ptr<FrmScalette> window;
};

TEST_F(FrmScaletteTest, CaptionsToolTipsAndControlsOfTheDesign) {
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Montaggio scalette musicali"));
    EXPECT_FALSE(window->windowFlags() & Qt::WindowMaximizeButtonHint);
    // Equal minimum and maximum sizes mean the window cannot be resized.
    EXPECT_EQ(window->minimumSize(), window->maximumSize());
    const struct {
        const char* name;
        const char* caption;
        const char* tip;
    } buttons[] = {
        {"CmdIns2", "Inserisci", "Inserisce una canzone nel punto indicato della scaletta"},
        {"CmdIns", "Aggiungi", "Aggiunge una canzone in fondo alla scaletta"},
        {"Command1", "Nuova Scl", "La scaletta attuale viene inizializzata"},
        {"CmdUp", "", "Sposta in alto di una posizione la canzone selezionata nella scaletta"},
        {"CmdDown", "", "Sposta in basso di una posizione la canzone selezionata nella scaletta"},
        {"CmdCanc", "Elimina", "Elimina la canzone selezionata dalla scaletta"},
        {"CmdRicalc", "Ricalcola", "Verifica la scaletta ricalcolando il numero progressivo"},
        {"Refre", "Refresh", "Rinfresca la visualizzazione delle tabelle"},
        {"Esci", "Esci", "Esci dalla gestione scalette"},
        {"FiltMp3", "Loop", ""},
        {"FiltWav", "MP3", ""},
        {"FiltTutti", "Tutti", ""},
    };
    for (const auto& b : buttons) {
        auto* button = control<QPushButton>(b.name);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->text(), QString::fromUtf8(b.caption)) << b.name;
        EXPECT_EQ(button->toolTip(), QString::fromUtf8(b.tip)) << b.name;
        // The caption is shown whole, the picture buttons show their arrow.
        EXPECT_LE(button->fontMetrics().horizontalAdvance(button->text()) + 8, button->width())
            << b.name;
        if (button->text().isEmpty()) {
            EXPECT_FALSE(button->icon().isNull()) << b.name;
        }
    }
    for (const char* filter : {"FiltMp3", "FiltWav", "FiltTutti"}) {
        EXPECT_TRUE(control<QPushButton>(filter)->isCheckable());
        // Exclusive: one selected at a time.
        ASSERT_NE(control<QPushButton>(filter)->group(), nullptr);
        EXPECT_TRUE(control<QPushButton>(filter)->group()->exclusive());
        EXPECT_EQ(control<QPushButton>(filter)->parentWidget(), control("Frame1"));
    }
    EXPECT_EQ(control<QGroupBox>("Frame1")->title(), QStringLiteral(" Visualizza "));
    auto* choice = control<QComboBox>("CmbScalette");
    EXPECT_EQ(choice->toolTip(), QStringLiteral("Selezione della scaletta da editare"));
    QStringList items;
    for (int i = 0; i < choice->count(); ++i) {
        items << choice->itemText(i);
    }
    EXPECT_EQ(items, (QStringList{"ScaBre1", "ScaBre2", "ScaBre3", "ScaBre4", "ScaBre5"}));
    EXPECT_EQ(choice->currentIndex(), 0);
    const QFont total = control<QLabel>("LblCanzoni")->font();
    EXPECT_TRUE(total.bold());
    EXPECT_EQ(total.pointSize(), 12);
    EXPECT_NE(control<QLabel>("Titolo"), nullptr);
    // The grids in their design sizes, caption bar included; the whole row highlighted.
    EXPECT_EQ(songs()->width(), twips(3495));
    EXPECT_EQ(setlistGrid()->width(), twips(3615));
    for (const char* name : {"DBGCanzoni", "DBGScaletta"}) {
        auto* grid = control<QTableView>(name);
        EXPECT_EQ(grid->selectionBehavior(), QAbstractItemView::SelectRows);
        // Each grid's caption label is named after the grid plus "Caption", for example
        // DBGCanzoniCaption.
        const int top = control((QByteArray(name) + "Caption").constData())->geometry().top();
        EXPECT_EQ(top, twips(420)) << name;
        // QRect::bottom() is the last row of pixels, so bottom() + 1 - top is the full height from
        // the caption's top to the grid's end.
        EXPECT_EQ(grid->geometry().bottom() + 1 - top, twips(6375)) << name;
    }
}

TEST_F(FrmScaletteTest, OpeningShowsTheListsTheirCaptionsAndColumns) {
    // Setlist 1 starts empty, while all ten songs are listed.
    EXPECT_EQ(label("LblCanzoni"), QStringLiteral("Canzoni totali:  10"));
    EXPECT_EQ(label("DBGCanzoniCaption"), QStringLiteral("Canzoni:  10"));
    EXPECT_EQ(label("DBGScalettaCaption"), QStringLiteral("Scaletta:  0"));
    EXPECT_EQ(gridTitles(songs()).size(), kSongs.size());
    // The song list's third column is hidden, also after a refresh.
    EXPECT_EQ(headings(songs()), (QStringList{"Titoli", "Sca1", "Autore (nascosta)", "BPM"}));
    click("Refre");
    EXPECT_EQ(headings(songs()), (QStringList{"Titoli", "Sca1", "Autore (nascosta)", "BPM"}));
    // After setPositions, the caption reads 1 without any click in the window.
    setPositions(1, {{"Caruso", 1}});
    const int titles = headings(setlistGrid()).indexOf(QStringLiteral("Titoli"));
    const int bpm = headings(setlistGrid()).indexOf(QStringLiteral("BPM"));
    EXPECT_EQ(setlistGrid()->columnWidth(titles), twips(1800));
    // BPM is at least 400 twips wide, and wider if its header needs more room.
    EXPECT_EQ(setlistGrid()->columnWidth(bpm),
              std::max(twips(400), setlistGrid()->horizontalHeader()->sectionSizeHint(bpm)));
    EXPECT_EQ(label("DBGScalettaCaption"), QStringLiteral("Scaletta:  1"));
}

TEST_F(FrmScaletteTest, AggiungiAndInserisciTakeTheSongsClickedInTheGrids) {
    for (const char* title : {"Caruso", "Azzurro", "Gloria"}) {
        clickRow(songs(), QString::fromUtf8(title));
        click("CmdIns");
    }
    // player() is the player's view of setlist 1, and CmdIns adds at the end in click order.
    EXPECT_EQ(player(), (QStringList{"Caruso", "Azzurro", "Gloria"}));
    EXPECT_EQ(gridTitles(setlistGrid()), player());
    // The song added is the setlist grid's current row.
    EXPECT_EQ(setlistGrid()->currentIndex().row(), 2);
    clickRow(setlistGrid(), QStringLiteral("Azzurro"));
    clickRow(songs(), QStringLiteral("Margherita"));
    // CmdIns2 inserts at the setlist grid's current row. With Azzurro at row 1, Margherita takes
    // row 1 and Azzurro moves to row 2.
    click("CmdIns2");
    EXPECT_EQ(player(), (QStringList{"Caruso", "Margherita", "Azzurro", "Gloria"}));
    // The file positions are renumbered 1 to 4 with no gap after the insert.
    EXPECT_EQ(positionsInFile(1),
              (QStringList{"Caruso=1", "Margherita=2", "Azzurro=3", "Gloria=4"}));
    EXPECT_EQ(label("DBGScalettaCaption"), QStringLiteral("Scaletta:  4"));
    EXPECT_EQ(setlistGrid()->currentIndex().row(), 2);  // Azzurro, one place down
    EXPECT_TRUE(dialogs.messages().isEmpty());
}

TEST_F(FrmScaletteTest, TheButtonsOnTheSetlistDoWhatTheySay) {
    // Caruso starts at row 2: Up takes it to row 1, and two Downs take it to row 3, the last.
    setPositions(1, {{"Azzurro", 1}, {"Bella ciao", 2}, {"Caruso", 3}, {"Diamante", 4}});
    clickRow(setlistGrid(), QStringLiteral("Caruso"));
    click("CmdUp");
    EXPECT_EQ(player(), (QStringList{"Azzurro", "Caruso", "Bella ciao", "Diamante"}));
    click("CmdDown");
    click("CmdDown");
    EXPECT_EQ(player(), (QStringList{"Azzurro", "Bella ciao", "Diamante", "Caruso"}));
    EXPECT_EQ(setlistGrid()->currentIndex().row(), 3);

    clickRow(setlistGrid(), QStringLiteral("Bella ciao"));
    // The answer is queued before the click because CmdCanc asks for confirmation through a dialog
    // titled "Elimina: avviso".
    dialogs.answerNext(MessageAnswer::Ok);
    click("CmdCanc");
    // Removing Bella ciao closes the gap: Diamante goes from 4 to 2 and Caruso from 3 to 3.
    EXPECT_EQ(positionsInFile(1), (QStringList{"Azzurro=1", "Diamante=2", "Caruso=3"}));
    EXPECT_EQ(dialogs.messages().back().title, QStringLiteral("Elimina: avviso"));

    // This leaves the positions Azzurro=1, Caruso=3, Diamante=7. Ricalcola keeps that order and
    // renumbers them 1, 2, 3.
    setPositions(1, {{"Diamante", 7}});
    click("CmdRicalc");
    EXPECT_EQ(positionsInFile(1), (QStringList{"Azzurro=1", "Caruso=2", "Diamante=3"}));

    // Nuova Scl asks first, in a dialog titled AVVISO; Yes empties the setlist.
    dialogs.answerNext(MessageAnswer::Yes);
    click("Command1");
    EXPECT_TRUE(player().isEmpty());
    EXPECT_EQ(dialogs.messages().back().title, QStringLiteral("AVVISO"));
    EXPECT_EQ(gridTitles(setlistGrid()), QStringList{});
    EXPECT_EQ(label("DBGScalettaCaption"), QStringLiteral("Scaletta:  0"));
}

TEST_F(FrmScaletteTest, TheSetlistIsChosenInTheCombo) {
    setPositions(4, {{"Gloria", 1}, {"Diamante", 2}});
    auto* choice = control<QComboBox>("CmbScalette");
    choice->setFocus();
    for (int i = 0; i < 3; ++i) {
        // Three Down presses from ScaBre1 land on ScaBre4.
        QTest::keyClick(choice, Qt::Key_Down);  // ScaBre2, ScaBre3, ScaBre4
    }
    EXPECT_EQ(choice->currentText(), QStringLiteral("ScaBre4"));
    // Choosing ScaBre4 switches the state's field to sca4 and renames the song grid's second
    // column to Sca4. Songs added afterwards go to setlist 4, and setlist 1 stays untouched.
    EXPECT_EQ(editor().state().setlistField, QStringLiteral("sca4"));
    EXPECT_EQ(gridTitles(setlistGrid()), (QStringList{"Gloria", "Diamante"}));
    EXPECT_EQ(headings(songs()), (QStringList{"Titoli", "Sca4", "Autore (nascosta)", "BPM"}));
    clickRow(songs(), QStringLiteral("Azzurro"));
    click("CmdIns");
    EXPECT_EQ(player(4), (QStringList{"Gloria", "Diamante", "Azzurro"}));
    EXPECT_TRUE(player(1).isEmpty());
}

TEST_F(FrmScaletteTest, TheFilterButtonsShowTheirSongsUntilTheNextRefresh) {
    click("FiltMp3");
    // FiltMp3 narrows the list to two songs, and the caption count follows.
    EXPECT_EQ(gridTitles(songs()), (QStringList{"Bella ciao", "Felicità"}));
    EXPECT_TRUE(control<QPushButton>("FiltMp3")->isChecked());
    EXPECT_EQ(label("DBGCanzoniCaption"), QStringLiteral("Canzoni:  2"));
    // Refresh restores the full list but leaves the filter button checked.
    click("Refre");
    EXPECT_EQ(gridTitles(songs()).size(), kSongs.size());
    EXPECT_TRUE(control<QPushButton>("FiltMp3")->isChecked());
    // Clicking the already-checked button of an exclusive group changes nothing, so the list stays
    // full.
    click("FiltMp3");  // selected already: nothing
    EXPECT_EQ(gridTitles(songs()).size(), kSongs.size());
    click("FiltWav");
    EXPECT_EQ(gridTitles(songs()).size(), 7);
    EXPECT_FALSE(control<QPushButton>("FiltMp3")->isChecked());
    EXPECT_TRUE(control<QPushButton>("FiltWav")->isChecked());
    click("FiltTutti");
    EXPECT_EQ(gridTitles(songs()).size(), kSongs.size());
    // A filtered list shows every column of the song list but the third.
    EXPECT_TRUE(songs()->isColumnHidden(2));
    clickRow(songs(), QStringLiteral("Emozioni"));
    click("CmdIns");
    EXPECT_EQ(player(), QStringList{"Emozioni"});
    // With Tutti chosen, adding a song leaves the full list shown.
    EXPECT_EQ(gridTitles(songs()).size(), kSongs.size());
}

TEST_F(FrmScaletteTest, KeysSearchAndMoveTheSongListWhereverTheFocusIs) {
    const struct {
        const char* focus;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* current;
    } steps[] = {
        {"DBGCanzoni", Qt::Key_G, Qt::NoModifier, "Gloria"},
        {"CmdRicalc", Qt::Key_C, Qt::NoModifier, "Caruso"},
        {"CmbScalette", Qt::Key_D, Qt::NoModifier, "Diamante"},
        {"DBGScaletta", Qt::Key_2, Qt::NoModifier, "Felicità"},
        {"DBGCanzoni", Qt::Key_1, Qt::KeypadModifier, "Gloria"},
        {"Esci", Qt::Key_7, Qt::NoModifier, "Margherita"},  // three below: the last
        {"DBGCanzoni", Qt::Key_A, Qt::NoModifier, "Azzurro"},
        {"DBGCanzoni", Qt::Key_0, Qt::NoModifier, "Azzurro"},
    };
    // For each step, focus is placed on a control and a key is sent to it. A letter jumps to the
    // first title starting with it. A digit moves down that many rows, stopping at the last: with
    // the fixture's songs, Diamante plus 2 gives Felicità, Gloria plus 7 stops at Margherita, and
    // 0 stays put. Keypad digits act like the top-row ones. The grid's current row must match the
    // position of the recordset behind it.
    for (const auto& step : steps) {
        QWidget* target = control(step.focus);
        target->setFocus();
        QTest::keyClick(target, step.key, step.modifiers);
        EXPECT_EQ(currentSong(), QString::fromUtf8(step.current)) << step.focus;
        EXPECT_EQ(songs()->currentIndex().row(), setlists->dtCanzoni().recordSet().position());
        // The focus went to the song grid, and the window is still open.
        EXPECT_EQ(QApplication::focusWidget(), songs()) << step.focus;
        EXPECT_TRUE(window->isVisible());
    }
    // A letter typed in the list of setlists searches the songs, never the setlists.
    control("CmbScalette")->setFocus();
    QTest::keyClick(control("CmbScalette"), Qt::Key_S);
    EXPECT_EQ(control<QComboBox>("CmbScalette")->currentIndex(), 0);
    EXPECT_EQ(editor().state().setlistField, QStringLiteral("sca1"));
    EXPECT_EQ(currentSong(), QStringLiteral("Azzurro"));
    // The grid's own keys still move it.
    QTest::keyClick(songs(), Qt::Key_Down);
    EXPECT_EQ(currentSong(), QStringLiteral("Bella ciao"));
    // Tab moves between the controls as in any window.
    QTest::keyClick(songs(), Qt::Key_Tab);
    EXPECT_NE(QApplication::focusWidget(), songs());
}

TEST_F(FrmScaletteTest, EsciClosesTheWindow) {
    click("Esci");
    // Esci closes without asking anything.
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(dialogs.messages().isEmpty());
}

TEST_F(FrmScaletteTest, ComingBackFromAnotherWindowShowsWhatChangedMeanwhile) {
    QWidget other;
    other.setWindowTitle(QStringLiteral("Brimolta"));
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    {
        // The block closes the database before the window is reactivated, so the change is already
        // written when the window reloads.
        SqliteDb db(workingCopy());
        db.exec(QStringLiteral("UPDATE Songs SET Sca1 = 1 WHERE Titoli = 'Diamante'"));
    }
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QApplication::processEvents();
    // Reactivating the window alone brings Diamante into the setlist grid.
    EXPECT_EQ(gridTitles(setlistGrid()), QStringList{"Diamante"});
}

TEST_F(FrmScaletteTest, TheOpenerShowsOneWindowAndLoadsItAfreshOnceClosed) {
    // The fixture's window is dropped first, and setlists pointed into it, so it is cleared too.
    window.reset();
    setlists = nullptr;
    SetlistWindowOpener opener(editor(), nullptr);
    opener.open();
    FrmScalette* first = opener.window();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isVisible());
    first->setlists().cmbScaletteClick(2);
    // A second open() returns the same window without reloading it, so the choice of sca3
    // survives.
    opener.open();
    EXPECT_EQ(opener.window(), first);
    EXPECT_EQ(editor().state().setlistField, QStringLiteral("sca3"));
    QTest::mouseClick(first->findChild<QPushButton*>(QStringLiteral("Esci")), Qt::LeftButton);
    // Closing schedules the window's deletion; delivering the deferred deletes runs it, after
    // which the opener reports no window.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(opener.window(), nullptr);
    // A window opened after a close starts afresh, on sca1 and the first combo entry.
    opener.open();
    ASSERT_NE(opener.window(), nullptr);
    EXPECT_EQ(editor().state().setlistField, QStringLiteral("sca1"));
    EXPECT_EQ(opener.window()->findChild<QComboBox*>(QStringLiteral("CmbScalette"))->currentIndex(),
              0);
}

}  // namespace
}  // namespace vandrelo
