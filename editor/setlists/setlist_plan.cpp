#include "editor/setlists/setlist_plan.h"

#include <QHash>

#include <algorithm>
#include <cmath>

namespace vandrelo::setlist_plan {

namespace {

// The songs of a setlist in the order a command means, with the positions it proposes for them.
struct Proposal {
    QList<qint64> order;
    QList<double> positions;

    void add(qint64 id, double position) {
        order << id;
        positions << position;
    }
};

bool isWhole(double position) {
    return std::isfinite(position) && position == std::floor(position) && std::abs(position) < 1e15;
}

// Where a song was shown before the command: its row and position.
struct Shown {
    int row = -1;
    double position = 0.0;
};

// Whether the positions show the songs in the order meant. The list orders songs of one position
// by an order of the archive's own, seen only between songs that already shared a position: two
// songs may keep sharing one in the order they were shown, any other pair must rise. Positions
// are whole numbers above 0.
bool showsItsOrder(const QHash<qint64, Shown>& shown, const Proposal& proposal) {
    for (int i = 0; i < proposal.positions.size(); ++i) {
        const double position = proposal.positions.at(i);
        if (!isWhole(position) || position < 1.0) {
            return false;
        }
        if (i == 0 || position > proposal.positions.at(i - 1)) {
            continue;
        }
        if (position < proposal.positions.at(i - 1)) {
            return false;
        }
        const auto before = shown.constFind(proposal.order.at(i - 1));
        const auto after = shown.constFind(proposal.order.at(i));
        if (before == shown.cend() || after == shown.cend() ||
            before->position != after->position || before->row > after->row) {
            return false;
        }
    }
    return true;
}

// The positions to write for a proposal, beside those the rows hold; the songs the proposal
// leaves out of its order leave the setlist.
QList<PositionChange> changesFor(const QList<SetlistRow>& rows, Proposal proposal) {
    QHash<qint64, Shown> shown;
    QHash<qint64, double> held;
    for (int i = 0; i < rows.size(); ++i) {
        shown.insert(rows.at(i).id, {i, rows.at(i).position});
        held.insert(rows.at(i).id, rows.at(i).position);
    }
    if (!showsItsOrder(shown, proposal)) {
        for (int i = 0; i < proposal.positions.size(); ++i) {
            proposal.positions[i] = i + 1;
        }
    }
    QList<PositionChange> changes;
    for (int i = 0; i < proposal.order.size(); ++i) {
        const qint64 id = proposal.order.at(i);
        const double position = proposal.positions.at(i);
        const auto before = held.constFind(id);
        if (before == held.cend() || *before != position) {
            changes << PositionChange{id, static_cast<qint64>(position)};
        }
        held.remove(id);
    }
    for (const SetlistRow& row : rows) {
        if (held.contains(row.id)) {
            changes << PositionChange{row.id, 0};
        }
    }
    return changes;
}

bool isRow(const QList<SetlistRow>& rows, int index) {
    return index >= 0 && index < rows.size();
}

}  // namespace

SetlistPlan appended(const QList<SetlistRow>& rows, qint64 song) {
    double last = static_cast<double>(rows.size());
    Proposal proposal;
    for (const SetlistRow& row : rows) {
        last = std::max(last, row.position);
        if (row.id != song) {
            proposal.add(row.id, row.position);
        }
    }
    proposal.add(song, std::floor(last) + 1.0);
    SetlistPlan plan;
    plan.changes = changesFor(rows, proposal);
    plan.currentId = song;
    return plan;
}

SetlistPlan inserted(const QList<SetlistRow>& rows, int current, qint64 song) {
    SetlistPlan plan;
    if (!isRow(rows, current)) {
        return plan;
    }
    const qint64 currentSong = rows.at(current).id;
    plan.currentId = currentSong;
    if (currentSong == song) {
        return plan;  // before itself: where it is
    }
    Proposal proposal;
    for (int i = 0; i < rows.size(); ++i) {
        const SetlistRow& row = rows.at(i);
        if (i == current) {
            proposal.add(song, row.position);
        }
        if (row.id != song) {
            proposal.add(row.id, i >= current ? row.position + 1.0 : row.position);
        }
    }
    plan.changes = changesFor(rows, proposal);
    return plan;
}

SetlistPlan removed(const QList<SetlistRow>& rows, int current) {
    SetlistPlan plan;
    if (!isRow(rows, current)) {
        return plan;
    }
    Proposal proposal;
    for (int i = 0; i < rows.size(); ++i) {
        if (i != current) {
            proposal.add(rows.at(i).id, proposal.order.size() + 1);
        }
    }
    plan.changes = changesFor(rows, proposal);
    if (current < proposal.order.size()) {
        plan.currentRow = current;
    }
    return plan;
}

SetlistPlan renumbered(const QList<SetlistRow>& rows) {
    Proposal proposal;
    for (const SetlistRow& row : rows) {
        proposal.add(row.id, proposal.order.size() + 1);
    }
    SetlistPlan plan;
    plan.changes = changesFor(rows, proposal);
    return plan;
}

SetlistPlan cleared(const QList<SetlistRow>& rows) {
    SetlistPlan plan;
    plan.changes = changesFor(rows, {});
    return plan;
}

SetlistPlan moved(const QList<SetlistRow>& rows, int current, int direction) {
    SetlistPlan plan;
    const int neighbour = current + (direction < 0 ? -1 : 1);
    if (!isRow(rows, current)) {
        return plan;
    }
    plan.currentId = rows.at(current).id;
    if (!isRow(rows, neighbour)) {
        return plan;  // the first song does not go up, nor the last down
    }
    const double position = rows.at(current).position;
    Proposal proposal;
    for (int i = 0; i < rows.size(); ++i) {
        // The two rows change places: each index takes the other's song.
        const int from = i == current ? neighbour : (i == neighbour ? current : i);
        const SetlistRow& row = rows.at(from);
        if (from == current) {
            proposal.add(row.id, position + (direction < 0 ? -1.0 : 1.0));
        } else if (from == neighbour) {
            proposal.add(row.id, position);
        } else {
            proposal.add(row.id, row.position);
        }
    }
    plan.changes = changesFor(rows, proposal);
    return plan;
}

}  // namespace vandrelo::setlist_plan
