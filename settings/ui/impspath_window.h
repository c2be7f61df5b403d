/*
 * A Qt window that serves as the SettingsDialogView of a SettingsDialog. It keeps a reference to
 * the dialog, a weak handle, the owning widget and a closing_ flag, and it holds raw pointers to
 * its child controls. Each pointer starts null and is set only when the controls are built.
 */
#pragma once

#include "settings/settings_dialog.h"

#include <QWidget>

#include <array>
#include <memory>

class QCheckBox;
class QComboBox;
class QFileSystemModel;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QTreeView;

namespace vandrelo {

// Only declared here, because the window holds nothing but pointers to it.
class ClickableLabel;

// The settings dialog window "Impspath": the controls of the design, each forwarding to the
// dialog's procedures, and showing the dialog's state.
class ImpspathWindow : public QWidget, public SettingsDialogView {
    Q_OBJECT

public:
    ImpspathWindow(SettingsDialog& dialog, QWidget* owner);
    ~ImpspathWindow() override;

    void refresh() override;
    void showFolder(const QString& folder) override;
    void showDialog() override;
    void closeDialog() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void createControls();
    void createClickControls(QWidget* metronome);
    void fillDrives();

    SettingsDialog& dialog_;
    // Held weakly, so the window never keeps the object alive; once that object is gone the handle
    // reports it as expired.
    std::weak_ptr<const int> dialogLifetime_;
    QWidget* owner_;
    // Starts false for every new window.
    bool closing_ = false;

    ClickableLabel* wave_ = nullptr;
    // Sized by kMp3FolderCount from settings_dialog.h; the empty braces make every slot null until
    // it is filled.
    std::array<ClickableLabel*, kMp3FolderCount> mp3_{};
    QComboBox* drive_ = nullptr;
    QTreeView* dir_ = nullptr;
    QFileSystemModel* folders_ = nullptr;
    QPushButton* vuoto_ = nullptr;
    QPushButton* conferma_ = nullptr;
    std::array<ClickableLabel*, 4> colours_{};
    // Sized by kOptionalColumnCount, with every slot null until it is filled.
    std::array<QCheckBox*, kOptionalColumnCount> columns_{};
    QLineEdit* textFreq_ = nullptr;
    QLineEdit* textDurat_ = nullptr;
    QCheckBox* checkMetro_ = nullptr;
    QComboBox* quarti_ = nullptr;
    std::array<QLineEdit*, 4> timers_{};
    QComboBox* combo1_ = nullptr;
    QComboBox* clickOutput_ = nullptr;
    QSlider* clickLevel_ = nullptr;
    QLabel* clickLevelValue_ = nullptr;
};

}  // namespace vandrelo
