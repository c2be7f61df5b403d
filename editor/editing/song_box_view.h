#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace vandrelo {

// The edit boxes of the frame "Editing dati ", one per field of the current song.
enum class EditBox { Titolo, Autore, Pag, Capot, Bpm, Groove1, Groove2, Note };
inline constexpr int kEditBoxCount = 8;

// How a song list lays out one column; a width of nothing keeps the grid's own.
struct GridColumn {
    QString field;
    bool visible = true;
    std::optional<int> widthTwips;
    bool operator==(const GridColumn&) const = default;
};

// What the windows that edit songs in boxes bound to a grid (the main window and the import
// window) show alike: the song count, the grid and the frame "Editing dati ".
class SongBoxView {
public:
    virtual ~SongBoxView() = default;

    // LblBrani.
    virtual void setSongCountCaption(const QString& caption) = 0;
    // The columns of the window's grid, by field.
    virtual void applyColumns(const QList<GridColumn>& columns) = 0;
    virtual void focusGrid() = 0;

    // A box shows a text set by a procedure (not raising the box's own change).
    virtual void showBox(EditBox box, const QString& text) = 0;
    virtual void showLoop(bool ticked) = 0;
    // The focus goes to (or stays in) a box; its whole text is selected.
    virtual void focusBox(EditBox box) = 0;
    virtual void selectBoxText(EditBox box) = 0;
};

}  // namespace vandrelo
