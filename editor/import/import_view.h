#pragma once

#include "editor/editing/song_box_view.h"

#include <QString>

namespace vandrelo {

// What the import procedures show in the import window FrmImporta; its grid is DBGImport.
class ImportView : public SongBoxView {
public:
    // LblFile.
    virtual void setFileCaption(const QString& caption) = 0;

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
