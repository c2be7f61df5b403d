#pragma once

#include <QMainWindow>

class QAction;
class QMenu;

namespace vandrelo {

// The editor's main window: the song list, the edit boxes of the current song and the menus.
// Controls carry the names of the design as objectName; behaviour lives in the procedures that
// drive the window.
class FrmArchivio : public QMainWindow {
    Q_OBJECT

public:
    explicit FrmArchivio(QWidget* parent = nullptr);

    QAction* action(const QString& name) const;

signals:
    // A click on the logo: the About window.
    void aboutRequested();

private:
    void createMenus();
    void createControls();
    QAction* addAction(QMenu* menu, const QString& name, const QString& caption);
};

}  // namespace vandrelo
