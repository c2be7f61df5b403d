/*
 * Builds the main window as the design lays it out: a fixed size with no maximize button, a menu
 * bar, and controls placed in twips on a central canvas. Each menu entry and control gets its
 * design name as objectName, and connectCommands and the EditorView methods find them by that
 * name. The menus are made before the controls, and the fixed size is set last because it adds the
 * menu bar's height to the design's height.
 */
#include "editor/editing/ui/frm_archivio.h"

#include "archive/ui/data_grid.h"

#include "common/ui/clickable_label.h"
#include "common/ui/placed_controls.h"
#include "common/ui/twips.h"
#include "editor/editing/program_info.h"
#include "editor/editing/ui/song_box_panel.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTableView>

namespace vandrelo {

FrmArchivio::FrmArchivio(QWidget* parent)
    : QMainWindow(parent), SongBoxWindow(*this, QStringLiteral("DBGNewSongs")) {
    setObjectName(QStringLiteral("FrmArchivio"));
    setWindowTitle(editor_info::kTitle);
    // The flags leave out the maximize button, and setFixedSize below keeps the window from being
    // resized.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    // This is needed for the drag and drop events to reach dragEnterEvent, dragMoveEvent and
    // dropEvent.
    setAcceptDrops(true);
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSizeF(8.25);
    setFont(font);
    createMenus();
    createControls();
    // The design's inner area, down to the buttons at the bottom, under the menu bar.
    setFixedSize(twips(10815) - 8, twips(7440) + menuBar()->sizeHint().height());
}

// action() looks these names up with findChild<QAction*>. Two entries with the same name would
// make the lookup return only one of them.
QAction* FrmArchivio::addAction(QMenu* menu, const QString& name, const QString& caption) {
    auto* action = menu->addAction(caption);
    action->setObjectName(name);
    return action;
}

void FrmArchivio::createMenus() {
    QMenu* archive = menuBar()->addMenu(QStringLiteral("Archivio"));
    archive->setObjectName(QStringLiteral("MenuArchivio"));
    addAction(archive, QStringLiteral("mnNuovo"), QStringLiteral("Nuovo"));
    addAction(archive, QStringLiteral("Apri"), QStringLiteral("Apri"));
    addAction(archive, QStringLiteral("Importax"), QStringLiteral("Importa"));
    archive->addSeparator();
    addAction(archive, QStringLiteral("Salva"), QStringLiteral("Salva"));
    addAction(archive, QStringLiteral("SalvaNome"), QStringLiteral("Salva con nome"));
    addAction(archive, QStringLiteral("mncomprimi"), QStringLiteral("Salva e Compatta"));
    archive->addSeparator();
    addAction(archive, QStringLiteral("mnsorvanta"), QStringLiteral("Sorvanta"));
    archive->addSeparator();
    addAction(archive, QStringLiteral("mnesci"), QStringLiteral("Esci"));

    QMenu* songs = menuBar()->addMenu(QStringLiteral("Brani"));
    songs->setObjectName(QStringLiteral("MenuBrani"));
    addAction(songs, QStringLiteral("Nuovo"), QStringLiteral("Nuovo brano"));
    addAction(songs, QStringLiteral("mnimporta"), QStringLiteral("Importa da MP3"));
    addAction(songs, QStringLiteral("elimina"), QStringLiteral("Elimina brano"));
    songs->addSeparator();
    addAction(songs, QStringLiteral("scalette"), QStringLiteral("Gestione scalette"));
}

void FrmArchivio::createControls() {
    // The twip rectangles below are relative to this canvas, which lies under the menu bar.
    auto* canvas = new QWidget(this);
    canvas->setObjectName(QStringLiteral("FrmArchivioCanvas"));
    setCentralWidget(canvas);

    auto* count = place(new QLabel(QStringLiteral("Canzoni: "), canvas), QStringLiteral("LblBrani"),
                        twipsRect(120, 60, 3000, 300));
    QFont bold = font();
    bold.setBold(true);
    count->setFont(bold);
    auto* logo =
        place(new ClickableLabel(canvas), QStringLiteral("Picture1"), twipsRect(5000, 0, 495, 435));
    logo->setCursor(Qt::PointingHandCursor);
    auto* file = place(new QLabel(QStringLiteral("File Archivio: "), canvas),
                       QStringLiteral("LblFile"), twipsRect(6000, 60, 4600, 300));
    file->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    // The grid spans 60 to 10635 twips across, the same right edge as the button column (8400 +
    // 2235). It ends at 5115 (420 + 4695), above the frame at 5160.
    auto* grid =
        place(new DataGrid(canvas), QStringLiteral("DBGNewSongs"), twipsRect(60, 420, 10575, 4695));
    // The whole current row highlighted, as in every grid of both programs. The songs are
    // edited in the boxes below, where every field has its rules, never in the grid's cells.
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // With no edit triggers the cells cannot be changed, so every change goes through the boxes
    // and cmdConferma.
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);

    // The frame ends at 8260 (60 + 8200), before the button column at 8400.
    auto* frame = place(new QGroupBox(QStringLiteral("Editing dati "), canvas),
                        QStringLiteral("Frame1"), twipsRect(60, 5160, 8200, 2160));
    // The right column's boxes end before the import button.
    placeSongBoxes(frame, {3600, 6900, 4800, 900, true});
    // These coordinates are relative to the frame: 6500 + 1550 = 8050, inside its 8200-twip width.
    place(new QPushButton(QStringLiteral("Importa da MP3"), frame), QStringLiteral("Importa"),
          twipsRect(6500, 300, 1550, 420));

    // The button column runs 5250–5850, then 5940, 6450 and 6960, each 420 high with 90-twip gaps.
    // The last button ends at 7380, inside the design's 7440-twip height.
    auto* confirm = place(new QPushButton(QStringLiteral("Inserisci dati modificati"), canvas),
                          QStringLiteral("cmdConferma"), twipsRect(8400, 5250, 2235, 600));
    // Light red, flat as a command button of its own colour: the style's shading would change
    // the colour of its face.
    confirm->setStyleSheet(
        QStringLiteral("QPushButton { background-color: #FF8080; border: 2px outset #FFC0C0; }"
                       "QPushButton:pressed { border-style: inset; }"
                       "QPushButton:focus { border-color: #606060; }"));
    place(new QPushButton(QStringLiteral("Nuovo Brano"), canvas), QStringLiteral("CmdNew"),
          twipsRect(8400, 5940, 2235, 420));
    place(new QPushButton(QStringLiteral("Elimina Brano"), canvas), QStringLiteral("CmdDel"),
          twipsRect(8400, 6450, 2235, 420));
    place(new QPushButton(QStringLiteral("Esci"), canvas), QStringLiteral("Esci"),
          twipsRect(8400, 6960, 2235, 420));
}

}  // namespace vandrelo
