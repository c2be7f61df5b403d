#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace vandrelo {

// How one column of a grid is laid out; a width of nothing keeps the grid's own.
struct ColumnLayout {
    QString field;
    bool visible = true;
    std::optional<double> width;
    bool operator==(const ColumnLayout&) const = default;
};

enum class Grid { List = 1, Strip = 2 };

// The labels under the list that show the current row.
enum class RowLabel { Tit, Aut, Pag, Cap };

// The thirteen filter option buttons, one group; None when no button is selected.
enum class FilterButton { None = -1, VisTutto = 10, VisLoop = 11, VisMp3 = 12 };
// Filtro(n) is FilterButton(n), n = 0 … 9.
inline FilterButton genreFilter(int n) {
    return static_cast<FilterButton>(n);
}

// What the song list procedures show in the main window.
class SongListView {
public:
    virtual ~SongListView() = default;
    virtual void setViewEntries(const QStringList& entries) = 0;
    virtual void showViewEntry(int index) = 0;
    virtual void setTappoVisible(bool visible) = 0;
    virtual void setSongCount(const QString& caption) = 0;
    virtual void applyColumns(Grid grid, const QList<ColumnLayout>& columns) = 0;
    virtual void focusList() = 0;
    virtual void setRowLabel(RowLabel label, const QString& text) = 0;
    // Shows a filter button as the only selected one (None: no button selected).
    virtual void showFilterSelection(FilterButton button) = 0;
    virtual void showSearchWindow() = 0;
};

}  // namespace vandrelo
