#pragma once

#include "editor/editing/song_box_view.h"

#include <QList>
#include <QLocale>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <array>
#include <functional>
#include <optional>
#include <span>

namespace vandrelo {

class Connection;
class RecordSet;
class UserDialogs;

// The rules of the frame "Editing dati ", shared by the windows that edit a song in boxes (the
// main window and the import window): what a box shows for a stored value and what a confirmed
// box writes.

using BoxTexts = std::array<QString, kEditBoxCount>;

// Blanks at both ends go, and nothing else: tabs and other white space belong to the text.
QString trimBlanks(const QString& text);

// The blank test of a box as typed; a box of blanks only counts as blank too, since what it
// would write, trimmed, is the empty text: never a title nor any other text of a song.
bool isBlankEntry(const QString& box);

// A text field as written: a blank box is stored as a single blank, never empty.
QString textOrBlank(const QString& box);

// The boxes filled from the fields of a row, in the order of the row change (the title apart).
struct BoxField {
    EditBox box;
    const QString& field;
};
const std::array<BoxField, 7>& rowBoxFields();

// What a box shows for a stored value: its text when greater than " ", " " otherwise (a null
// value included).
QString shownValue(const QVariant& value, const QLocale& locale);

// Writes the boxes into the row being edited or added on `set`, in the order of the confirmation.
// A blank title beeps and is not written; the rest of the song is. Throws ArchiveError.
void writeSongBoxes(RecordSet& set, const BoxTexts& boxes, bool loop, const QLocale& locale,
                    UserDialogs& dialogs);

// One rule of a grid's column table: a hidden column keeps the grid's width; a width of nothing
// keeps the grid's own.
struct ColumnRule {
    const QString& field;
    bool visible;
    std::optional<int> widthTwips;
};

// The layout of a grid's columns for the fields its list returns, by the window's table (the
// field's letter case aside); other columns keep the grid's defaults.
QList<GridColumn> columnLayout(const QStringList& fields, std::span<const ColumnRule> rules);

// The user moved the grid's current cell to `row`: the set moves there, which raises the row
// change. True when the cell stayed on the current row, whose row change the grid raises all the
// same (the caller runs it); false for a move or a row out of the list.
bool moveGridRow(RecordSet& set, int row);

// Refreshes the list (its current row becomes the first; a failure is given to `tell`), recounts
// through `showCount`, and moves to the first title at or after `title`.
void refreshAndFind(Connection& list, const QString& title,
                    const std::function<void(const QString&)>& tell,
                    const std::function<void()>& showCount);

// Runs `rowChange` whenever the list moves (by the user, a search or a refresh) or gets a new
// record set, as the grid raises its row change for all of them. The connections live with
// `watcher`.
void followRowChanges(Connection& list, QObject& watcher, std::function<void()> rowChange);

// The question before a song is deleted; true when the user answered Ok.
bool confirmDeletion(UserDialogs& dialogs, const QString& title);

// Where the windows' boxes differ on purpose.
struct SongBoxRules {
    // Any change of Groove 1, typed or set, ticks Loop (the main window: a new backing track
    // loops until told otherwise).
    bool groove1TicksLoop = false;
    // What the page box shows when there is no current row.
    QString clearedPage;
};

// The frame "Editing dati " of a window as procedures: the boxes' texts and Loop as the user typed
// them or a procedure set them, the row change that fills them, the check of the page and tempo
// boxes, and what a confirmation writes.
class SongBoxes {
public:
    SongBoxes(SongBoxView& view, UserDialogs& dialogs, QLocale locale, SongBoxRules rules);

    const QString& text(EditBox box) const { return boxes_.at(static_cast<size_t>(box)); }
    bool loopTicked() const { return loop_; }

    // Set by a procedure, shown in the window; setting the text a box holds changes nothing.
    void set(EditBox box, const QString& text);
    void setLoop(bool ticked);
    // As typed by the user, already shown.
    void edited(EditBox box, const QString& text);
    void loopClicked(bool ticked) { loop_ = ticked; }

    // The boxes emptied, Loop cleared.
    void clear();
    // The row change: the boxes show the current row of `set`, or are cleared when it has none.
    // True when the row has a title.
    bool showRow(const RecordSet& set);

    // The focus left the page or tempo box: its check is due before anything else happens in the
    // window. validatePending() runs it; false when it refused the box (the message was shown and
    // the focus is back in it).
    void numericBoxLeft(EditBox box);
    bool validatePending();
    // Before a confirmation: the check that is due, then the page and tempo boxes that were never
    // left, which may still hold what the store could not take as a number.
    bool numbersAccepted();

    // Writes the boxes into the row being edited or added on `set`. Throws ArchiveError.
    void write(RecordSet& set) const;

private:
    // The check of a page or tempo box: the message and the focus back when it fails.
    bool validateNumber(EditBox box);

    SongBoxView& view_;
    UserDialogs& dialogs_;
    QLocale locale_;
    SongBoxRules rules_;
    BoxTexts boxes_;
    bool loop_ = false;
    std::optional<EditBox> pendingCheck_;
};

}  // namespace vandrelo
