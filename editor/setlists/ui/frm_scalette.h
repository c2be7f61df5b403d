#pragma once

#include "editor/setlists/setlist_view.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include <memory>

class QLabel;
class QTableView;
class QWindow;

namespace vandrelo {

class Connection;
class Editor;
class RecordSetModel;
class SetlistEditor;
class UserDialogs;
struct EditorState;

// The setlist editor's window "Montaggio scalette musicali": the song list on the left, the
// chosen setlist on the right, the commands between and beside them. Controls carry the names of
// the design as objectName. The window sees every key press before its controls and forwards
// it, as every other event, to the setlist editor's procedures.
class FrmScalette : public QWidget, public SetlistView {
    Q_OBJECT

public:
    FrmScalette(EditorState& state, UserDialogs& dialogs, const QString& workingCopy,
                QWidget* owner = nullptr);
    ~FrmScalette() override;

    // The window's Load event: the lists on the working copy, the first setlist chosen.
    void load();
    SetlistEditor& setlists() { return *setlists_; }
    QTableView* songGrid() const;
    QTableView* setlistGrid() const;

    // SetlistView
    void setSetlistEntries(const QStringList& entries) override;
    void showSetlistEntry(int index) override;
    void setTotalCaption(const QString& caption) override;
    void setSongGridCaption(const QString& caption) override;
    void setSetlistGridCaption(const QString& caption) override;
    void setSetlistColumnWidth(const QString& field, int widthTwips) override;
    void songRowsChanged() override;
    void hideSongColumn(int index) override;
    void showFilterSelection(SetlistFilter filter) override;
    void focusSongGrid() override;
    void closeWindow() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createControls();
    void connectControls();
    RecordSetModel* bindGrid(QTableView* grid, Connection& connection,
                             void (SetlistEditor::*moved)(int));
    void applySongColumns();
    void focusWindowChanged(QWindow* window);

    std::unique_ptr<SetlistEditor> setlists_;
    RecordSetModel* songModel_ = nullptr;
    RecordSetModel* setlistModel_ = nullptr;
    QSet<int> hiddenSongColumns_;
    bool followingList_ = false;
    bool activatedOnce_ = false;
    bool lastFocusWasForm_ = false;
};

// Shows the setlist editor for the main window's "Gestione scalette": loaded afresh when it is
// not open, brought to the front when it is. Not modal; "Esci" and closing unload it. The opener
// ends a window still open before the editor it works for goes.
class SetlistWindowOpener : public QObject {
    Q_OBJECT

public:
    SetlistWindowOpener(Editor& editor, QWidget* owner);
    ~SetlistWindowOpener() override;

    void open();
    // The window while it is open.
    FrmScalette* window() const { return window_; }

private:
    Editor& editor_;
    QWidget* owner_;
    QPointer<FrmScalette> window_;
};

}  // namespace vandrelo
