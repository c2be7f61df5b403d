/*
 * The main window: it shows the player's views and turns the performer's input into calls on the
 * Player. Attach binds the two grids to record-set models and connects each button, menu action,
 * slider and check box to the Player's parts, finding each control by its object name. An event
 * filter on the whole application handles each key once. It offers the key to the keyboard pedal
 * first, then to the player's key table. The view setters find their control by name and block its
 * signals, so a value shown from code does not come back as an input. Closing asks the player to
 * unload, then ends the program.
 */
#include "player/shell/audio_window.h"

#include "archive/archive_error.h"
#include "archive/ui/data_grid.h"
#include "archive/ui/record_set_model.h"
#include "common/ui/clickable_label.h"
#include "common/ui/color_resolver.h"
#include "common/ui/info_window.h"
#include "common/ui/placed_controls.h"
#include "common/ui/twips.h"
#include "components/pedals/pedal_ports.h"
#include "player/core/program_title.h"
#include "player/pedal/ui/diagnostica_window.h"
#include "player/shell/player.h"
#include "player/shell/program_info.h"
#include "player/songlist/ui/cerca_window.h"
#include "player/songlist/ui/key_codes.h"
#include "player/verify/ui/verifiche_window.h"
#include "settings/ui/impspath_window.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSlider>
#include <QTableView>
#include <QTimer>
#include <QUrl>

