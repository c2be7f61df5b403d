#pragma once

#include "editor/editing/ui/song_box_window.h"
#include "editor/import/import_view.h"

#include <QElapsedTimer>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class QLineEdit;
class QTableView;
class QWindow;

namespace vandrelo {

class ArchiveImport;
class Editor;
class FrmParMp3;
class RecordSetModel;
class TagReader;

// The import window "Importa Archivi Brimolta": the import list, the boxes of its current song,
// "Importa Archivio", the drop area PictImport for MP3 files and the merge. Controls carry the
// names of the design as objectName. The window only forwards its events to the import's
// procedures and shows what they set.
class FrmImporta : public QWidget, public SongBoxWindow<ImportView> {
    Q_OBJECT

public:
    // The editor must have been loaded.
    FrmImporta(Editor& editor, TagReader& tags, QWidget* parent = nullptr);
    ~FrmImporta() override;

    // The Load event; false when the import copy could not be made (the user was told).
    bool load();

    ArchiveImport& import() { return *import_; }
    // The options window, while it is open.
    FrmParMp3* optionsWindow() const;

    // ImportView, besides the boxes' part
    void setFileCaption(const QString& caption) override;
    void showMp3Options() override;
    void setBusy(bool busy) override;
    void setProgressMaximum(int maximum) override;
    void setProgressValue(int value) override;
    void stepDone() override;
    void bringToFront() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void createControls();
    void connectGrid();
    void connectBoxes();
    void connectCommands();
    // A button click: the check of a page or tempo box that the click left comes first, and a
    // refused box stops the click.
    void onClick(const QString& button, std::function<void()> procedure);
    bool pictImportEvent(QEvent* event);
    void focusWindowChanged(QWindow* window);

    Editor& editor_;
    TagReader& tags_;
    std::unique_ptr<ArchiveImport> import_;
    QPointer<FrmParMp3> options_;
    QElapsedTimer sincePaint_;
    bool busy_ = false;
    bool activatedOnce_ = false;
    bool lastFocusWasForm_ = false;
};

}  // namespace vandrelo
