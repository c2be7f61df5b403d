/*
 * Checks FrmArchivio against its design: the caption, menus, named controls and their captions,
 * and the confirm button's colour. It also checks the window's state at start and after songs are
 * opened through the EditorWindow fixture. The design tests build a bare FrmArchivio with no
 * fixture, and the colour test shows it so the button can be grabbed as an image. The fixture
 * tests check the grid's columns, widths and current row, and how moving along the rows fills the
 * boxes.
 */
#include "editor/editing/ui/frm_archivio.h"
#include "common/ui/twips.h"
#include "tests/support/qt_printers.h"
#include "tests/windows/editor_window_fixture.h"
#include "tests/windows/menu_layout.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace vandrelo {
namespace {

using testing::menuBarTitles;
using testing::menuLayout;
using testing::menuTitled;

// The window accepts drops and has no maximize button. menuLayout lists each entry as
// objectName:text, with "-" for a separator.
TEST(FrmArchivio, CaptionAndMenusOfTheDesign) {
    FrmArchivio window;
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Brimolta"));
    EXPECT_TRUE(window.acceptDrops());
    EXPECT_FALSE(window.windowFlags() & Qt::WindowMaximizeButtonHint);
    const QMenuBar* bar = window.menuBar();
    EXPECT_EQ(menuBarTitles(bar), (QStringList{"Archivio", "Brani"}));
    EXPECT_EQ(menuLayout(menuTitled(bar, QStringLiteral("Archivio"))),
              (QStringList{"mnNuovo:Nuovo", "Apri:Apri", "Importax:Importa", "-", "Salva:Salva",
                           "SalvaNome:Salva con nome", "mncomprimi:Salva e Compatta", "-",
                           "mnsorvanta:Sorvanta", "-", "mnesci:Esci"}));
    EXPECT_EQ(menuLayout(menuTitled(bar, QStringLiteral("Brani"))),
              (QStringList{"Nuovo:Nuovo brano", "mnimporta:Importa da MP3", "elimina:Elimina brano",
                           "-", "scalette:Gestione scalette"}));
}

TEST(FrmArchivio, ControlsAndCaptionsOfTheDesign) {
    FrmArchivio window;
    const struct {
        const char* name;
        const char* label;
    } boxes[] = {{"txtTitolo", "Titolo: "},    {"txtAutore", "Autore: "},
                 {"txtPag", "Pag.:"},          {"txtCapot", "Capotasto: "},
                 {"txtBpm", "Bpm: "},          {"txtGroove1", "Groove 1: "},
                 {"txtGroove2", "Groove 2: "}, {"txtNote", "Note: "}};
    // Every box must have a label named "lbl_" plus the box's own name, so renaming a box means
    // renaming its label too.
    for (const auto& b : boxes) {
        EXPECT_NE(window.findChild<QLineEdit*>(QString::fromLatin1(b.name)), nullptr) << b.name;
        const auto* label = window.findChild<QLabel*>(QStringLiteral("lbl_") + b.name);
        ASSERT_NE(label, nullptr) << b.name;
        EXPECT_EQ(label->text(), QString::fromUtf8(b.label));
    }
    const struct {
        const char* name;
        const char* caption;
    } buttons[] = {{"Importa", "Importa da MP3"},
                   {"cmdConferma", "Inserisci dati modificati"},
                   {"CmdNew", "Nuovo Brano"},
                   {"CmdDel", "Elimina Brano"},
                   {"Esci", "Esci"}};
    for (const auto& b : buttons) {
        const auto* button = window.findChild<QPushButton*>(QString::fromLatin1(b.name));
        ASSERT_NE(button, nullptr) << b.name;
        EXPECT_EQ(button->text(), QString::fromUtf8(b.caption));
    }
    EXPECT_EQ(window.findChild<QCheckBox*>(QStringLiteral("chkLoop"))->text(),
              QStringLiteral("Loop"));
    EXPECT_EQ(window.findChild<QGroupBox*>(QStringLiteral("Frame1"))->title(),
              QStringLiteral("Editing dati "));
    const auto* count = window.findChild<QLabel*>(QStringLiteral("LblBrani"));
    EXPECT_TRUE(count->font().bold());
    EXPECT_TRUE(window.findChild<QLabel*>(QStringLiteral("LblFile"))->alignment() & Qt::AlignRight);
    EXPECT_NE(window.findChild<QTableView*>(QStringLiteral("DBGNewSongs")), nullptr);
}

TEST(FrmArchivio, TheConfirmButtonIsLightRed) {
    FrmArchivio window;
    // The window is shown first so that grab() renders the button as the style paints it.
    window.show();
    auto* confirm = window.findChild<QPushButton*>(QStringLiteral("cmdConferma"));
    const QImage shown = confirm->grab().toImage();
    // Points of the button's face, clear of its border and of its caption.
    EXPECT_EQ(shown.pixelColor(5, 5), QColor(0xFF, 0x80, 0x80));
    // The point inset 6 pixels from the bottom-right corner, like (5,5), stays clear of the border
    // and the caption.
    EXPECT_EQ(shown.pixelColor(shown.width() - 6, shown.height() - 6), QColor(0xFF, 0x80, 0x80));
}

// The fixture as it is, with the editor started and no songs opened.
class FrmArchivioStart : public testing::EditorWindow {};

TEST_F(FrmArchivioStart, ShowsTheEmptyWorkingCopyReadyForAFirstSong) {
    EXPECT_EQ(label("LblBrani"), QStringLiteral("Canzoni:  0"));
    EXPECT_EQ(label("LblFile"), QStringLiteral("File Archivio: "));
    EXPECT_EQ(grid()->model()->rowCount(), 0);
    EXPECT_EQ(box(EditBox::Pag)->text(), QStringLiteral("0"));
    EXPECT_FALSE(control<QCheckBox>("chkLoop")->isChecked());
    // The activation at start laid the grid out and gave it the focus.
    EXPECT_EQ(QApplication::focusWidget(), grid());
}

// The third value in each row is the page, the fourth the tempo and the last the Loop flag (-1
// ticked, 0 not).
TEST_F(FrmArchivioStart, TheGridShowsDatSongsWithTheColumnTable) {
    openSongs({QStringLiteral("('Azzurro', 'Paolo Conte', 12, 100, 0)"),
               QStringLiteral("('Volare', 'Domenico Modugno', 3, 120, -1)")});
    EXPECT_EQ(gridTitles(), (QStringList{"Azzurro", "Volare"}));
    const QAbstractItemModel* model = grid()->model();
    QStringList headings;
    for (int column = 0; column < model->columnCount(); ++column) {
        const QString field = model->headerData(column, Qt::Horizontal).toString();
        // Hidden columns are marked in the list so that one comparison covers both the order and
        // the visibility of the columns.
        headings << (grid()->isColumnHidden(column) ? field + QStringLiteral(" (nascosta)")
                                                    : field);
    }
    EXPECT_EQ(headings, (QStringList{"Titoli", "Autore", "Pagina", "Capotasto", "BPM", "Groove1",
                                     "Groove2", "Loop", "Note", "Temp (nascosta)", "Sca1", "Sca2",
                                     "Sca3", "Sca4", "Sca5"}));
    // The widths of the table, never narrower than the heading.
    EXPECT_EQ(grid()->columnWidth(0), twips(2500));
    EXPECT_EQ(grid()->columnWidth(1), twips(1800));
    // A column is never narrower than its heading: the page column gets twips(420) or the
    // heading's size hint, whichever is larger.
    EXPECT_EQ(grid()->columnWidth(2),
              std::max(twips(420), grid()->horizontalHeader()->sectionSizeHint(2)));
    EXPECT_EQ(grid()->selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_EQ(label("LblBrani"), QStringLiteral("Canzoni:  2"));
    // The first row is current, and its song is in the boxes.
    EXPECT_EQ(grid()->currentIndex().row(), 0);
    EXPECT_EQ(box(EditBox::Titolo)->text(), QStringLiteral("Azzurro"));
    EXPECT_EQ(box(EditBox::Autore)->text(), QStringLiteral("Paolo Conte"));
    EXPECT_EQ(box(EditBox::Pag)->text(), QStringLiteral("12"));
}

TEST_F(FrmArchivioStart, ClickingARowShowsItsSong) {
    // Volare's tempo of 120.5 must show in the box as "120,5", with a decimal comma.
    openSongs({QStringLiteral("('Azzurro', 'Paolo Conte', 12, 100, 0)"),
               QStringLiteral("('Volare', 'Domenico Modugno', 3, 120.5, -1)")});
    const QRect row = grid()->visualRect(grid()->model()->index(1, 1));
    // The click lands in column 1 of row 1, so it selects Volare's row.
    QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, row.center());
    EXPECT_EQ(current(), QStringLiteral("Volare"));
    EXPECT_EQ(box(EditBox::Titolo)->text(), QStringLiteral("Volare"));
    EXPECT_EQ(box(EditBox::Bpm)->text(), QStringLiteral("120,5"));
    EXPECT_TRUE(control<QCheckBox>("chkLoop")->isChecked());
    // And the arrow keys move the same way.
    QTest::keyClick(grid(), Qt::Key_Up);
    EXPECT_EQ(box(EditBox::Titolo)->text(), QStringLiteral("Azzurro"));
    EXPECT_FALSE(control<QCheckBox>("chkLoop")->isChecked());
}

}  // namespace
}  // namespace vandrelo
