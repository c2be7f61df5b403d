/*
 * Records what the import window is told to do, on top of the shared song-box recording, with
 * focused boxes recorded by number under the grid name DBGImport. Busy switches and progress
 * values are kept as lists so tests can check their order. stepDone counts each step and then runs
 * onStep if one is set, which lets a test act partway through an import.
 */
#pragma once

#include "editor/import/import_view.h"
#include "tests/editor/fake_song_box_view.h"

#include <functional>

namespace vandrelo::testing {

// Records what the import procedures show in the import window.
class FakeImportView : public FakeSongBoxView<ImportView> {
public:
    FakeImportView() : FakeSongBoxView(QStringLiteral("DBGImport"), true) {}

    void setFileCaption(const QString& caption) override { lblFile = caption; }
    void showMp3Options() override { ++optionWindows; }
    void setBusy(bool on) override {
        busy = on;
        busyChanges << on;
    }
    void setProgressMaximum(int maximum) override { progressMaximum = maximum; }
    void setProgressValue(int value) override { progress << value; }
    void stepDone() override {
        ++steps;
        if (onStep) {
            onStep();
        }
    }
    void bringToFront() override { ++broughtToFront; }

    int optionWindows = 0;
    bool busy = false;
    QList<bool> busyChanges;
    int progressMaximum = -1;
    QList<int> progress;
    int steps = 0;
    std::function<void()> onStep;
    int broughtToFront = 0;
};

}  // namespace vandrelo::testing
