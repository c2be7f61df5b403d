#pragma once

#include "editor/editing/editor_view.h"

#include <QMap>
#include <QStringList>

#include <optional>

namespace vandrelo::testing {

// Records what the editor's procedures show in its main window.
class FakeEditorView : public EditorView {
public:
    void setSongCountCaption(const QString& caption) override { lblBrani = caption; }
    void setArchiveCaption(const QString& caption) override { lblFile = caption; }
    void applyColumns(const QList<GridColumn>& layout) override {
        columns = layout;
        ++layouts;
    }
    void focusGrid() override {
        focus = QStringLiteral("DBGNewSongs");
        ++gridFocus;
    }
    void showBox(EditBox box, const QString& text) override { boxes[box] = text; }
    void showLoop(bool ticked) override { loop = ticked; }
    void focusBox(EditBox box) override { focus = boxName(box); }
    void selectBoxText(EditBox box) override { selected << boxName(box); }
    void showAbout() override { ++aboutWindows; }
    void showImportWindow() override { ++importWindows; }
    void showSetlistEditor() override { ++setlistEditors; }
    void endProgram() override { ended = true; }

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
    int aboutWindows = 0;
    int importWindows = 0;
    int setlistEditors = 0;
    bool ended = false;
};

}  // namespace vandrelo::testing
