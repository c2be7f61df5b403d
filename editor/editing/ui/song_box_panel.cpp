/*
 * Builds and wires the song boxes, the Loop check box and the grid that the song-editing windows
 * share. placeSongBoxes creates each labelled line edit under its design name, and the other
 * functions find the controls again by objectName through findChild, so placement must come before
 * songBox, connectSongBoxes or showLoopTicked are used. connectSongBoxes forwards what the user
 * types and installs the focus filter whose events numericBoxLeftBy reads. bindGridToList keeps
 * the table's selection and the model's current row in step, using a shared flag to tell the
 * list's own moves from the user's.
 */
#include "editor/editing/ui/song_box_panel.h"

#include "archive/ui/record_set_model.h"
#include "common/ui/placed_controls.h"
#include "common/ui/twips.h"

#include <QCheckBox>
#include <QFocusEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTableView>

#include <algorithm>
#include <memory>

namespace vandrelo {

namespace {

// Indexed by the EditBox value, so the order of these names must follow the enum's order.
const char* const kBoxNames[kEditBoxCount] = {"txtTitolo", "txtAutore",  "txtPag",     "txtCapot",
                                              "txtBpm",    "txtGroove1", "txtGroove2", "txtNote"};

}  // namespace

QString songBoxName(EditBox box) {
    return QString::fromLatin1(kBoxNames[static_cast<int>(box)]);
}

QLineEdit* songBox(const QWidget& window, EditBox box) {
    // findChild searches the whole tree, so the box is found inside the frame; the result is null
    // before placeSongBoxes has created it.
    return window.findChild<QLineEdit*>(songBoxName(box));
}

void placeSongBoxes(QWidget* frame, const SongBoxPlaces& places) {
    struct Box {
        EditBox which;
        const char* label;
        int left, top, labelWidth, width;
    };
    // Rows are 360 twips apart (300, 660, 1020, …), the left column at 120 and the right column at
    // places.rightLeft.
    const Box boxes[] = {
        {EditBox::Titolo, "Titolo: ", 120, 300, 900, places.leftWidth},
        {EditBox::Autore, "Autore: ", 120, 660, 900, places.leftWidth},
        {EditBox::Groove1, "Groove 1: ", 120, 1020, 900, places.leftWidth},
        {EditBox::Groove2, "Groove 2: ", 120, 1380, 900, places.leftWidth},
        {EditBox::Note, "Note: ", 120, 1740, 900, places.noteWidth},
        // Labels wide enough for "Capotasto: ".
        {EditBox::Pag, "Pag.:", places.rightLeft, 300, 1020, 630},
        {EditBox::Capot, "Capotasto: ", places.rightLeft, 660, 1020, 630},
        {EditBox::Bpm, "Bpm: ", places.rightLeft, 1020, 1020, 630},
    };
    for (const Box& box : boxes) {
        const QString name = songBoxName(box.which);
        // The label starts 30 twips below its box and is 255 high against the box's 315, so
        // Titolo's label spans 330–585 beside a box at 300–615.
        place(new QLabel(QString::fromUtf8(box.label), frame), QStringLiteral("lbl_") + name,
              twipsRect(box.left, box.top + 30, box.labelWidth, 255));
        // The box starts where its label ends: Titolo at 120 + 900 = 1020, Capotasto at rightLeft
        // + 1020.
        auto* edit = place(new QLineEdit(frame), name,
                           twipsRect(box.left + box.labelWidth, box.top, box.width, 315));
        if (!places.boxesTakeDrops) {
            edit->setAcceptDrops(false);
        }
    }
    // Loop takes the fourth row of the right column, level with Groove 2.
    place(new QCheckBox(QStringLiteral("Loop"), frame), QStringLiteral("chkLoop"),
          twipsRect(places.rightLeft, 1380, places.loopWidth, 315));
}

void connectSongBoxes(QWidget& window, QObject& filter,
                      const std::function<void(EditBox, const QString&)>& edited,
                      const std::function<void(bool)>& loopClicked) {
    for (int i = 0; i < kEditBoxCount; ++i) {
        const auto which = static_cast<EditBox>(i);
        QLineEdit* edit = songBox(window, which);
        // textEdited, unlike textChanged, is not raised by setText, so the boxes shown by a
        // procedure report nothing back.
        QObject::connect(edit, &QLineEdit::textEdited, &window,
                         [edited, which](const QString& text) { edited(which, text); });
        if (which == EditBox::Pag || which == EditBox::Bpm) {
            // Only these two boxes are filtered; numericBoxLeftBy depends on this when it takes
            // any watched object other than Pag to be Bpm.
            edit->installEventFilter(&filter);
        }
    }
    QObject::connect(window.findChild<QCheckBox*>(QStringLiteral("chkLoop")), &QCheckBox::clicked,
                     &window, [loopClicked](bool checked) { loopClicked(checked); });
}

void showLoopTicked(const QWidget& window, bool ticked) {
    auto* loop = window.findChild<QCheckBox*>(QStringLiteral("chkLoop"));
    // Blocks every signal of the check box until the function returns, so the change reaches no
    // connection.
    const QSignalBlocker block(loop);
    loop->setChecked(ticked);
    loop->update();
}

std::optional<EditBox> numericBoxLeftBy(const QWidget& window, const QObject* watched,
                                        const QEvent* event) {
    if (event->type() != QEvent::FocusOut) {
        return std::nullopt;
    }
    const Qt::FocusReason reason = static_cast<const QFocusEvent*>(event)->reason();
    // The focus moving to another window or to a popup leaves the user in the box, so no check is
    // due.
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) {
        return std::nullopt;
    }
    return watched == songBox(window, EditBox::Pag) ? EditBox::Pag : EditBox::Bpm;
}

