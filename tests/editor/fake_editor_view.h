/*
 * Records what the main editor window is told to do, on top of the shared song-box recording. It
 * keeps the archive caption, counts each window opened, and sets a flag when the program ends. The
 * grid is named DBGNewSongs, and focused boxes are recorded by name.
 */
#pragma once

#include "editor/editing/editor_view.h"
#include "tests/editor/fake_song_box_view.h"

namespace vandrelo::testing {

// Records what the editor's procedures show in its main window.
class FakeEditorView : public FakeSongBoxView<EditorView> {
public:
    FakeEditorView() : FakeSongBoxView(QStringLiteral("DBGNewSongs"), false) {}

    void setArchiveCaption(const QString& caption) override { lblFile = caption; }
    void showAbout() override { ++aboutWindows; }
    void showImportWindow() override { ++importWindows; }
    void showSetlistEditor() override { ++setlistEditors; }
    void endProgram() override { ended = true; }

    int aboutWindows = 0;
    int importWindows = 0;
    int setlistEditors = 0;
    bool ended = false;
};

}  // namespace vandrelo::testing
