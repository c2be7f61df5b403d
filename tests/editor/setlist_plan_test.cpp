#include "editor/setlists/setlist_plan.h"
#include "tests/support/qt_printers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

namespace vandrelo {
namespace {

// Songs are numbered by their key; a setlist is written as the positions of songs 1, 2, 3 … in
// the order shown: {2, 5, 5, 9} is song 1 at 2, song 2 at 5, song 3 at 5, song 4 at 9.
QList<SetlistRow> setlist(const std::vector<double>& positions) {
    QList<SetlistRow> rows;
    for (size_t i = 0; i < positions.size(); ++i) {
        rows << SetlistRow{static_cast<qint64>(i + 1), positions[i]};
    }
    return rows;
}

// The setlist once the changes are written, as the list shows it: songs by ascending position,
// songs of one position in the order they were shown (new songs, keyed from 100, after them).
std::vector<std::pair<qint64, double>> after(const QList<SetlistRow>& rows,
                                             const SetlistPlan& plan) {
    std::map<qint64, double> positions;
    for (const SetlistRow& row : rows) {
        positions[row.id] = row.position;
    }
    for (const PositionChange& change : plan.changes) {
        positions[change.id] = static_cast<double>(change.position);
    }
    std::vector<std::pair<qint64, double>> shown;
    for (const auto& [id, position] : positions) {
        if (position > 0) {
            shown.emplace_back(id, position);
        }
    }
    std::stable_sort(shown.begin(), shown.end(),
                     [](const auto& a, const auto& b) { return a.second < b.second; });
    return shown;
}

std::vector<qint64> orderAfter(const QList<SetlistRow>& rows, const SetlistPlan& plan) {
    std::vector<qint64> order;
    for (const auto& [id, position] : after(rows, plan)) {
        order.push_back(id);
    }
    return order;
}

std::vector<double> positionsAfter(const QList<SetlistRow>& rows, const SetlistPlan& plan) {
    std::vector<double> positions;
    for (const auto& [id, position] : after(rows, plan)) {
        positions.push_back(position);
    }
    return positions;
}

constexpr qint64 kNew = 100;

struct Case {
    const char* name;
    std::vector<double> positions;
    int current;
    std::vector<qint64> order;    // the songs shown afterwards, by key
    std::vector<double> written;  // their positions afterwards
    size_t writes;                // the positions written
};

TEST(SetlistPlan, AggiungiPutsTheSongAfterTheLast) {
    const Case cases[] = {
        {"empty setlist", {}, -1, {kNew}, {1}, 1},
        {"five songs", {1, 2, 3, 4, 5}, 0, {1, 2, 3, 4, 5, kNew}, {1, 2, 3, 4, 5, 6}, 1},
        {"past a gap higher than the count", {1, 2, 9}, 0, {1, 2, 3, kNew}, {1, 2, 9, 10}, 1},
        {"repeated numbers stay as they were",
         {2, 5, 5, 9},
         0,
         {1, 2, 3, 4, kNew},
         {2, 5, 5, 9, 10},
         1},
    };
    for (const Case& c : cases) {
        const QList<SetlistRow> rows = setlist(c.positions);
        const SetlistPlan plan = setlist_plan::appended(rows, kNew);
        EXPECT_EQ(orderAfter(rows, plan), c.order) << c.name;
        EXPECT_EQ(positionsAfter(rows, plan), c.written) << c.name;
        EXPECT_EQ(static_cast<size_t>(plan.changes.size()), c.writes) << c.name;
        EXPECT_EQ(plan.currentId, kNew) << c.name;
    }
}

TEST(SetlistPlan, AggiungiOfASongAlreadyInTheSetlistMovesItToTheEndLeavingAGap) {
    const QList<SetlistRow> rows = setlist({1, 2, 3, 4, 5});
    const SetlistPlan plan = setlist_plan::appended(rows, 2);
    EXPECT_EQ(plan.changes, (QList<PositionChange>{{2, 6}}));
    EXPECT_EQ(orderAfter(rows, plan), (std::vector<qint64>{1, 3, 4, 5, 2}));
}

TEST(SetlistPlan, InserisciPutsTheSongAtTheCurrentPlaceAndMovesTheRestDown) {
    const Case cases[] = {
        {"at the top", {1, 2, 3}, 0, {kNew, 1, 2, 3}, {1, 2, 3, 4}, 4},
        {"in the middle", {1, 2, 3, 4}, 2, {1, 2, kNew, 3, 4}, {1, 2, 3, 4, 5}, 3},
        {"before the last", {1, 2, 3}, 2, {1, 2, kNew, 3}, {1, 2, 3, 4}, 2},
        {"with a gap after", {1, 2, 7}, 1, {1, kNew, 2, 3}, {1, 2, 3, 8}, 3},
        // The number before the current song repeated: the new one would share it, in an order
        // of the archive's own; the setlist is numbered anew in the order meant.
        {"a repeated number before", {2, 5, 5, 9}, 2, {1, 2, kNew, 3, 4}, {1, 2, 3, 4, 5}, 5},
        {"repeated numbers after stay together", {1, 4, 4}, 1, {1, kNew, 2, 3}, {1, 4, 5, 5}, 3},
    };
    for (const Case& c : cases) {
        const QList<SetlistRow> rows = setlist(c.positions);
        const SetlistPlan plan = setlist_plan::inserted(rows, c.current, kNew);
        EXPECT_EQ(orderAfter(rows, plan), c.order) << c.name;
        EXPECT_EQ(positionsAfter(rows, plan), c.written) << c.name;
        EXPECT_EQ(static_cast<size_t>(plan.changes.size()), c.writes) << c.name;
        // The current song stays current, one place down.
        EXPECT_EQ(plan.currentId, rows.at(c.current).id) << c.name;
    }
}

TEST(SetlistPlan, InserisciOfASongAlreadyInTheSetlistMovesItBeforeTheCurrentOne) {
    const QList<SetlistRow> rows = setlist({1, 2, 3, 4, 5});
    // Song 5 before song 2; song 2 inserted before itself changes nothing.
    EXPECT_EQ(orderAfter(rows, setlist_plan::inserted(rows, 1, 5)),
              (std::vector<qint64>{1, 5, 2, 3, 4}));
    EXPECT_EQ(orderAfter(rows, setlist_plan::inserted(rows, 3, 1)),
              (std::vector<qint64>{2, 3, 1, 4, 5}));
    EXPECT_TRUE(setlist_plan::inserted(rows, 1, 2).changes.isEmpty());
}

TEST(SetlistPlan, EliminaTakesTheSongOutAndNumbersTheRest) {
    const Case cases[] = {
        {"the middle of three", {1, 2, 3}, 1, {1, 3}, {1, 2}, 2},
        {"the only song", {1}, 0, {}, {}, 1},
        {"the last", {1, 2, 3}, 2, {1, 2}, {1, 2}, 1},
        {"gaps close", {2, 5, 5, 9}, 0, {2, 3, 4}, {1, 2, 3}, 4},
    };
    for (const Case& c : cases) {
        const QList<SetlistRow> rows = setlist(c.positions);
        const SetlistPlan plan = setlist_plan::removed(rows, c.current);
        EXPECT_EQ(orderAfter(rows, plan), c.order) << c.name;
        EXPECT_EQ(positionsAfter(rows, plan), c.written) << c.name;
        EXPECT_EQ(static_cast<size_t>(plan.changes.size()), c.writes) << c.name;
        EXPECT_TRUE(plan.changes.contains(PositionChange{rows.at(c.current).id, 0})) << c.name;
    }
    // The song that followed becomes current; after the last, the first row.
    EXPECT_EQ(setlist_plan::removed(setlist({1, 2, 3}), 1).currentRow, 1);
    EXPECT_EQ(setlist_plan::removed(setlist({1, 2, 3}), 2).currentRow, std::nullopt);
}

TEST(SetlistPlan, RicalcolaNumbersOneToNKeepingTheOrder) {
    const Case cases[] = {
        {"2, 5, 5, 9", {2, 5, 5, 9}, 0, {1, 2, 3, 4}, {1, 2, 3, 4}, 4},
        {"1, 2, 4", {1, 2, 4}, 0, {1, 2, 3}, {1, 2, 3}, 1},
        {"already 1 … 3", {1, 2, 3}, 0, {1, 2, 3}, {1, 2, 3}, 0},
        {"a fraction", {1, 2.5, 3}, 0, {1, 2, 3}, {1, 2, 3}, 1},
    };
    for (const Case& c : cases) {
        const QList<SetlistRow> rows = setlist(c.positions);
        const SetlistPlan plan = setlist_plan::renumbered(rows);
        EXPECT_EQ(orderAfter(rows, plan), c.order) << c.name;
        EXPECT_EQ(positionsAfter(rows, plan), c.written) << c.name;
        EXPECT_EQ(static_cast<size_t>(plan.changes.size()), c.writes) << c.name;
    }
}

TEST(SetlistPlan, NuovaSclTakesEverySongOut) {
    const QList<SetlistRow> rows = setlist({1, 2, 4});
    EXPECT_EQ(setlist_plan::cleared(rows).changes, (QList<PositionChange>{{1, 0}, {2, 0}, {3, 0}}));
}

TEST(SetlistPlan, MovingExchangesTheSongWithItsNeighbour) {
    const struct {
        const char* name;
        std::vector<double> positions;
        int current;
        int direction;
        std::vector<qint64> order;
        std::vector<double> written;
        size_t writes;
    } cases[] = {
        {"up", {1, 2, 3}, 1, -1, {2, 1, 3}, {1, 2, 3}, 2},
        {"down", {1, 2, 3}, 1, 1, {1, 3, 2}, {1, 2, 3}, 2},
        {"the first up", {1, 2, 3}, 0, -1, {1, 2, 3}, {1, 2, 3}, 0},
        {"the last down", {1, 2, 3}, 2, 1, {1, 2, 3}, {1, 2, 3}, 0},
        // With a gap the moved song takes its own position less one, the neighbour its own.
        {"up over a gap", {1, 2, 5}, 2, -1, {1, 3, 2}, {1, 4, 5}, 2},
        // Equal numbers: the moved song would share its neighbour's, or fall to 0.
        {"up past an equal number", {1, 3, 3}, 2, -1, {1, 3, 2}, {1, 2, 3}, 1},
        {"up to 0", {1, 1}, 1, -1, {2, 1}, {1, 2}, 1},
    };
    for (const auto& c : cases) {
        const QList<SetlistRow> rows = setlist(c.positions);
        const SetlistPlan plan = setlist_plan::moved(rows, c.current, c.direction);
        EXPECT_EQ(orderAfter(rows, plan), c.order) << c.name;
        EXPECT_EQ(positionsAfter(rows, plan), c.written) << c.name;
        EXPECT_EQ(static_cast<size_t>(plan.changes.size()), c.writes) << c.name;
        EXPECT_EQ(plan.currentId, rows.at(c.current).id) << c.name;
    }
}

}  // namespace
}  // namespace vandrelo
