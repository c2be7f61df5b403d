/*
 * Builds the setlist window's controls at fixed places on one canvas the size of the window, with
 * places given in twips. Each control gets the objectName that FrmScalette's other methods find it
 * by with findChild, so renaming one here breaks its lookup there. The constructor calls this
 * before it creates the SetlistEditor and runs connectControls, so every control exists by the
 * time the grids are bound, the buttons connected and the key filters installed.
 */
#include "editor/setlists/ui/frm_scalette.h"

#include "archive/ui/data_grid.h"
#include "common/ui/placed_controls.h"
#include "common/ui/twips.h"
#include "editor/editing/program_info.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

namespace vandrelo {

namespace {

// The design's inner area: the window of 9645 × 7080 twips less its border, with room for the
// grids' captions above their rows.
constexpr int kWidth = 9525;
constexpr int kHeight = 6795;

// A grid with the caption bar of the design's data grid above its rows, both in the grid's place.
DataGrid* captionedGrid(QWidget* parent, const QString& name, const QString& caption,
                        const QRect& area) {
    // The bar's height is taken off the top of the grid's area as it stands, with no twips
    // conversion, and the grid starts just below it.
    constexpr int kCaptionHeight = 19;
    // This makes "DBGCanzoniCaption" and "DBGScalettaCaption", the labels that setSongGridCaption
    // and setSetlistGridCaption look up.
    auto* bar = place(new QLabel(caption, parent), name + QStringLiteral("Caption"),
                      QRect(area.left(), area.top(), area.width(), kCaptionHeight));
    bar->setAlignment(Qt::AlignCenter);
    bar->setFrameShape(QFrame::Panel);
    bar->setFrameShadow(QFrame::Raised);
    bar->setAutoFillBackground(true);
    bar->setBackgroundRole(QPalette::Button);
    // The grid takes the bare name, the one songGrid() and setlistGrid() search for.
    auto* grid = place(new DataGrid(parent), name, area.adjusted(0, kCaptionHeight, 0, 0));
    // The whole current row highlighted, as in every grid of both programs; the lists are
    // changed by the commands only, never in the cells.
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Only one row can be selected, which matches bindGrid, where selectRow mirrors the list's
    // single current row.
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab goes on to the next control, as from the design's grids, not to the next cell.
    grid->setTabKeyNavigation(false);
    // Row height and row-header width are plain pixels, while the default column width is given in
    // twips. setSetlistColumnWidth and applySongColumns later set some columns' widths themselves.
    grid->verticalHeader()->setDefaultSectionSize(18);
    grid->verticalHeader()->setFixedWidth(14);
    grid->horizontalHeader()->setDefaultSectionSize(twips(900));
    return grid;
}

// Inside this function the parameter `place` hides the function of that name, hence the qualified
// vandrelo::place call.
QPushButton* button(QWidget* parent, const char* name, const QString& caption, const QString& tip,
                    const QRect& place) {
    auto* made =
        vandrelo::place(new QPushButton(caption, parent), QString::fromLatin1(name), place);
    made->setToolTip(tip);
    return made;
}

}  // namespace

void FrmScalette::createControls() {
    auto* canvas = new QWidget(this);
    canvas->setObjectName(QStringLiteral("FrmScaletteCanvas"));
    // The canvas gets the same size that setFixedSize gives the window at the end.
    canvas->setGeometry(0, 0, twips(kWidth), twips(kHeight));

    auto* total = place(new QLabel(QStringLiteral("Canzoni totali: "), canvas),
                        QStringLiteral("LblCanzoni"), twipsRect(60, 30, 3495, 330));
    // Starts from the window's font, set by the constructor before this runs, so the label keeps
    // that family and changes only weight and size.
    QFont bold = font();
    bold.setBold(true);
    bold.setPointSize(12);
    total->setFont(bold);

    auto* logo = place(new QLabel(editor_info::kTitle, canvas), QStringLiteral("Titolo"),
                       twipsRect(3615, 0, 1140, 420));
    QFont logoFont(QStringLiteral("Serif"));
    logoFont.setPointSize(11);
    logoFont.setBold(true);
    logoFont.setItalic(true);
    logo->setFont(logoFont);
    logo->setAlignment(Qt::AlignCenter);

    captionedGrid(canvas, QStringLiteral("DBGCanzoni"), QStringLiteral("Canzoni: "),
                  twipsRect(60, 420, 3495, 6375));
    captionedGrid(canvas, QStringLiteral("DBGScaletta"), QStringLiteral("Scaletta: "),
                  twipsRect(4815, 420, 3615, 6375));

    // The centre column: the setlist chosen, the songs put into it, the song list's filters.
    auto* choice = place(new QComboBox(canvas), QStringLiteral("CmbScalette"),
                         twipsRect(3615, 480, 1140, 315));
    choice->setToolTip(QStringLiteral("Selezione della scaletta da editare"));
    button(canvas, "CmdIns2", QStringLiteral("Inserisci"),
           QStringLiteral("Inserisce una canzone nel punto indicato della scaletta"),
           twipsRect(3615, 1080, 1140, 420));
    button(canvas, "CmdIns", QStringLiteral("Aggiungi"),
           QStringLiteral("Aggiunge una canzone in fondo alla scaletta"),
           twipsRect(3615, 1560, 1140, 420));
    // The filter buttons are children of this frame, so their places are measured from the frame's
    // corner and not the canvas's.
    auto* frame = place(new QGroupBox(QStringLiteral(" Visualizza "), canvas),
                        QStringLiteral("Frame1"), twipsRect(3615, 2160, 1140, 1860));
    // The group unchecks the other buttons whenever one is checked. That is why
    // showFilterSelection only checks the chosen button, and why all three stay unchecked until a
    // first choice.
    auto* filters = new QButtonGroup(this);
    filters->setObjectName(QStringLiteral("FrameFilters"));
    filters->setExclusive(true);
    // Each button sits 480 twips below the previous one, so Loop, MP3 and Tutti start at 300, 780
    // and 1260 inside the 1860-twip frame. They come in the same order as kFilterButtons and
    // kFilters.
    int top = 300;
    for (const auto& [name, caption] : {std::pair{"FiltMp3", "Loop"}, std::pair{"FiltWav", "MP3"},
                                        std::pair{"FiltTutti", "Tutti"}}) {
        auto* filter = place(new QPushButton(QString::fromLatin1(caption), frame),
                             QString::fromLatin1(name), twipsRect(120, top, 900, 420));
        filter->setCheckable(true);
        filters->addButton(filter);
        top += 480;
    }

    // The right column: the commands on the setlist.
    button(canvas, "Command1", QStringLiteral("Nuova Scl"),
           QStringLiteral("La scaletta attuale viene inizializzata"),
           twipsRect(8490, 420, 975, 420));
    // Has an icon and no caption; the accessible name is the text this button still has.
    auto* up = button(
        canvas, "CmdUp", {},
        QStringLiteral("Sposta in alto di una posizione la canzone selezionata nella scaletta"),
        twipsRect(8490, 1020, 975, 480));
    up->setIcon(style()->standardIcon(QStyle::SP_ArrowUp));
    up->setAccessibleName(QStringLiteral("Su"));
    auto* down = button(
        canvas, "CmdDown", {},
        QStringLiteral("Sposta in basso di una posizione la canzone selezionata nella scaletta"),
        twipsRect(8490, 1560, 975, 480));
    down->setIcon(style()->standardIcon(QStyle::SP_ArrowDown));
    down->setAccessibleName(QStringLiteral("Giù"));
    button(canvas, "CmdCanc", QStringLiteral("Elimina"),
           QStringLiteral("Elimina la canzone selezionata dalla scaletta"),
           twipsRect(8490, 2220, 975, 420));
    button(canvas, "CmdRicalc", QStringLiteral("Ricalcola"),
           QStringLiteral("Verifica la scaletta ricalcolando il numero progressivo"),
           twipsRect(8490, 2760, 975, 420));
    button(canvas, "Refre", QStringLiteral("Refresh"),
           QStringLiteral("Rinfresca la visualizzazione delle tabelle"),
           twipsRect(8490, 5760, 975, 420));
    button(canvas, "Esci", QStringLiteral("Esci"), QStringLiteral("Esci dalla gestione scalette"),
           twipsRect(8490, 6375, 975, 420));

    // Fixing the size to the canvas keeps the window from being resized.
    setFixedSize(twips(kWidth), twips(kHeight));
}

}  // namespace vandrelo
