#include "editor/import/ui/frm_importa.h"

#include "archive/ui/data_grid.h"
#include "common/ui/clickable_label.h"
#include "common/ui/placed_controls.h"
#include "common/ui/twips.h"
#include "editor/editing/ui/song_box_panel.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

namespace vandrelo {

void FrmImporta::createControls() {
    place(new QLabel(this), QStringLiteral("Picture1"), twipsRect(120, 60, 495, 435));
    auto* count = place(new QLabel(QStringLiteral("Canzoni: "), this), QStringLiteral("LblBrani"),
                        twipsRect(720, 120, 2400, 300));
    QFont bold = font();
    bold.setBold(true);
    count->setFont(bold);
    auto* file = place(new QLabel(QStringLiteral("File archivio:"), this),
                       QStringLiteral("LblFile"), twipsRect(3240, 120, 7200, 300));
    file->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    auto* grid =
        place(new DataGrid(this), QStringLiteral("DBGImport"), twipsRect(60, 540, 10380, 3540));
    // The whole current row highlighted; the songs are corrected in the boxes below.
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);

    auto* frame = place(new QGroupBox(QStringLiteral("Editing dati "), this),
                        QStringLiteral("Frame2"), twipsRect(60, 4140, 7020, 2700));
    // Only PictImport takes drops in this window: a file dropped on a box is no text for it.
    placeSongBoxes(frame, {3000, 5760, 4200, 1200, false});
    place(new QPushButton(QStringLiteral("Tit <--> Aut"), frame), QStringLiteral("TitAut"),
          twipsRect(120, 2160, 1500, 420));
    place(new QPushButton(QStringLiteral("Elimina Brano"), frame), QStringLiteral("CmdDel"),
          twipsRect(1740, 2160, 1700, 420));
    place(new QPushButton(QStringLiteral("Conferma dati modificati"), frame),
          QStringLiteral("cmdConferma"), twipsRect(3560, 2160, 3340, 420));

    place(new QPushButton(QStringLiteral("Importa Archivio"), this), QStringLiteral("Importa"),
          twipsRect(7200, 4200, 3240, 420));
    auto* drop = place(new ClickableLabel(QStringLiteral("Trascina qui i file MP3"), this),
                       QStringLiteral("PictImport"), twipsRect(7200, 4740, 3240, 840));
    drop->setAlignment(Qt::AlignCenter);
    drop->setFrameShape(QFrame::Panel);
    drop->setFrameShadow(QFrame::Sunken);
    drop->setCursor(Qt::PointingHandCursor);
    drop->setToolTip(
        QStringLiteral("Trascinare qui i file MP3 da importare; un clic apre i "
                       "parametri di importazione"));
    drop->setAcceptDrops(true);

    auto* merge = place(new QGroupBox(QStringLiteral("Unione Archivi "), this),
                        QStringLiteral("Frame1"), twipsRect(7200, 5640, 3240, 1200));
    auto* doppioni = place(new QCheckBox(QStringLiteral("Evita doppioni"), merge),
                           QStringLiteral("doppioni"), twipsRect(120, 300, 1700, 315));
    doppioni->setChecked(true);
    place(new QPushButton(QStringLiteral("Unisci"), merge), QStringLiteral("Unisci"),
          twipsRect(1920, 240, 1200, 420));
    auto* progress =
        place(new QProgressBar(merge), QStringLiteral("PrgBar"), twipsRect(120, 780, 3000, 300));
    progress->setRange(0, 1);
    progress->setValue(0);
    progress->setTextVisible(false);

    place(new QPushButton(QStringLiteral("Esci"), this), QStringLiteral("Esci"),
          twipsRect(7200, 6960, 3240, 420));
    setFixedSize(twips(10560), twips(7500));
}

}  // namespace vandrelo
