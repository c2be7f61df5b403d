#include "editor/import/ui/frm_importa.h"

#include "archive/ui/record_set_model.h"
#include "common/ui/clickable_label.h"
#include "common/ui/twips.h"
#include "editor/editing/editor.h"
#include "editor/editing/ui/song_box_panel.h"
#include "editor/import/archive_import.h"
#include "editor/import/ui/frm_par_mp3.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDialog>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QUrl>
#include <QWindow>

#include <optional>

namespace vandrelo {

namespace {

// How often a long command lets the window paint: often enough to look live, seldom enough that
// painting takes little of the command's time.
constexpr qint64 kPaintIntervalMs = 15;

}  // namespace

FrmImporta::FrmImporta(Editor& editor, TagReader& tags, QWidget* parent)
    : QWidget(parent),
      SongBoxWindow(*this, QStringLiteral("DBGImport")),
      editor_(editor),
      tags_(tags) {
    setObjectName(QStringLiteral("FrmImporta"));
    setWindowTitle(QStringLiteral("Importa Archivi Brimolta"));
    // Fixed single border, without minimise and maximise buttons.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setAttribute(Qt::WA_DeleteOnClose);
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSizeF(8.25);
    setFont(font);
    createControls();
    import_ = std::make_unique<ArchiveImport>(editor, tags, *this);
    model_ = new RecordSetModel(import_->datImport(), this);
    grid()->setModel(model_);
    connectGrid();
    connectBoxes();
    connectCommands();
    connect(qApp, &QGuiApplication::focusWindowChanged, this,
            [this](QWindow* window) { focusWindowChanged(window); });
}

FrmImporta::~FrmImporta() {
    // The controls may still raise events while they go; none reaches the procedures.
    QObject::disconnect(model_, nullptr, this, nullptr);
    for (QObject* child : findChildren<QObject*>()) {
        QObject::disconnect(child, nullptr, this, nullptr);
    }
    import_.reset();
}

bool FrmImporta::load() {
    return import_->load();
}

FrmParMp3* FrmImporta::optionsWindow() const {
    return options_;
}

void FrmImporta::onClick(const QString& button, std::function<void()> procedure) {
    connect(findChild<QPushButton*>(button), &QPushButton::clicked, this,
            [this, procedure = std::move(procedure)] {
                if (!busy_ && import_->validatePending()) {
                    procedure();
                }
            });
}

void FrmImporta::connectCommands() {
    ArchiveImport& import = *import_;
    onClick(QStringLiteral("Importa"), [&import] { import.importa(); });
    onClick(QStringLiteral("TitAut"), [&import] { import.titAut(); });
    onClick(QStringLiteral("CmdDel"), [&import] { import.cmdDel(); });
    onClick(QStringLiteral("cmdConferma"), [&import] { import.cmdConferma(); });
    onClick(QStringLiteral("Unisci"), [&import] { import.unisci(); });
    onClick(QStringLiteral("Esci"), [this] { close(); });
    connect(findChild<QCheckBox*>(QStringLiteral("doppioni")), &QCheckBox::clicked, this,
            [&import](bool checked) { import.doppioniClicked(checked); });
    auto* picture = findChild<ClickableLabel*>(QStringLiteral("PictImport"));
    connect(picture, &ClickableLabel::clicked, this, [this, &import] {
        if (!busy_ && import.validatePending()) {
            import.pictImport();
        }
    });
    picture->installEventFilter(this);
}

void FrmImporta::connectBoxes() {
    ArchiveImport& import = *import_;
    connectSongBoxes(
        *this, *this,
        [&import](EditBox which, const QString& text) { import.boxEdited(which, text); },
        [&import](bool checked) { import.loopClicked(checked); });
}

void FrmImporta::connectGrid() {
    bindGridToList(*grid(), *model_, *this,
                   {[this](int row) { import_->gridMoved(row); },
                    [this] { return import_->datImport().recordSet().hasCurrentRow(); },
                    [this] { applyColumns(columns_); }});
}

// --- events ---

void FrmImporta::focusWindowChanged(QWindow* window) {
    if (window == nullptr || import_ == nullptr) {
        return;  // another program has the focus for now
    }
    // The activation event: at the first showing and when the user comes back from another window
    // of the editor, not from a message box or a dialog this window opened.
    if (window == windowHandle() && !busy_ && (!activatedOnce_ || lastFocusWasForm_)) {
        activatedOnce_ = true;
        import_->activate();
    }
    lastFocusWasForm_ = false;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->windowHandle() == window) {
            lastFocusWasForm_ = qobject_cast<QDialog*>(top) == nullptr;
        }
    }
}

