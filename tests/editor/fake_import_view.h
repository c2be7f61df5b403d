#pragma once

#include "editor/import/import_view.h"

#include <QMap>
#include <QStringList>

#include <functional>
#include <optional>

namespace vandrelo::testing {

// Records what the import procedures show in the import window.
class FakeImportView : public ImportView {
public:
    void setSongCountCaption(const QString& caption) override { lblBrani = caption; }
    void setFileCaption(const QString& caption) override { lblFile = caption; }
    void applyColumns(const QList<GridColumn>& layout) override {
        columns = layout;
        ++layouts;
    }
    void focusGrid() override { focus = QStringLiteral("DBGImport"); }
    void showBox(EditBox box, const QString& text) override { boxes[box] = text; }
    void showLoop(bool ticked) override { loop = ticked; }
    void focusBox(EditBox box) override { focus = QString::number(static_cast<int>(box)); }
    void selectBoxText(EditBox) override {}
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

    QString box(EditBox which) const { return boxes.value(which); }

    QString lblBrani;
    QString lblFile;
    QList<GridColumn> columns;
    int layouts = 0;
    QString focus;
    QMap<EditBox, QString> boxes;
    std::optional<bool> loop;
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
