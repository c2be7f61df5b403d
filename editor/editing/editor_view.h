#pragma once

#include "editor/editing/song_box_view.h"

#include <QString>

namespace vandrelo {

// What the editor's procedures show in its main window FrmArchivio; its grid is DBGNewSongs.
class EditorView : public SongBoxView {
public:
    // LblFile.
    virtual void setArchiveCaption(const QString& caption) = 0;

    // The other windows, not modal.
    virtual void showAbout() = 0;
    virtual void showImportWindow() = 0;
    virtual void showSetlistEditor() = 0;

    // Ends the program at once, with all its windows and without any further question.
    virtual void endProgram() = 0;
};

}  // namespace vandrelo
