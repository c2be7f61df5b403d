#include "editor/setlists/ui/frm_scalette.h"

#include "archive/ui/record_set_model.h"
#include "archive/working_copy.h"
#include "common/ui/twips.h"
#include "editor/editing/editor.h"
#include "editor/editing/program_info.h"
#include "editor/setlists/setlist_editor.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableView>
#include <QWindow>

#include <algorithm>

namespace vandrelo {

namespace {

// The virtual-key code of a key the setlist editor reads: letters 65–90, digits 48–57, keypad
// digits 96–105; 0 for any other key.
int virtualKeyCode(const QKeyEvent& event) {
    const int key = event.key();
    if (key >= Qt::Key_A && key <= Qt::Key_Z) {
        return 'A' + (key - Qt::Key_A);
    }
    if (key >= Qt::Key_0 && key <= Qt::Key_9) {
        return (event.modifiers() & Qt::KeypadModifier) != 0 ? 96 + (key - Qt::Key_0)
                                                             : '0' + (key - Qt::Key_0);
    }
    return 0;
}

const char* const kFilterButtons[] = {"FiltMp3", "FiltWav", "FiltTutti"};
constexpr SetlistFilter kFilters[] = {SetlistFilter::FiltMp3, SetlistFilter::FiltWav,
                                      SetlistFilter::FiltTutti};

}  // namespace

FrmScalette::FrmScalette(EditorState& state, UserDialogs& dialogs, const QString& workingCopy,
                         QWidget* owner)
    : QWidget(owner, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                         Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("FrmScalette"));
    setWindowTitle(QStringLiteral("Montaggio scalette musicali"));
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSizeF(8.25);
    setFont(font);
    createControls();
    setlists_ = std::make_unique<SetlistEditor>(state, dialogs, *this, workingCopy);
    songModel_ = bindGrid(songGrid(), setlists_->dtCanzoni(), &SetlistEditor::songGridMoved);
    setlistModel_ =
        bindGrid(setlistGrid(), setlists_->dtScaletta(), &SetlistEditor::setlistGridMoved);
    connect(songModel_, &QAbstractItemModel::modelReset, this, [this] { applySongColumns(); });
    connectControls();
    connect(qApp, &QGuiApplication::focusWindowChanged, this,
            [this](QWindow* window) { focusWindowChanged(window); });
}

FrmScalette::~FrmScalette() {
    // The grids may still paint while they go: their models let go of the lists first.
    songGrid()->setModel(nullptr);
    setlistGrid()->setModel(nullptr);
}

void FrmScalette::load() {
    setlists_->load();
}

QTableView* FrmScalette::songGrid() const {
    return findChild<QTableView*>(QStringLiteral("DBGCanzoni"));
}

QTableView* FrmScalette::setlistGrid() const {
    return findChild<QTableView*>(QStringLiteral("DBGScaletta"));
}

RecordSetModel* FrmScalette::bindGrid(QTableView* grid, Connection& connection,
                                      void (SetlistEditor::*moved)(int)) {
    auto* model = new RecordSetModel(connection, this);
    grid->setModel(model);
    // The list's moves (a search, a refresh, a command) move the grid's current row.
    connect(model, &RecordSetModel::currentRowChanged, this, [this, grid](int row) {
        followingList_ = true;
        if (row >= 0) {
            grid->selectRow(row);
        } else {
            grid->clearSelection();
        }
        followingList_ = false;
    });
    // The user moving through the grid moves the list's current row.
    connect(grid->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this, moved](const QModelIndex& current) {
                if (!followingList_ && current.isValid()) {
                    ((*setlists_).*moved)(current.row());
                }
            });
    connect(grid, &QTableView::clicked, this, [this, moved](const QModelIndex& index) {
        if (index.isValid()) {
            ((*setlists_).*moved)(index.row());
        }
    });
    return model;
}

void FrmScalette::connectControls() {
    SetlistEditor& setlists = *setlists_;
    connect(findChild<QComboBox*>(QStringLiteral("CmbScalette")), &QComboBox::activated, this,
            [&setlists](int index) { setlists.cmbScaletteClick(index); });
    const struct {
        const char* name;
        void (SetlistEditor::*procedure)();
    } commands[] = {
        {"CmdIns", &SetlistEditor::cmdIns},     {"CmdIns2", &SetlistEditor::cmdIns2},
        {"CmdCanc", &SetlistEditor::cmdCanc},   {"CmdUp", &SetlistEditor::cmdUp},
        {"CmdDown", &SetlistEditor::cmdDown},   {"CmdRicalc", &SetlistEditor::cmdRicalc},
        {"Command1", &SetlistEditor::command1}, {"Refre", &SetlistEditor::refre},
        {"Esci", &SetlistEditor::esci},
    };
    for (const auto& command : commands) {
        connect(findChild<QPushButton*>(QString::fromLatin1(command.name)), &QPushButton::clicked,
                this, [&setlists, procedure = command.procedure] { (setlists.*procedure)(); });
    }
    for (int i = 0; i < 3; ++i) {
        connect(findChild<QPushButton*>(QString::fromLatin1(kFilterButtons[i])),
                &QPushButton::clicked, this,
                [&setlists, filter = kFilters[i]] { setlists.filterClicked(filter); });
    }
    // The window sees every key first: each control that can take the keys reports them. (The
    // window itself does not: a key its control leaves to it would be seen twice.)
    for (QWidget* control : findChildren<QWidget*>()) {
        if (control->focusPolicy() != Qt::NoFocus) {
            control->installEventFilter(this);
        }
    }
}

