#pragma once

#include "common/ui/placed_controls.h"
#include "player/shell/audio_view.h"

#include <QEvent>
#include <QMainWindow>
#include <QMap>
#include <QPointer>

#include <memory>

class QAction;
class QComboBox;
class QLabel;
class QTableView;

namespace vandrelo {

class CercaWindow;
class ImpspathWindow;
class VerificheWindow;
class DiagnosticaWindow;
class PedalPorts;
class Player;
class RecordSetModel;

// The player's main window. It creates the controls and menus of the design (named as in the
// design, also as objectName), forwards events to the player's procedures and shows what they
// tell it; it holds no state of its own.
class AudioWindow : public QMainWindow, public AudioView {
    Q_OBJECT

public:
    explicit AudioWindow(QWidget* parent = nullptr);
    ~AudioWindow() override;

    // Connects the window to the player it shows; called once, before the player starts.
    void attach(Player& player);
    // The pedal back-ends beside the parallel ports: the keyboard pedal takes its keys from this
    // window, and the diagnostics window learns the pedals of a MIDI controller. After attach.
    void setPedalPorts(PedalPorts* ports);

    QAction* action(const QString& name) const;
    ImpspathWindow* settingsWindow() const { return settingsWindow_.get(); }

    // AudioView
    void setViewEntries(const QStringList& entries) override;
    void showViewEntry(int index) override;
    void setTappoVisible(bool visible) override;
    void setSongCount(const QString& caption) override;
    void applyColumns(Grid grid, const QList<ColumnLayout>& columns) override;
    void focusList() override;
    void setCaption(const QString& caption) override;
    void setMainWindowVisible(bool visible) override;
    void setFadeDurata(const QString& caption) override;
    void setFilterButtonCaption(int index, const QString& caption) override;
    void setFilterMenuCaption(int index, const QString& caption) override;
    void setGridLook(const SettingsRecord& settings) override;
    void ensureSettingsWindow() override;
    void endProgram() override;
    void setRowLabel(RowLabel label, const QString& text) override;
    void showFilterSelection(FilterButton button) override;
    void showSearchWindow() override;
    void setLedColor(Led led, Rgb color) override;
    void setStopendTicked(bool ticked) override;
    void setStopendLook(const QString& caption, bool redBold) override;
    void setStopendEnabled(bool enabled) override;
    void setFadeOptionsEnabled(bool enabled) override;
    void showVol1(int value) override;
    void showHsVolumeMp3(int value) override;
    void showAbout() override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    bool firstStopOfKey(QObject* watched, QEvent* event);
    bool keyboardPedal(QEvent* event);
    bool keyPreview(QObject* watched, QEvent* event);
    void showStripNote();
    void connectPedalLearning();
    void createMenus();
    void createControls();
    void createPlayingOptions(QWidget* frame);
    void createConnectionFrame(QWidget* frame);
    void createPlayersFrame(QWidget* frame);
    // Layout of a window larger than its design: what grows, what moves.
    void followEnlargement();
    void restorePlace();
    void rememberPlace();
    // A column's width: as the settings give it, but never narrower than its heading.
    int shownColumnWidth(QTableView* view, int column, int width) const;
    void connectSongList();
    void openVerification();
    void connectPlayback();
    void connectShell();
    void esci();
    QAction* addAction(QMenu* menu, const QString& name, const QString& caption);
    QTableView* grid(Grid which) const;
    RecordSetModel* model(Grid which) const;

    Player* player_ = nullptr;
    FollowingArea* canvas_ = nullptr;
    RecordSetModel* listModel_ = nullptr;
    RecordSetModel* stripModel_ = nullptr;
    std::unique_ptr<ImpspathWindow> settingsWindow_;
    CercaWindow* searchWindow_ = nullptr;
    QPointer<VerificheWindow> verifiche_;
    DiagnosticaWindow* diagnostica_ = nullptr;
    PedalPorts* pedalPorts_ = nullptr;
    // The key event last handled, as it was, and the control it went to first; forgotten when
    // the event loop runs again (see firstStopOfKey).
    struct KeySeen {
        const QEvent* event = nullptr;
        QEvent::Type type = QEvent::None;
        int key = 0;
        Qt::KeyboardModifiers modifiers;
        quint64 timestamp = 0;
        bool autoRepeat = false;
        QPointer<QWidget> firstStop;
    };
    KeySeen lastKey_;
    quint64 keyGeneration_ = 0;
    bool applyingLayout_ = false;
    // The list's columns shown wider than the settings give them, to fit their headings: the
    // settings keep their own width until the performer drags the column.
    struct WidenedColumn {
        int settingsWidth;
        int shownWidth;
    };
    QMap<QString, WidenedColumn> widenedColumns_;
    // The column layout each grid was last given (by Grid).
    QMap<int, QList<ColumnLayout>> columnLayouts_;
};

}  // namespace vandrelo
