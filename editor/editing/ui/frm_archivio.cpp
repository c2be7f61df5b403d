/*
 * Ties the main window's controls to the editor's procedures and shows what they set. attach()
 * gives the grid a model over DatSongs, then connects the grid, the boxes and the commands.
 * Buttons and menu entries go to SongEditing, or to ArchiveCommands once those exist. The event
 * filter follows the grid's focus and keys, and it notes a page or tempo box the focus left, with
 * the check run on a zero timer. A change of focus window re-activates the procedures when the
 * focus comes back from the editor's own windows. Closing asks the quit question, and dropped
 * files go to the archive commands as local paths.
 */
#include "editor/editing/ui/frm_archivio.h"

#include "archive/ui/record_set_model.h"
#include "common/ui/clickable_label.h"
#include "common/ui/twips.h"
#include "editor/editing/archive_commands.h"
#include "editor/editing/editor.h"
#include "editor/editing/ui/editor_about.h"
#include "editor/editing/ui/song_box_panel.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QUrl>
#include <QWindow>

#include <algorithm>
#include <optional>

namespace vandrelo {

// With `editor_` null, eventFilter, the deferred check, focusWindowChanged and closeEvent all
// leave the procedures alone.
FrmArchivio::~FrmArchivio() {
    // The controls may still raise events while they go; none reaches the procedures.
    editor_ = nullptr;
}

QAction* FrmArchivio::action(const QString& name) const {
    return findChild<QAction*>(name);
}

void FrmArchivio::attach(Editor& editor) {
    editor_ = &editor;
    // The model is a child of the window, which deletes it. It must exist before connectGrid,
    // which binds the grid to it.
    model_ = new RecordSetModel(editor.datSongs(), this);
    grid()->setModel(model_);
    connectGrid();
    connectBoxes();
    connectCommands();
    // With `this` as context, the connection ends when the window is destroyed.
    connect(qApp, &QGuiApplication::focusWindowChanged, this,
            [this](QWindow* window) { focusWindowChanged(window); });
}

// The procedure runs only when validatePending() returns true. A refused page or tempo box
// swallows the click, and its message has already been shown.
void FrmArchivio::onClick(const QString& button, std::function<void()> procedure) {
    connect(findChild<QPushButton*>(button), &QPushButton::clicked, this,
            [this, procedure = std::move(procedure)] {
                if (editor_->editing().validatePending()) {
                    procedure();
                }
            });
}

// Menu entries run their procedure directly, without the pending box check that onClick does
// first.
void FrmArchivio::onTrigger(const QString& name, std::function<void()> procedure) {
    connect(action(name), &QAction::triggered, this,
            [procedure = std::move(procedure)] { procedure(); });
}

void FrmArchivio::connectCommands() {
    // The lambdas below keep this reference, so the SongEditing object must outlive the window's
    // connections.
    SongEditing& editing = editor_->editing();
    // The archive commands exist once the editor has found its working folder.
    const auto commands = [this](void (ArchiveCommands::*command)()) {
        return [this, command] {
            if (ArchiveCommands* archive = editor_->commands()) {
                (archive->*command)();
            }
        };
    };
    onTrigger(QStringLiteral("mnNuovo"), commands(&ArchiveCommands::mnNuovo));
    onTrigger(QStringLiteral("Apri"), commands(&ArchiveCommands::apri));
    // "Importa" in the archive menu opens the import window through SongEditing; it is not an
    // ArchiveCommands member.
    onTrigger(QStringLiteral("Importax"), [&editing] { editing.importax(); });
    onTrigger(QStringLiteral("Salva"), commands(&ArchiveCommands::salva));
    onTrigger(QStringLiteral("SalvaNome"), commands(&ArchiveCommands::salvaNome));
    onTrigger(QStringLiteral("mncomprimi"), commands(&ArchiveCommands::mncomprimi));
    onTrigger(QStringLiteral("mnsorvanta"), commands(&ArchiveCommands::mnsorvanta));
    onTrigger(QStringLiteral("mnesci"), [&editing] { editing.esci(); });
    onTrigger(QStringLiteral("Nuovo"), [&editing] { editing.cmdNew(); });
    onTrigger(QStringLiteral("mnimporta"), [&editing] { editing.importaMp3(); });
    // The menu entry and the CmdDel button differ only in that the button lays the grid out again
    // afterwards.
    onTrigger(QStringLiteral("elimina"), [&editing] { editing.eliminaMenu(); });
    onTrigger(QStringLiteral("scalette"), [&editing] { editing.scalette(); });

    onClick(QStringLiteral("Importa"), [&editing] { editing.importaMp3(); });
    onClick(QStringLiteral("cmdConferma"), [&editing] { editing.cmdConferma(); });
    onClick(QStringLiteral("CmdNew"), [&editing] { editing.cmdNew(); });
    onClick(QStringLiteral("CmdDel"), [&editing] { editing.cmdDel(); });
    onClick(QStringLiteral("Esci"), [&editing] { editing.esci(); });
    connect(findChild<ClickableLabel*>(QStringLiteral("Picture1")), &ClickableLabel::clicked, this,
            [&editing] { editing.picture1(); });
}

void FrmArchivio::connectBoxes() {
    SongEditing& editing = editor_->editing();
    connectSongBoxes(
        *this, *this,
        [&editing](EditBox which, const QString& text) { editing.boxEdited(which, text); },
        [&editing](bool checked) { editing.loopClicked(checked); });
}

void FrmArchivio::connectGrid() {
    QTableView* list = grid();
    list->installEventFilter(this);
    // The three callbacks report a row move, tell whether DatSongs has a current row, and apply
    // the last column layout again.
    bindGridToList(*list, *model_, *this,
                   {[this](int row) { editor_->editing().gridMoved(row); },
                    [this] { return editor_->datSongs().recordSet().hasCurrentRow(); },
                    [this] { applyColumns(columns_); }});
}

// The filter never consumes an event: every branch hands it on to QMainWindow, so the grid and the
// boxes still get their keys and focus.
bool FrmArchivio::eventFilter(QObject* watched, QEvent* event) {
    if (editor_ == nullptr) {
        return QMainWindow::eventFilter(watched, event);
    }
    SongEditing& editing = editor_->editing();
    if (watched == grid()) {
        switch (event->type()) {
            case QEvent::FocusIn:
                editing.gridGotFocus();
                break;
            case QEvent::FocusOut:
                editing.gridLostFocus();
                break;
            case QEvent::KeyPress:
                // The window sees the key first; it then reaches the grid as usual.
                editing.gridKeyDown(static_cast<QKeyEvent*>(event)->key());
                break;
            default:
                break;
        }
        return QMainWindow::eventFilter(watched, event);
    }
    // While `restoringFocus_` is set, focus changes mark no box as left.
    const std::optional<EditBox> left =
        restoringFocus_ ? std::nullopt : numericBoxLeftBy(*this, watched, event);
    if (left.has_value()) {
        editing.numericBoxLeft(*left);
        // Not within the focus change itself: a message box there would cut it in half.
        QTimer::singleShot(0, this, [this] {
            if (editor_ != nullptr) {
                editor_->editing().validatePending();
            }
        });
    }
    return QMainWindow::eventFilter(watched, event);
}

// --- activation ---

bool FrmArchivio::isEditorForm(QWindow* window) const {
    // The main window itself and a null window are never counted as editor forms.
    if (window == nullptr || window == windowHandle()) {
        return false;
    }
    // `forms_` holds QPointers, so a form already deleted reads as null and is skipped.
    if (std::any_of(forms_.cbegin(), forms_.cend(), [window](const QPointer<QWidget>& form) {
            return !form.isNull() && form->windowHandle() == window;
        })) {
        return true;
    }
    // The editor's other windows (the import and setlist windows and theirs) are windows of
    // this one's; its message boxes and file dialogs are dialogs.
    for (QWidget* top : QApplication::topLevelWidgets()) {
        // Dialogs are skipped, and so are message boxes and file dialogs. Any other top-level
        // window counts if this window is somewhere up its chain of parents.
        if (top->windowHandle() != window || qobject_cast<QDialog*>(top) != nullptr) {
            continue;
        }
        for (QWidget* owner = top->parentWidget(); owner != nullptr;
             owner = owner->parentWidget()) {
            if (owner == this) {
                return true;
            }
        }
    }
    return false;
}

void FrmArchivio::focusWindowChanged(QWindow* window) {
    if (window == nullptr || editor_ == nullptr) {
        return;  // another program has the focus for now
    }
    // The procedures are activated on the first focus and afterwards only when the previous focus
    // window was an editor form. For example, closing the About window re-activates them, but
    // closing a message box does not.
    if (window == windowHandle() && (!activatedOnce_ || lastFocusWasForm_)) {
        activatedOnce_ = true;
        editor_->editing().activate();
    }
    // This is recorded for every non-null window, including the main one, where it is false.
    lastFocusWasForm_ = isEditorForm(window);
}

// --- EditorView ---

void FrmArchivio::setArchiveCaption(const QString& caption) {
    findChild<QLabel*>(QStringLiteral("LblFile"))->setText(caption);
}

void FrmArchivio::showAbout() {
    QWidget* about = showEditorAbout(editor_, this);
    // Closed About windows have become null QPointers; removing them keeps the list from growing
    // with each showing.
    forms_.removeAll(nullptr);
    forms_ << about;
}

void FrmArchivio::showImportWindow() {
    emit importWindowRequested();
}

void FrmArchivio::showSetlistEditor() {
    emit setlistEditorRequested();
}

void FrmArchivio::endProgram() {
    // `ended_` is set before exit, so a close that follows is accepted without asking the question
    // again.
    ended_ = true;
    hide();
    QCoreApplication::exit(0);
}

void FrmArchivio::closeEvent(QCloseEvent* event) {
    // After the end of the program, or without an editor, the close goes through unasked.
    if (ended_ || editor_ == nullptr) {
        event->accept();
        return;
    }
    if (!editor_->editing().confirmQuit()) {
        event->ignore();
        return;
    }
    event->accept();
    endProgram();
}

// --- dropped archives ---

void FrmArchivio::dragEnterEvent(QDragEnterEvent* event) {
    // Whether a drag is taken depends only on the data carrying URLs, as
    // ArchiveCommands::acceptsDrag judges it. It is always taken as a copy.
    if (ArchiveCommands::acceptsDrag(event->mimeData()->hasUrls())) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void FrmArchivio::dragMoveEvent(QDragMoveEvent* event) {
    if (ArchiveCommands::acceptsDrag(event->mimeData()->hasUrls())) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void FrmArchivio::dropEvent(QDropEvent* event) {
    // Without URLs, an editor or archive commands, the drop is neither accepted nor handled.
    if (!event->mimeData()->hasUrls() || editor_ == nullptr || editor_->commands() == nullptr) {
        return;
    }
    QStringList paths;
    // Only local files are kept. A drop of remote URLs only reaches drop() with an empty list.
    for (const QUrl& url : event->mimeData()->urls()) {
        if (url.isLocalFile()) {
            paths << url.toLocalFile();
        }
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
    editor_->commands()->drop(paths);
}

}  // namespace vandrelo
