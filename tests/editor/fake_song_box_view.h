#pragma once

#include "editor/editing/song_box_view.h"

#include <QMap>
#include <QStringList>

#include <optional>
#include <utility>

namespace vandrelo::testing {

// Records what the procedures show in a window that edits songs in boxes bound to a grid: the
// part the main window and the import window share.
template <class View>
class FakeSongBoxView : public View {
public:
    // The grid's name, as the focus records it; a box given the focus is recorded by its name or,
    // with `boxesByNumber`, by its number.
    FakeSongBoxView(QString gridName, bool boxesByNumber)
        : gridName_(std::move(gridName)), boxesByNumber_(boxesByNumber) {}

    void setSongCountCaption(const QString& caption) override { lblBrani = caption; }
    void applyColumns(const QList<GridColumn>& layout) override {
        columns = layout;
        ++layouts;
    }
    void focusGrid() override {
        focus = gridName_;
        ++gridFocus;
    }
    void showBox(EditBox box, const QString& text) override { boxes[box] = text; }
    void showLoop(bool ticked) override { loop = ticked; }
    void focusBox(EditBox box) override {
        focus = boxesByNumber_ ? QString::number(static_cast<int>(box)) : boxName(box);
    }
    void selectBoxText(EditBox box) override { selected << boxName(box); }

    static QString boxName(EditBox box) {
        static const char* const names[] = {"txtTitolo", "txtAutore",  "txtPag",     "txtCapot",
                                            "txtBpm",    "txtGroove1", "txtGroove2", "txtNote"};
        return QString::fromLatin1(names[static_cast<int>(box)]);
    }
    QString box(EditBox which) const { return boxes.value(which); }

    QString lblBrani;
    QString lblFile;
    QList<GridColumn> columns;
    int layouts = 0;
    QString focus;
    int gridFocus = 0;
    QMap<EditBox, QString> boxes;
    std::optional<bool> loop;
    QStringList selected;

private:
    QString gridName_;
    bool boxesByNumber_;
};

}  // namespace vandrelo::testing