bool FrmImporta::pictImportEvent(QEvent* event) {
    switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto* drag = static_cast<QDragMoveEvent*>(event);
            if (!busy_ && ArchiveImport::acceptsDrag(drag->mimeData()->hasUrls())) {
                drag->setDropAction(Qt::CopyAction);
                drag->accept();
            } else {
                drag->ignore();
            }
            return true;
        }
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            if (busy_ || !drop->mimeData()->hasUrls()) {
                drop->ignore();
                return true;
            }
            QStringList paths;
            for (const QUrl& url : drop->mimeData()->urls()) {
                if (url.isLocalFile()) {
                    paths << url.toLocalFile();
                }
            }
            drop->setDropAction(Qt::CopyAction);
            drop->accept();
            import_->drop(paths);
            return true;
        }
        default:
            return false;
    }
}

bool FrmImporta::eventFilter(QObject* watched, QEvent* event) {
    if (import_ == nullptr) {
        return QWidget::eventFilter(watched, event);
    }
    if (watched->objectName() == QStringLiteral("PictImport")) {
        return pictImportEvent(event) || QWidget::eventFilter(watched, event);
    }
    const std::optional<EditBox> left =
        restoringFocus_ ? std::nullopt : numericBoxLeftBy(*this, watched, event);
    if (left.has_value()) {
        import_->numericBoxLeft(*left);
        // Not within the focus change itself: a message box there would cut it in half.
        QTimer::singleShot(0, this, [this] {
            if (import_ != nullptr) {
                import_->validatePending();
            }
        });
    }
    return QWidget::eventFilter(watched, event);
}

void FrmImporta::closeEvent(QCloseEvent* event) {
    // A merge or a drop runs to its end first.
    if (busy_) {
        event->ignore();
        return;
    }
    if (options_ != nullptr) {
        options_->close();
    }
    event->accept();
}

// --- ImportView ---

void FrmImporta::setFileCaption(const QString& caption) {
    findChild<QLabel*>(QStringLiteral("LblFile"))->setText(caption);
}

void FrmImporta::showMp3Options() {
    if (options_ == nullptr) {
        options_ = new FrmParMp3(editor_.state(), this);
    }
    options_->show();
    options_->raise();
    options_->activateWindow();
}

void FrmImporta::setBusy(bool busy) {
    busy_ = busy;
    if (busy) {
        setCursor(Qt::WaitCursor);
        sincePaint_.start();
    } else {
        unsetCursor();
    }
}

void FrmImporta::setProgressMaximum(int maximum) {
    auto* progress = findChild<QProgressBar*>(QStringLiteral("PrgBar"));
    progress->setRange(0, std::max(1, maximum));
    progress->setValue(0);
}

void FrmImporta::setProgressValue(int value) {
    findChild<QProgressBar*>(QStringLiteral("PrgBar"))->setValue(value);
}

void FrmImporta::stepDone() {
    if (sincePaint_.isValid() && sincePaint_.elapsed() < kPaintIntervalMs) {
        return;
    }
    // Painting and the other posted events of the windows; what the user does meanwhile waits
    // until the command has ended, as the command runs to its end before anything else.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    sincePaint_.start();
}

void FrmImporta::bringToFront() {
    repaint();
    show();
    raise();
    activateWindow();
    grid()->setFocus(Qt::OtherFocusReason);
}

}  // namespace vandrelo
