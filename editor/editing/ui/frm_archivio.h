#pragma once

#include "editor/editing/editor_view.h"
#include "editor/editing/ui/song_box_window.h"

#include <QList>
#include <QMainWindow>
#include <QPointer>

#include <functional>

class QAction;
class QCheckBox;
class QLineEdit;
class QMenu;
class QTableView;
class QWindow;

namespace vandrelo {

class Editor;
class RecordSetModel;

// The editor's main window: the song list, the edit boxes of the current song and the menus.
// Controls carry the names of the design as objectName. The window only forwards its events to
// the editor's procedures and shows what they set.
class FrmArchivio : public QMainWindow, public SongBoxWindow<EditorView> {
    Q_OBJECT

public:
    explicit FrmArchivio(QWidget* parent = nullptr);
    ~FrmArchivio() override;

    // Binds the window to the editor: the grid shows DatSongs and every control reaches its
    // procedure. Once, before load().
    void attach(Editor& editor);

    QAction* action(const QString& name) const;
    // Whether the program was ended (quit answered Yes).
    bool programEnded() const { return ended_; }

    // EditorView, besides the boxes' part
    void setArchiveCaption(const QString& caption) override;
    void showAbout() override;
    // The import window and the setlist editor are made by their own openers (see the editor's
    // main), which these requests reach: the main window knows neither.
    void showImportWindow() override;
    void showSetlistEditor() override;
    void endProgram() override;

signals:
    void importWindowRequested();
    void setlistEditorRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void createMenus();
    void createControls();
    QAction* addAction(QMenu* menu, const QString& name, const QString& caption);
    void connectCommands();
    void connectBoxes();
    void connectGrid();
    // A button click: the check of a page or tempo box that the click left comes first, and a
    // refused box stops the click, as leaving the box for any control of the window does.
    void onClick(const QString& button, std::function<void()> procedure);
    void onTrigger(const QString& action, std::function<void()> procedure);
    void focusWindowChanged(QWindow* window);
    // A window of the editor's own (not a message box or a dialog): coming back from it
    // activates the main window's procedures.
    bool isEditorForm(QWindow* window) const;

    Editor* editor_ = nullptr;
    QList<QPointer<QWidget>> forms_;
    bool activatedOnce_ = false;
    bool lastFocusWasForm_ = false;
    bool ended_ = false;
};

}  // namespace vandrelo