namespace vandrelo {

AudioWindow::~AudioWindow() = default;

QAction* AudioWindow::action(const QString& name) const {
    // Looks the action up by object name among the window's descendants. Qt returns nullptr when
    // no child has that name.
    return findChild<QAction*>(name);
}

QTableView* AudioWindow::grid(Grid which) const {
    return findChild<QTableView*>(which == Grid::List ? QStringLiteral("DBGrid1")
                                                      : QStringLiteral("DBGrid2"));
}

RecordSetModel* AudioWindow::model(Grid which) const {
    // Both models stay null until attach. Any caller that may run earlier checks for null, as
    // applyColumns does.
    return which == Grid::List ? listModel_ : stripModel_;
}

void AudioWindow::attach(Player& player) {
    // Kept first: the connect helpers called below reach every part of the player through this
    // pointer.
    player_ = &player;
    // Before the window is first shown: as large and where the performer left it.
    restorePlace();
    // Parented to the window, so Qt deletes both models together with it.
    listModel_ = new RecordSetModel(player.songList().data1(), this);
    stripModel_ = new RecordSetModel(player.songList().data2(), this);
    grid(Grid::List)->setModel(listModel_);
    grid(Grid::Strip)->setModel(stripModel_);
    // The label Note is bound to the strip: it follows its current row and that row's edits.
    connect(stripModel_, &RecordSetModel::currentRowChanged, this, [this] { showStripNote(); });
    connect(stripModel_, &QAbstractItemModel::dataChanged, this, [this] { showStripNote(); });
    connect(stripModel_, &QAbstractItemModel::modelReset, this, [this] { showStripNote(); });
    // Shown once now, so the label matches the strip before any of the three signals has fired.
    showStripNote();
    for (Grid which : {Grid::List, Grid::Strip}) {
        QTableView* view = grid(which);
        connect(model(which), &RecordSetModel::currentRowChanged, view, [view](int row) {
            // A negative row (no current row, for example in an empty list) clears the selection
            // instead of selecting a row that does not exist.
            if (row >= 0) {
                view->selectRow(row);
            } else {
                view->clearSelection();
            }
        });
        // A refreshed record set starts the grid's columns afresh: they keep the layout last
        // given, as the list has it (hidden store columns, the widths of the settings).
        connect(model(which), &QAbstractItemModel::modelReset, this, [this, which] {
            // Before any layout has been applied, value() gives an empty list, so the reset leaves
            // every column as it is.
            applyColumns(which, columnLayouts_.value(static_cast<int>(which)));
        });
    }
    auto* views = findChild<QComboBox*>(QStringLiteral("CmbScalette"));
    // Activated is emitted only for the performer's choice. Refilling or reselecting the box from
    // code goes through setViewEntries and showViewEntry, which block its signals anyway.
    connect(views, &QComboBox::activated, this,
            [this, views](int) { player_->songList().viewSwitch(views->currentText()); });
    connectPlayback();
    connectSongList();
    connectShell();
    // Every event of every object in the application now passes through eventFilter, including the
    // events of other windows. keyPreview therefore checks which window a key belongs to.
    qApp->installEventFilter(this);
    auto openSettings = [this] {
        // The settings window is made before the dialog opens, so the dialog has a window to show
        // in.
        ensureSettingsWindow();
        player_->settingsDialog().open();
    };
    connect(action(QStringLiteral("MenuConf")), &QAction::triggered, this, openSettings);
    connect(action(QStringLiteral("MenuVer")), &QAction::triggered, this,
            [this] { openVerification(); });
    connect(findChild<QPushButton*>(QStringLiteral("Utility")), &QPushButton::clicked, this,
            [this] { openVerification(); });
    connect(findChild<QPushButton*>(QStringLiteral("ButPath")), &QPushButton::clicked, this,
            openSettings);
}

void AudioWindow::connectSongList() {
    SongList& songs = player_->songList();
    // The performer moving through the grid moves the list's current row.
    QTableView* list = grid(Grid::List);
    auto follow = [this, list](const QModelIndex& current) {
        RecordSet& set = player_->songList().data1().recordSet();
        // Only a different row is written, so clicking the row that is already current does not
        // set the position a second time.
        if (current.isValid() && current.row() != set.position()) {
            set.setPosition(current.row());
        }
    };
    connect(list, &QTableView::clicked, this, follow);
    // The grid keeps its selection model for as long as it keeps its model: connected once.
    connect(list->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [follow](const QModelIndex& current) { follow(current); });
    connect(list->horizontalHeader(), &QHeaderView::sectionResized, this, [this](int, int, int) {
        if (applyingLayout_ || !(QApplication::mouseButtons() & Qt::LeftButton)) {
            return;  // a width set by the layout, not dragged by the performer
        }
        // Example: a column stored at 80 in the settings but shown at 120 to fit its heading. If
        // the performer drags another column, this one still reads 120, which matches the shown
        // width, so 80 is saved. If it is dragged to 150, then 150 is saved.
        QMap<QString, double> widths;
        for (int column = 0; column < listModel_->columnCount(); ++column) {
            const QString field = listModel_->fieldOf(column);
            const int width = grid(Grid::List)->columnWidth(column);
            // A column shown wider for its heading and not dragged keeps the settings' width.
            const auto widened = widenedColumns_.constFind(field);
            const bool kept = widened != widenedColumns_.cend() && widened->shownWidth == width;
            widths.insert(field, kept ? widened->settingsWidth : width);
        }
        player_->songList().columnsResized(widths);
    });

    // The three fixed filter buttons, by object name, with the filter each one applies.
    const struct {
        const char* name;
        FilterButton button;
    } buttons[] = {{"VisTutto", FilterButton::VisTutto},
                   {"VisLoop", FilterButton::VisLoop},
                   {"VisMp3", FilterButton::VisMp3}};
    for (const auto& b : buttons) {
        const FilterButton button = b.button;
        connect(findChild<QPushButton*>(QString::fromLatin1(b.name)), &QPushButton::clicked, this,
                [this, button] { player_->songList().clickFilter(button); });
    }
    // The ten genre filters Filtro(0) to Filtro(9). Each has a button and a menu entry
    // Filtrone(i), and both map index i through genreFilter.
    for (int i = 0; i < 10; ++i) {
        connect(findChild<QPushButton*>(QStringLiteral("Filtro(%1)").arg(i)), &QPushButton::clicked,
                this, [this, i] { player_->songList().clickFilter(genreFilter(i)); });
        connect(action(QStringLiteral("Filtrone(%1)").arg(i)), &QAction::triggered, this,
                [this, i] { player_->songList().clickFilter(genreFilter(i)); });
    }
    connect(action(QStringLiteral("Menututto")), &QAction::triggered, this,
            [this] { player_->songList().clickFilter(FilterButton::VisTutto); });
    connect(action(QStringLiteral("MenuLoop")), &QAction::triggered, this,
            [this] { player_->songList().clickFilter(FilterButton::VisLoop); });
    connect(action(QStringLiteral("MenuMp3")), &QAction::triggered, this,
            [this] { player_->songList().clickFilter(FilterButton::VisMp3); });
    connect(action(QStringLiteral("mnCerca")), &QAction::triggered, this,
            [&songs] { songs.openSearch(); });
    connect(action(QStringLiteral("apri")), &QAction::triggered, this,
            [this] { player_->archiveOpening().apri(); });
    connect(action(QStringLiteral("mnAggiorna")), &QAction::triggered, this,
            [this] { player_->archiveOpening().aggiorna(); });
}

bool AudioWindow::eventFilter(QObject* watched, QEvent* event) {
    // This event passes straight on to the base class; it never takes part in key handling.
    if (event->type() == QEvent::ApplicationStateChange && pedalPorts_ != nullptr) {
        // A key let go while another program has the keyboard never reaches us.
        if (QGuiApplication::applicationState() != Qt::ApplicationActive) {
            // Keys held as pedals are released, so a pedal does not stay down when its key-up goes
            // to another program.
            pedalPorts_->keyboard().releaseKeys();
        }
        return QMainWindow::eventFilter(watched, event);
    }
    if ((event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) &&
        firstStopOfKey(watched, event)) {
        // Each key gets a new generation number. The deferred reset below clears lastKey_ only if
        // no newer key has arrived in the meantime. Example: key A takes generation 5 and
        // schedules a reset; key B arrives before the loop runs and takes 6; A's reset then sees
        // 6, not 5, and keeps B's record.
        const quint64 generation = ++keyGeneration_;
        // The `||` stops at the first handler that takes the key. A Page key taken by the keyboard
        // pedal never reaches the key table.
        const bool consumed = keyboardPedal(event) || keyPreview(watched, event);
        // Forgotten once the event loop runs again, after the key has travelled: a later key may
        // be a new event at the same address.
        QTimer::singleShot(0, this, [this, generation] {
            if (keyGeneration_ == generation) {
                lastKey_ = KeySeen{};
            }
        });
        if (consumed) {
            // A consumed key goes no further: neither the focused control nor its parents receive
            // it.
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

bool AudioWindow::firstStopOfKey(QObject* watched, QEvent* event) {
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget == nullptr) {
        return false;
    }
    const auto* key = static_cast<const QKeyEvent*>(event);
    // A key the focused control ignores travels up to its parents, the same event at each stop.
    // The focus cannot tell them apart: a command of the key may have shown a modal message box,
    // after which the focus is elsewhere, or nowhere until the window is active again. A new key
    // may be a new event at the same address, but it is not the same key at the same moment.
    const KeySeen& seen = lastKey_;
    // This is the same key event coming back at an ancestor of the widget that first received it.
    // All fields must match, so that a new key which happens to reuse the event's address is not
    // mistaken for it.
    if (seen.event == event && seen.type == key->type() && seen.key == key->key() &&
        seen.modifiers == key->modifiers() && seen.timestamp == key->timestamp() &&
        seen.autoRepeat == key->isAutoRepeat() && seen.firstStop != nullptr &&
        widget != seen.firstStop && widget->isAncestorOf(seen.firstStop)) {
        return false;
    }
    // The key's first stop is the focused widget, or the window itself when no widget has focus.
    // Any other widget only sees the event after it has travelled upward.
    QWidget* target = QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : this;
    if (widget != target) {
        return false;
    }
    // Recorded so that the same event's later stops at the parents are recognised and skipped.
    lastKey_ = KeySeen{
        event, key->type(), key->key(), key->modifiers(), key->timestamp(), key->isAutoRepeat(),
        widget};
    return true;
}

bool AudioWindow::keyboardPedal(QEvent* event) {
    if (pedalPorts_ == nullptr) {
        return false;
    }
    const auto* key = static_cast<QKeyEvent*>(event);
    const int code = virtualKeyCode(*key);
    // Only Page Down and Page Up act as pedals; every other key goes on to keyPreview.
    if (code != KeyboardPedalPort::kPageDown && code != KeyboardPedalPort::kPageUp) {
        return false;
    }
    KeyboardPedalPort& keyboard = pedalPorts_->keyboard();
    // The keyboard port decides whether the key is consumed. The auto-repeat flag is passed along,
    // so it can tell a held key from a new press.
    return event->type() == QEvent::KeyPress ? keyboard.keyDown(code, key->isAutoRepeat())
                                             : keyboard.keyUp(code, key->isAutoRepeat());
}

bool AudioWindow::keyPreview(QObject* watched, QEvent* event) {
    // Key preview: the window sees every key of its own controls before the control does.
    if (event->type() != QEvent::KeyPress || player_ == nullptr ||
        static_cast<QWidget*>(watched)->window() != this) {
        return false;
    }
    const auto* key = static_cast<QKeyEvent*>(event);
    const int code = virtualKeyCode(*key);
    // Code 0 means the key has no virtual key code, so the key table is not asked about it.
    return code != 0 && player_->keys().keyDown(code, modifierState(*key));
}

void AudioWindow::showStripNote() {
    QString text;
    // The model may have no record set at all. The note is then cleared, just as it is when the
    // strip has no current row.
    const RecordSet* strip = stripModel_->recordSet();
    if (strip != nullptr && strip->hasCurrentRow()) {
        try {
            const QVariant value = strip->field(QStringLiteral("Note"));
            text = value.isNull() ? QString() : value.toString();
        } catch (const ArchiveError&) {
            text.clear();  // a record source without notes shows none
        }
    }
    findChild<QLabel*>(QStringLiteral("Note"))->setText(text);
}

void AudioWindow::setPedalPorts(PedalPorts* ports) {
    // Kept even when null: keyboardPedal and the application-state handling test it before every
    // use.
    pedalPorts_ = ports;
    if (ports != nullptr && player_ != nullptr) {
        // The MIDI pedals reach the player only if attach has already run.
        player_->setMidiPedals(ports->midi());
    }
    connectPedalLearning();
}

void AudioWindow::connectPedalLearning() {
    // Called both from connectPlayback and from setPedalPorts, in whichever order they come. It
    // does nothing until the player, the diagnostics window and pedal learning all exist.
    if (player_ == nullptr || diagnostica_ == nullptr || player_->pedalLearning() == nullptr) {
        return;
    }
    PedalLearning& learning = *player_->pedalLearning();
    diagnostica_->setLearnCommand(learning.caption(), [&learning] { learning.click(); });
    // The handler keeps the learning caption and status in the diagnostics window up to date
    // whenever learning changes.
    learning.setChangedHandler([this, &learning] {
        diagnostica_->setLearnCaption(learning.caption());
        diagnostica_->showLearnStatus(learning.status());
    });
}

void AudioWindow::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls()) {
        // Any drag that carries URLs is accepted as a copy. Whether those URLs are usable files is
        // decided only at the drop.
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void AudioWindow::dragMoveEvent(QDragMoveEvent* event) {
    // Accepted on every move as well, so the copy cursor stays while the drag crosses the window's
    // controls.
    if (event->mimeData()->hasUrls()) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void AudioWindow::dropEvent(QDropEvent* event) {
    if (!event->mimeData()->hasUrls() || player_ == nullptr) {
        return;
    }
    QStringList paths;
    for (const QUrl& url : event->mimeData()->urls()) {
        // URLs that are not local files are left out. A drop with none at all still passes an
        // empty list to drop.
        if (url.isLocalFile()) {
            paths << url.toLocalFile();
        }
    }
    event->acceptProposedAction();
    player_->archiveOpening().drop(paths);
}

void AudioWindow::setRowLabel(RowLabel label, const QString& text) {
    // Indexed by the RowLabel value, so this order must follow the enum's order.
    static const char* const names[] = {"Tit", "Aut", "Pag", "Cap"};
    findChild<QLabel*>(QString::fromLatin1(names[static_cast<int>(label)]))->setText(text);
}

void AudioWindow::showFilterSelection(FilterButton button) {
    auto* group = findChild<QButtonGroup*>(QStringLiteral("FilterGroup"));
    // A button group in exclusive mode cannot leave every button unchecked. It is made
    // non-exclusive while all are cleared, so that None shows no filter at all.
    group->setExclusive(false);
    for (QAbstractButton* each : group->buttons()) {
        each->setChecked(false);
    }
    QString name;
    switch (button) {
        case FilterButton::None:
            break;
        case FilterButton::VisTutto:
            name = QStringLiteral("VisTutto");
            break;
        case FilterButton::VisLoop:
            name = QStringLiteral("VisLoop");
            break;
        case FilterButton::VisMp3:
            name = QStringLiteral("VisMp3");
            break;
        default:
            // Every other value names a genre button by its integer value; value 3, for example,
            // checks "Filtro(3)". Genre filter values must therefore equal their button indexes.
            name = QStringLiteral("Filtro(%1)").arg(static_cast<int>(button));
    }
    if (!name.isEmpty()) {
        findChild<QPushButton*>(name)->setChecked(true);
    }
    group->setExclusive(true);
}

void AudioWindow::connectPlayback() {
    Playback& playback = player_->playbackControl();
    PedalConnection& pedal = player_->pedal();
    // The button and the menu entry both call the same pedal operation, for connecting and for
    // disconnecting.
    connect(findChild<QPushButton*>(QStringLiteral("Collega")), &QPushButton::clicked, this,
            [&pedal] { pedal.attiva(); });
    connect(action(QStringLiteral("MenuCollegaHW")), &QAction::triggered, this,
            [&pedal] { pedal.attiva(); });
    connect(findChild<QPushButton*>(QStringLiteral("Scollega")), &QPushButton::clicked, this,
            [&pedal] { pedal.disattiva(); });
    connect(action(QStringLiteral("MenuScollegaHW")), &QAction::triggered, this,
            [&pedal] { pedal.disattiva(); });
    connect(action(QStringLiteral("metromn")), &QAction::triggered, this,
            [&playback] { playback.countIn(); });
    connect(findChild<QSlider*>(QStringLiteral("Vol1")), &QSlider::valueChanged, this,
            [&playback](int value) { playback.vol1Change(value); });
    connect(findChild<QSlider*>(QStringLiteral("HSVolumeMp3")), &QSlider::valueChanged, this,
            [&playback](int value) { playback.hsVolumeMp3Change(value); });
    connect(findChild<QSlider*>(QStringLiteral("HSFade")), &QSlider::valueChanged, this,
            [&playback](int value) { playback.hsFadeChange(value); });
    connect(findChild<QCheckBox*>(QStringLiteral("NumPlayer")), &QCheckBox::clicked, this,
            [&playback](bool on) { playback.numPlayerClick(on); });
    connect(findChild<QCheckBox*>(QStringLiteral("Stopend")), &QCheckBox::clicked, this,
            [&playback](bool on) { playback.stopendClick(on); });
    connect(findChild<QCheckBox*>(QStringLiteral("Fade")), &QCheckBox::clicked, this,
            [&playback](bool on) { playback.fadeClick(on); });
    connect(findChild<QCheckBox*>(QStringLiteral("Fadein")), &QCheckBox::clicked, this,
            [&playback](bool on) { playback.fadeinClick(on); });

    // The diagnostics window is made here, which is why connectPedalLearning, called from
    // setPedalPorts before attach, returns without doing anything.
    diagnostica_ = new DiagnosticaWindow(player_->diagnostics(), this);
    auto openDiagnostics = [this] { diagnostica_->openWindow(); };
    connect(findChild<QPushButton*>(QStringLiteral("DiagnosticaButt")), &QPushButton::clicked, this,
            openDiagnostics);
    connect(action(QStringLiteral("MenuDiag")), &QAction::triggered, this, openDiagnostics);
    connectPedalLearning();
}

void AudioWindow::connectShell() {
    ShellCommands& shell = player_->shell();
    auto help = [&shell] { shell.istruzionidoc(); };
    connect(findChild<QPushButton*>(QStringLiteral("Istruzioni")), &QPushButton::clicked, this,
            help);
    connect(action(QStringLiteral("MenuHelp")), &QAction::triggered, this, help);
    connect(action(QStringLiteral("MenuInfo")), &QAction::triggered, this, [this] { showAbout(); });
    connect(findChild<ClickableLabel*>(QStringLiteral("Titolo")), &ClickableLabel::clicked, this,
            [this] { showAbout(); });
    connect(action(QStringLiteral("brimolta")), &QAction::triggered, this,
            [&shell] { shell.launchEditor(); });
    connect(action(QStringLiteral("MenuEsci")), &QAction::triggered, this, [this] { esci(); });
    connect(findChild<QPushButton*>(QStringLiteral("Esci")), &QPushButton::clicked, this,
            [this] { esci(); });
}

void AudioWindow::esci() {
    // Everything off before the question, which closing the window asks.
    player_->menuEsci();
    if (diagnostica_->isVisible()) {
        diagnostica_->close();
    }
    close();
}

void AudioWindow::setLedColor(Led which, Rgb color) {
    // Indexed by the Led value, in the enum's order. A missing label is skipped, so a colour for
    // an LED that has no box is dropped without error.
    static const char* const names[] = {"LedConnect", "LedPed1", "LedPed2",
                                        "LedIstrs",   "LedPreload", "LedAudio"};
    auto* box = findChild<QLabel*>(QString::fromLatin1(names[static_cast<int>(which)]));
    if (box == nullptr) {
        return;
    }
    QPalette palette = box->palette();
    palette.setColor(QPalette::Window, QColor::fromRgb(color));
    box->setPalette(palette);
}

void AudioWindow::setStopendTicked(bool ticked) {
    auto* box = findChild<QCheckBox*>(QStringLiteral("Stopend"));
    // Blocked, so ticking from code emits no signal. A caller that needs the effect calls
    // stopendClick itself, as lockStopendTicked does.
    const QSignalBlocker block(box);
    box->setChecked(ticked);
}

void AudioWindow::setStopendLook(const QString& caption, bool redBold) {
    auto* box = findChild<QCheckBox*>(QStringLiteral("Stopend"));
    box->setText(caption);
    // An empty style sheet returns the check box to the default look.
    box->setStyleSheet(redBold ? QStringLiteral("color: #FF0000; font-weight: bold;") : QString());
}

void AudioWindow::setStopendEnabled(bool enabled) {
    findChild<QCheckBox*>(QStringLiteral("Stopend"))->setEnabled(enabled);
}

void AudioWindow::setFadeOptionsEnabled(bool enabled) {
    findChild<QCheckBox*>(QStringLiteral("Fade"))->setEnabled(enabled);
    findChild<QCheckBox*>(QStringLiteral("Fadein"))->setEnabled(enabled);
}

void AudioWindow::showVol1(int value) {
    auto* slider = findChild<QSlider*>(QStringLiteral("Vol1"));
    // Blocked, because volumeStep calls vol1Change itself right after this call. Without the
    // blocker, the level would be set twice.
    const QSignalBlocker block(slider);
    slider->setValue(value);
}

void AudioWindow::showHsVolumeMp3(int value) {
    auto* slider = findChild<QSlider*>(QStringLiteral("HSVolumeMp3"));
    const QSignalBlocker block(slider);
    slider->setValue(value);
}

void AudioWindow::openVerification() {
    // Built anew from the program-wide values each time it opens; not modal.
    if (verifiche_.isNull()) {
        verifiche_ =
            new VerificheWindow(player_->songList().data1(), player_->settings(),
                                player_->devices().files, player_->devices().dialogs, this);
        verifiche_->setAttribute(Qt::WA_DeleteOnClose);
    }
    verifiche_->showWindow();
}

void AudioWindow::showAbout() {
    InfoWindow::Contents contents;
    contents.title = kPlayerMessageTitle;
    contents.major = player_info::kMajor;
    contents.minor = player_info::kMinor;
    contents.revision = player_info::kRevision;
    contents.credit =
        QStringLiteral("Sorvanta e Brimolta: basi musicali dal vivo, comandate a pedale");
    contents.contact =
        QStringLiteral("Per segnalazioni e aiuto vedere la documentazione installata");
    contents.address = QStringLiteral("Documentazione utente");
    // The HTML guide installed with the programs, found as the template is.
    contents.openAddress = [this] {
        player_->shell().openUserGuide(player_->folders().installedData);
    };
    contents.systemInformation = [this] { return player_->systemInformation().lines(); };
    contents.tell = [this](const QString& text) {
        player_->devices().dialogs.message(
            {text, kPlayerMessageTitle, MessageIcon::None, MessageButtons::Ok, 0});
    };
    // Each call makes a new About window, owned by the main window.
    auto* about = new InfoWindow(std::move(contents), this);
    about->show();
}

void AudioWindow::showSearchWindow() {
    // Built on first use and reused afterwards. Its callback searches the list with the text the
    // performer entered.
    if (searchWindow_ == nullptr) {
        searchWindow_ =
            new CercaWindow([this](const QString& text) { player_->songList().cerca(text); }, this);
    }
    searchWindow_->open();
}

void AudioWindow::setViewEntries(const QStringList& entries) {
    auto* views = findChild<QComboBox*>(QStringLiteral("CmbScalette"));
    // No signal while the box is refilled, so filling it does not switch the view.
    const QSignalBlocker block(views);
    views->clear();
    views->addItems(entries);
}

void AudioWindow::showViewEntry(int index) {
    auto* views = findChild<QComboBox*>(QStringLiteral("CmbScalette"));
    const QSignalBlocker block(views);
    views->setCurrentIndex(index);
}

void AudioWindow::setTappoVisible(bool visible) {
    findChild<QLabel*>(QStringLiteral("Tappo"))->setVisible(visible);
}

void AudioWindow::setSongCount(const QString& caption) {
    auto* label = findChild<QLabel*>(QStringLiteral("Numsongs"));
    label->setText(caption);
}

void AudioWindow::applyColumns(Grid which, const QList<ColumnLayout>& columns) {
    QTableView* view = grid(which);
    RecordSetModel* columnsModel = model(which);
    if (columnsModel == nullptr) {
        return;
    }
    // Stored before it is applied, so that a later model reset can apply it again. While
    // applyingLayout_ is set, the resize handler ignores the widths set here.
    columnLayouts_.insert(static_cast<int>(which), columns);
    applyingLayout_ = true;
    for (const ColumnLayout& column : columns) {
        const int index = columnsModel->columnOf(column.field);
        // Fields that the current record source lacks are skipped.
        if (index < 0) {
            continue;
        }
        view->setColumnHidden(index, !column.visible);
        if (column.width.has_value()) {
            const int width = static_cast<int>(*column.width);
            const int shown = shownColumnWidth(view, index, width);
            view->setColumnWidth(index, shown);
            if (which == Grid::List) {
                const QString field = columnsModel->fieldOf(index);
                // Example: settings width 80, heading hint 120. The column is shown at 120, and
                // {80, 120} is recorded so that 80 is what gets saved. When the shown width equals
                // the settings width, the record is dropped.
                if (shown != width) {
                    widenedColumns_.insert(field, {width, shown});
                } else {
                    widenedColumns_.remove(field);
                }
            }
        }
    }
    applyingLayout_ = false;
}

int AudioWindow::shownColumnWidth(QTableView* view, int column, int width) const {
    // A heading cut off reads as another word ("potas"); a hidden column keeps its width.
    if (view->isColumnHidden(column)) {
        return width;
    }
    // Example: a stored width of 40 and a heading that needs 65 give 65. A stored width of 90
    // stays 90.
    return std::max(width, view->horizontalHeader()->sectionSizeHint(column));
}

void AudioWindow::focusList() {
    grid(Grid::List)->setFocus();
}

void AudioWindow::setCaption(const QString& caption) {
    setWindowTitle(caption);
}

void AudioWindow::setMainWindowVisible(bool visible) {
    setVisible(visible);
}

void AudioWindow::setFadeDurata(const QString& caption) {
    findChild<QLabel*>(QStringLiteral("FadeDurata"))->setText(caption);
}

void AudioWindow::setFilterButtonCaption(int index, const QString& caption) {
    if (auto* button = findChild<QPushButton*>(QStringLiteral("Filtro(%1)").arg(index))) {
        button->setText(caption);
    }
}

void AudioWindow::setFilterMenuCaption(int index, const QString& caption) {
    if (QAction* entry = action(QStringLiteral("Filtrone(%1)").arg(index))) {
        entry->setText(caption);
    }
}

void AudioWindow::setGridLook(const SettingsRecord& settings) {
    struct Look {
        Grid grid;
        const GridFont& font;
        WinColor back;
        WinColor fore;
    };
    const Look looks[] = {
        {Grid::List, settings.listFont, settings.listBack, settings.listFore},
        {Grid::Strip, settings.stripFont, settings.stripBack, settings.stripFore}};
    for (const Look& look : looks) {
        QTableView* view = grid(look.grid);
        QFont font(look.font.name);
        // A size of zero or less keeps the font's default size.
        if (look.font.size > 0) {
            font.setPointSizeF(look.font.size);
        }
        font.setBold(look.font.bold);
        font.setItalic(look.font.italic);
        view->setFont(font);
        // The headings in the window's own font, whatever the list's: the columns stay as narrow
        // as the performer set them for their contents.
        QFont heading = this->font();
        heading.setBold(false);
        heading.setItalic(false);
        view->horizontalHeader()->setFont(heading);
        QPalette palette = view->palette();
        palette.setColor(QPalette::Base, toQColor(look.back, QApplication::palette()));
        palette.setColor(QPalette::Text, toQColor(look.fore, QApplication::palette()));
        view->setPalette(palette);
    }
}

void AudioWindow::ensureSettingsWindow() {
    if (settingsWindow_ == nullptr && player_ != nullptr) {
        // Made only once, and only after attach. Later calls leave the existing window as it is.
        settingsWindow_ = std::make_unique<ImpspathWindow>(player_->settingsDialog(), this);
    }
}

void AudioWindow::endProgram() {
    QCoreApplication::exit(0);
}

void AudioWindow::closeEvent(QCloseEvent* event) {
    // The player may refuse to unload. The event is then ignored, and the window stays open.
    if (player_ != nullptr && !player_->unload()) {
        event->ignore();
        return;
    }
    if (diagnostica_ != nullptr && diagnostica_->isVisible()) {
        diagnostica_->close();
    }
    if (player_ != nullptr) {
        // The window's place is written out before the program exits.
        player_->windowPlace().flush();
    }
    event->accept();
    // At once: no other window runs a closing step, so an open settings dialog saves nothing.
    QCoreApplication::exit(0);
}

}  // namespace vandrelo
