#pragma once

#include "editor/editing/song_box_view.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

class QEvent;
class QLineEdit;
class QObject;
class QTableView;
class QWidget;

namespace vandrelo {

class RecordSetModel;

// The controls that the windows editing songs in boxes bound to a grid (the main window and the
// import window) have alike: the frame "Editing dati " and its grid.

// The design name (objectName) of a box, and the box of that name in `window`.
QString songBoxName(EditBox box);
QLineEdit* songBox(const QWidget& window, EditBox box);

// Where a window places the boxes inside its frame, in twips.
struct SongBoxPlaces {
    int leftWidth;  // Titolo, Autore, Groove 1, Groove 2
    int noteWidth;  // Note, under them
    int rightLeft;  // Pag., Capotasto, Bpm and Loop, in a column of their own
    int loopWidth;
    bool boxesTakeDrops;  // false where only another control of the window takes drops
};

// The boxes with their labels ("lbl_" and the box's name) and chkLoop, placed in `frame`.
void placeSongBoxes(QWidget* frame, const SongBoxPlaces& places);

// The boxes and Loop of `window` forward what the user does; the page and tempo boxes are watched
// by `filter` for the focus leaving them.
void connectSongBoxes(QWidget& window, QObject& filter,
                      const std::function<void(EditBox, const QString&)>& edited,
                      const std::function<void(bool)>& loopClicked);

// Loop shows a state set by a procedure, without raising its own click.
void showLoopTicked(const QWidget& window, bool ticked);

// The page or tempo box of `window` that a focus event on `watched` leaves for another control of
// the window; nothing for another event, or when another window, a menu or a message box takes
// the focus, which leaves the box in place.
std::optional<EditBox> numericBoxLeftBy(const QWidget& window, const QObject* watched,
                                        const QEvent* event);

// Lays out the grid's columns, by field; a field the list does not return is passed over.
void applyGridColumns(QTableView& grid, const RecordSetModel& model,
                      const QList<GridColumn>& columns);

// The grid follows the list's moves (a search, a refresh, a confirmation), and the user's moves
// through the grid reach `moved`; a click on a row when the list has no current row (after a
// deletion) too. A list refreshed anew calls `relayout`. The connections live with `context`.
struct GridProcedures {
    std::function<void(int)> moved;
    std::function<bool()> listHasCurrentRow;
    std::function<void()> relayout;
};
void bindGridToList(QTableView& grid, RecordSetModel& model, QObject& context,
                    GridProcedures procedures);

}  // namespace vandrelo