void applyGridColumns(QTableView& grid, const RecordSetModel& model,
                      const QList<GridColumn>& columns) {
    for (const GridColumn& column : columns) {
        // A negative index means the list does not return that field.
        const int index = model.columnOf(column.field);
        if (index < 0) {
            continue;
        }
        grid.setColumnHidden(index, !column.visible);
        // Hidden columns, and visible ones with no width, keep the width they already have.
        if (column.visible && column.widthTwips.has_value()) {
            // A heading cut off reads as another word ("Pagi"): never narrower than it.
            grid.setColumnWidth(index, std::max(twips(*column.widthTwips),
                                                grid.horizontalHeader()->sectionSizeHint(index)));
        }
    }
}

void bindGridToList(QTableView& grid, RecordSetModel& model, QObject& context,
                    GridProcedures procedures) {
    // While the grid follows the list, its own moves are not the user's.
    auto following = std::make_shared<bool>(false);
    QTableView* list = &grid;
    QObject::connect(&model, &RecordSetModel::currentRowChanged, &context,
                     [list, following](int row) {
                         *following = true;
                         if (row >= 0) {
                             list->selectRow(row);
                         } else {
                             list->clearSelection();
                         }
                         *following = false;
                     });
    QObject::connect(list->selectionModel(), &QItemSelectionModel::currentChanged, &context,
                     [following, moved = procedures.moved](const QModelIndex& current) {
                         if (!*following && current.isValid()) {
                             moved(current.row());
                         }
                     });
    // Reports a click only when the list has no current row, so that it does not repeat the report
    // that currentChanged makes.
    QObject::connect(list, &QTableView::clicked, &context,
                     [moved = procedures.moved,
                      hasRow = procedures.listHasCurrentRow](const QModelIndex& index) {
                         if (index.isValid() && !hasRow()) {
                             moved(index.row());
                         }
                     });
    // A refreshed list starts the grid's columns afresh: the table's layout is laid again.
    QObject::connect(&model, &QAbstractItemModel::modelReset, &context,
                     [relayout = std::move(procedures.relayout)] { relayout(); });
}

}  // namespace vandrelo