bool FrmScalette::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && setlists_ != nullptr) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Tab and Shift+Tab move between the controls, as in any window; they are no key press
        // of the window's.
        if (key->key() != Qt::Key_Tab && key->key() != Qt::Key_Backtab) {
            const int code = virtualKeyCode(*key);
            setlists_->keyDown(code);
            // A letter or a digit is the window's alone: the list of setlists would otherwise
            // take it as a search of its own and choose another setlist.
            return code != 0;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// --- activation ---

void FrmScalette::focusWindowChanged(QWindow* window) {
    if (window == nullptr) {
        return;  // another program has the focus for now
    }
    if (window == windowHandle()) {
        if (!activatedOnce_ || lastFocusWasForm_) {
            activatedOnce_ = true;
            setlists_->activate();
        }
        lastFocusWasForm_ = false;
        return;
    }
    // Coming back from another window of the editor activates this one; from a message box, a
    // dialog or a list that dropped down it does not.
    lastFocusWasForm_ = false;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->windowHandle() == window) {
            lastFocusWasForm_ = top->windowType() == Qt::Window;
        }
    }
}

// --- SetlistView ---

void FrmScalette::setSetlistEntries(const QStringList& entries) {
    auto* choice = findChild<QComboBox*>(QStringLiteral("CmbScalette"));
    const QSignalBlocker quiet(choice);
    choice->clear();
    choice->addItems(entries);
}

void FrmScalette::showSetlistEntry(int index) {
    auto* choice = findChild<QComboBox*>(QStringLiteral("CmbScalette"));
    const QSignalBlocker quiet(choice);
    choice->setCurrentIndex(index);
}

void FrmScalette::setTotalCaption(const QString& caption) {
    findChild<QLabel*>(QStringLiteral("LblCanzoni"))->setText(caption);
}

void FrmScalette::setSongGridCaption(const QString& caption) {
    findChild<QLabel*>(QStringLiteral("DBGCanzoniCaption"))->setText(caption);
}

void FrmScalette::setSetlistGridCaption(const QString& caption) {
    findChild<QLabel*>(QStringLiteral("DBGScalettaCaption"))->setText(caption);
}

void FrmScalette::setSetlistColumnWidth(const QString& field, int widthTwips) {
    const int column = setlistModel_->columnOf(field);
    if (column < 0) {
        return;  // a column the list does not have is skipped
    }
    QTableView* grid = setlistGrid();
    // A heading cut off reads as another word: never narrower than it.
    grid->setColumnWidth(
        column, std::max(twips(widthTwips), grid->horizontalHeader()->sectionSizeHint(column)));
}

void FrmScalette::songRowsChanged() {
    songGrid()->viewport()->update();
}

void FrmScalette::hideSongColumn(int index) {
    hiddenSongColumns_.insert(index);
    applySongColumns();
}

void FrmScalette::applySongColumns() {
    QTableView* grid = songGrid();
    for (int column = 0; column < songModel_->columnCount(); ++column) {
        grid->setColumnHidden(column, hiddenSongColumns_.contains(column));
    }
    // The titles take the room the design gives the setlist's.
    const int titles = songModel_->columnOf(QStringLiteral("Titoli"));
    if (titles >= 0) {
        grid->setColumnWidth(titles, twips(1800));
    }
}

void FrmScalette::showFilterSelection(SetlistFilter filter) {
    for (int i = 0; i < 3; ++i) {
        auto* button = findChild<QPushButton*>(QString::fromLatin1(kFilterButtons[i]));
        const QSignalBlocker quiet(button);
        if (kFilters[i] == filter) {
            button->setChecked(true);
        }
    }
}

void FrmScalette::focusSongGrid() {
    songGrid()->setFocus(Qt::OtherFocusReason);
}

void FrmScalette::closeWindow() {
    close();
}

// --- the opener ---

SetlistWindowOpener::SetlistWindowOpener(Editor& editor, QWidget* owner)
    : editor_(editor), owner_(owner) {}

SetlistWindowOpener::~SetlistWindowOpener() {
    delete window_.data();
}

void SetlistWindowOpener::open() {
    if (editor_.workingCopy() == nullptr) {
        return;  // the editor has not started
    }
    if (window_ == nullptr) {
        window_ = new FrmScalette(editor_.state(), editor_.devices().dialogs,
                                  editor_.workingCopy()->path(), owner_);
        window_->setAttribute(Qt::WA_DeleteOnClose);
        window_->load();
    }
    window_->show();
    window_->raise();
    window_->activateWindow();
}

}  // namespace vandrelo
