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
};

}  // namespace vandrelo
