#pragma once

#include <QMainWindow>

class QAction;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QMenu;
class QTableView;
class QSlider;

namespace vandrelo {

// The player's main window. It creates the controls and menus with the names of the design (also
// their objectName) and leaves all behaviour to the procedures that drive it.
class AudioWindow : public QMainWindow {
    Q_OBJECT

public:
    explicit AudioWindow(QWidget* parent = nullptr);

    QAction* action(const QString& name) const;

private:
    void createMenus();
    void createControls();
    QAction* addAction(QMenu* menu, const QString& name, const QString& caption);

    QWidget* canvas_ = nullptr;
};

}  // namespace vandrelo
