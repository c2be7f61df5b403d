#pragma once

#include "editor/editing/editor_view.h"

#include <QList>
#include <QString>

namespace vandrelo {

// What the import procedures show in the import window FrmImporta.
class ImportView {
public:
    virtual ~ImportView() = default;

    // LblBrani and LblFile.
    virtual void setSongCountCaption(const QString& caption) = 0;
    virtual void setFileCaption(const QString& caption) = 0;
    // The columns of DBGImport, by field.
    virtual void applyColumns(const QList<GridColumn>& columns) = 0;
    virtual void focusGrid() = 0;

    // The boxes of the frame "Editing dati ": a text set by a procedure (not raising the box's
    // own change), the focus back in a box, its whole text selected.
    virtual void showBox(EditBox box, const QString& text) = 0;
    virtual void showLoop(bool ticked) = 0;
    virtual void focusBox(EditBox box) = 0;
    virtual void selectBoxText(EditBox box) = 0;

    // FrmParMp3, not modal.
    virtual void showMp3Options() = 0;

    // A long command (a merge, a drop of many files) runs: the hourglass pointer, the progress bar
    // PrgBar, and a step done, after which the window paints what changed so that it stays live.
    // User input waits until the command has ended.
    virtual void setBusy(bool busy) = 0;
    virtual void setProgressMaximum(int maximum) = 0;
    virtual void setProgressValue(int value) = 0;
    virtual void stepDone() = 0;
    // Repainted, given the focus and brought to the front, as after a merge.
    virtual void bringToFront() = 0;
};

}  // namespace vandrelo
