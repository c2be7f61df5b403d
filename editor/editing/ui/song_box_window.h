#pragma once

#include "editor/editing/song_box_view.h"
#include "editor/editing/ui/song_box_panel.h"

#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QString>
#include <QTableView>
#include <QWidget>

#include <utility>

namespace vandrelo {

class RecordSetModel;

// The part of a window's view (`View`, a SongBoxView) that shows what the windows editing songs in
// boxes show alike, on the window's controls: LblBrani, its grid and the frame "Editing dati ".
template <class View>
class SongBoxWindow : public View {
public:
    // `window` is the window itself; its grid is named `gridName`.
    SongBoxWindow(QWidget& window, QString gridName)
        : window_(window), gridName_(std::move(gridName)) {}

    QLineEdit* box(EditBox which) const { return songBox(window_, which); }
    QTableView* grid() const { return window_.findChild<QTableView*>(gridName_); }

    void setSongCountCaption(const QString& caption) override {
        window_.findChild<QLabel*>(QStringLiteral("LblBrani"))->setText(caption);
    }
    void applyColumns(const QList<GridColumn>& columns) override {
        columns_ = columns;
        if (model_ != nullptr) {
            applyGridColumns(*grid(), *model_, columns);
        }
    }
    void focusGrid() override { grid()->setFocus(Qt::OtherFocusReason); }
    void showBox(EditBox which, const QString& text) override { box(which)->setText(text); }
    void showLoop(bool ticked) override { showLoopTicked(window_, ticked); }
    void focusBox(EditBox which) override {
        // The control that took the focus from the box gives it back without a check of its own.
        restoringFocus_ = true;
        box(which)->setFocus(Qt::OtherFocusReason);
        restoringFocus_ = false;
    }
    void selectBoxText(EditBox which) override { box(which)->selectAll(); }

protected:
    // The grid's model, once it shows the list; until then the columns are only kept.
    RecordSetModel* model_ = nullptr;
    // The last layout of the columns, laid again when the list is refreshed.
    QList<GridColumn> columns_;
    // While a box is given the focus back, the focus leaving another box starts no check.
    bool restoringFocus_ = false;

private:
    QWidget& window_;
    QString gridName_;
};

}  // namespace vandrelo
