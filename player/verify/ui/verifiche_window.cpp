/*
 * Builds the Verifiche window and acts as the view of a Verification. The verification calls the
 * show methods to put its heading, log, current file and progress on screen, and the window
 * forwards the Inizia and Esci clicks to it. The constructor attaches the window and runs load(),
 * so the heading counts the songs at opening. The destructor detaches the window before abandoning
 * a run, so a run still unwinding makes no more calls into it. During a run, letEventsRun lets
 * events through at most every 25 ms, and closeEvent refuses to close the window.
 */
#include "player/verify/ui/verifiche_window.h"

#include "common/ui/placed_controls.h"
#include "common/ui/twips.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>

namespace vandrelo {

namespace {

// How often a run lets waiting events through: often enough for the pedal polling and a smooth
// progress bar, seldom enough not to slow a long run down.
constexpr qint64 kEventIntervalMs = 25;

}  // namespace

VerificheWindow::VerificheWindow(Connection& data1, const SettingsRecord& settings,
                                 FileSystem& files, UserDialogs& dialogs, QWidget* owner)
    : QWidget(owner, Qt::Window | Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                         Qt::MSWindowsFixedSizeDialogHint),
      verification_(std::make_shared<Verification>(data1, settings, files, dialogs)),
      owner_(owner) {
    setObjectName(QStringLiteral("Verifiche"));
    setWindowTitle(
        QStringLiteral("Verifiche: conferma la presenza di tutte le song inserite nel DB."));
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSizeF(8.25);
    setFont(font);
    createControls();
    setFixedSize(twips(7200), twips(6000));
    // The view is set before load() so that the heading load() builds reaches the Titolo label.
    verification_->setView(this);
    verification_->load();
}

VerificheWindow::~VerificheWindow() {
    // The window is detached first so that nothing the abandoned run still does calls into a
    // window being destroyed.
    verification_->setView(nullptr);
    verification_->abandon();
}

void VerificheWindow::createControls() {
    titolo_ = place(new QLabel(QStringLiteral("Verifiche: 0 songs"), this),
                    QStringLiteral("Titolo"), twipsRect(120, 120, 6960, 300));
    QFont bold = titolo_->font();
    bold.setBold(true);
    titolo_->setFont(bold);

    txtVer_ =
        place(new QPlainTextEdit(this), QStringLiteral("TxtVer"), twipsRect(120, 480, 6960, 3840));
    txtVer_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtVer_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    txtVer_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // The log is the run's; a new run replaces it, so typing in it would only be lost.
    txtVer_->setReadOnly(true);

    place(new QLabel(QStringLiteral("Controllo:"), this), QStringLiteral("LabelControllo"),
          twipsRect(120, 4440, 900, 255));
    nomefile_ =
        place(new QLabel(this), QStringLiteral("nomefile"), twipsRect(1080, 4440, 6000, 255));

    prgBar_ =
        place(new QProgressBar(this), QStringLiteral("PrgBar"), twipsRect(120, 4800, 6960, 300));
    prgBar_->setRange(0, 100);
    prgBar_->setValue(0);
    prgBar_->setTextVisible(false);

    auto* inizia = place(new QPushButton(QStringLiteral("Inizia Verifiche"), this),
                         QStringLiteral("Inizia"), twipsRect(120, 5280, 2000, 450));
    connect(inizia, &QPushButton::clicked, this, [this] {
        // The run lets events run; the window may go away meanwhile, the run may not.
        const std::shared_ptr<Verification> run = verification_;
        // An invalid timer makes the first letEventsRun call of the new run let events through at
        // once, whatever time an earlier run left on it.
        sinceEvents_.invalidate();
        run->inizia();
    });
    auto* esci = place(new QPushButton(QStringLiteral("Esci "), this), QStringLiteral("Esci"),
                       twipsRect(5080, 5280, 2000, 450));
    // Esci closes the window only when no run is active; during a run the click does nothing.
    connect(esci, &QPushButton::clicked, this, [this] { verification_->esci(); });
}

void VerificheWindow::showWindow() {
    // The window is centred over its owner only while the owner is visible; otherwise it keeps its
    // position.
    if (owner_ != nullptr && owner_->isVisible()) {
        move(owner_->geometry().center() - rect().center());
    }
    show();
    raise();
    activateWindow();
}

void VerificheWindow::showTitolo(const QString& caption) {
    titolo_->setText(caption);
}

void VerificheWindow::replaceLog(const QString& text) {
    txtVer_->setPlainText(shownLines(text));
    txtVer_->moveCursor(QTextCursor::End);
}

void VerificheWindow::appendLog(const QString& text) {
    // A click in the log may have moved the cursor, and insertPlainText inserts at the cursor, so
    // the cursor goes to the end first. Then the log scrolls to its last line.
    txtVer_->moveCursor(QTextCursor::End);
    txtVer_->insertPlainText(shownLines(text));
    txtVer_->verticalScrollBar()->setValue(txtVer_->verticalScrollBar()->maximum());
}

void VerificheWindow::showNomefile(const QString& caption) {
    nomefile_->setText(caption);
}

void VerificheWindow::showProgress(int value, int maximum) {
    // The maximum is set before the value, so a value above the previous maximum is taken.
    prgBar_->setMaximum(maximum);
    prgBar_->setValue(value);
}

void VerificheWindow::letEventsRun() {
    // If the last pass was 10 ms ago this call returns at once; at 25 ms or more the waiting
    // events run.
    if (sinceEvents_.isValid() && sinceEvents_.elapsed() < kEventIntervalMs) {
        return;
    }
    QCoreApplication::processEvents();
    // The timer restarts after processing, so the interval is counted from the end of the last
    // pass.
    sinceEvents_.start();
}

void VerificheWindow::closeWindow() {
    close();
}

void VerificheWindow::closeEvent(QCloseEvent* event) {
    // A run is one handler: the window stays until it has ended.
    if (verification_->isRunning()) {
        // Ignoring the event keeps the window open while a run is active; the same holds for
        // closeWindow(), which goes through here.
        event->ignore();
        return;
    }
    event->accept();
}

}  // namespace vandrelo
