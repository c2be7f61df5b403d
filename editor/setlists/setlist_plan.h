#pragma once

#include <QList>
#include <QtGlobal>

#include <optional>

namespace vandrelo {

// One song of a setlist as its list shows it: the song's key and its position.
struct SetlistRow {
    qint64 id = 0;
    double position = 0.0;
};

// A position to write: the song's key and its new position in the setlist (0: out of it).
struct PositionChange {
    qint64 id = 0;
    qint64 position = 0;
    bool operator==(const PositionChange&) const = default;
};

// What a command of the setlist editor writes, and which row of the setlist is current once the
// list is read again: by the song's key, else by the row index; neither leaves the first row.
struct SetlistPlan {
    QList<PositionChange> changes;
    std::optional<qint64> currentId;
    std::optional<int> currentRow;
};

// The positions each command gives the songs of a setlist. `rows` are the setlist's songs in the
// order shown (ascending position), `current` the index of its current row. Only the positions
// that change are written.
//
// The setlist is shown by ascending position, and songs of equal position in an order of the
// archive's own: positions that would leave a song out of its place (a number repeated, one down
// to 0 or with a fraction) are never written. Where the numbers a command would give cannot show
// the order it means, the whole setlist is numbered 1 … n in that order instead.
namespace setlist_plan {

// "Aggiungi": the song goes after the last one, at the number of songs plus one (past the
// highest position, when gaps left one higher). A song already in the setlist moves there and
// leaves a gap.
SetlistPlan appended(const QList<SetlistRow>& rows, qint64 song);

// "Inserisci": the song takes the current song's place; the current song and those after it
// move one place down, and the current song stays current. A song already in the setlist leaves
// its place (a gap) for the new one; inserting the current song before itself changes nothing.
SetlistPlan inserted(const QList<SetlistRow>& rows, int current, qint64 song);

// "Elimina": the current song leaves the setlist and the others are numbered 1, 2, 3 … in their
// order; the row that followed becomes current, or the first row when it was the last.
SetlistPlan removed(const QList<SetlistRow>& rows, int current);

// "Ricalcola": 1 … n in the order shown; the first row becomes current.
SetlistPlan renumbered(const QList<SetlistRow>& rows);

// "Nuova Scl": every song leaves the setlist.
SetlistPlan cleared(const QList<SetlistRow>& rows);

// Moving the current song one place up (-1) or down (+1): its position goes one down or up and
// the neighbour it passes takes its old one; the first song does not go up nor the last down.
// The moved song stays current.
SetlistPlan moved(const QList<SetlistRow>& rows, int current, int direction);

}  // namespace setlist_plan

}  // namespace vandrelo
