/*
 * Builds the Diagnostica window from fixed twips positions and keeps it a pure view of a
 * Diagnostics object. refresh() redraws every control from Diagnostics::look(), and runs from the
 * change handler set in the constructor. Buttons forward straight to Diagnostics. The learn button
 * stays hidden until setLearnCommand() supplies a command. Esci and the close box both end in
 * closeEvent(). closingByEsci_ tells them apart, so Diagnostics is unloaded once along each path.
 */
#include "player/pedal/ui/diagnostica_window.h"

#include "common/ui/placed_controls.h"
#include "common/ui/twips.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>

#include <algorithm>

namespace vandrelo {

namespace {

// Converts the model's Rgb value to a QColor for the LED box.
void paint(QLabel* box, Rgb colour) {
    setLedColour(box, QColor::fromRgb(colour));
}

// The order matches songLabels_, labelTexts and labelPlaces in createControls(), and the loop in
// refresh().
const DiagLabel kSongLabels[] = {DiagLabel::Ltit, DiagLabel::Lpag, DiagLabel::Lcpt,
                                 DiagLabel::Lbpm, DiagLabel::Lgr1, DiagLabel::Lgr2};

// The object name of each song label. A value outside the enum gets an empty name.
QString labelName(DiagLabel label) {
    switch (label) {
        case DiagLabel::Ltit:
            return QStringLiteral("Ltit");
        case DiagLabel::Lpag:
            return QStringLiteral("Lpag");
        case DiagLabel::Lcpt:
            return QStringLiteral("Lcpt");
        case DiagLabel::Lbpm:
            return QStringLiteral("Lbpm");
        case DiagLabel::Lgr1:
            return QStringLiteral("Lgr1");
        case DiagLabel::Lgr2:
            return QStringLiteral("Lgr2");
    }
    return {};
}

}  // namespace

// A separate top-level window with a title and a close button. The size is then fixed once the
// controls exist.
DiagnosticaWindow::DiagnosticaWindow(Diagnostics& diagnostics, QWidget* owner)
    : QWidget(owner, Qt::Window | Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                         Qt::MSWindowsFixedSizeDialogHint),
      diagnostics_(diagnostics) {
    setObjectName(QStringLiteral("Diagnostica"));
    setWindowTitle(QStringLiteral("Diagnostica"));
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSizeF(8.25);
    // Set before the controls are made, so the child widgets take this font unless they are given
    // their own.
    setFont(font);
    createControls();
    setFixedSize(twips(7680), twips(6600));
    // Either side may go first when the program ends.
    diagnostics_.setChangedHandler([window = QPointer<DiagnosticaWindow>(this)] {
        // QPointer becomes null once the window is destroyed, so a Diagnostics that outlives it
        // calls nothing.
        if (window) {
            window->refresh();
        }
    });
    // The window shows the current look from the start, not the design texts.
    refresh();
}

DiagnosticaWindow::~DiagnosticaWindow() = default;

void DiagnosticaWindow::createControls() {
    label1_ = place(new QLabel(this), QStringLiteral("Label1"), twipsRect(120, 60, 3600, 390));
    QFont heading(QStringLiteral("Arial"));
    heading.setPointSizeF(14.25);
    heading.setBold(true);
    label1_->setFont(heading);
    // Where Arial stands for a font with taller lines (Nimbus Sans, Liberation Sans), the heading
    // takes the height its text needs; the line under it starts lower than that still.
    label1_->resize(label1_->width(), std::max(label1_->height(), QFontMetrics(heading).height()));
    stato_ = place(new QLabel(this), QStringLiteral("Stato"), twipsRect(120, 480, 4200, 255));
    lpth_ = place(new QLabel(this), QStringLiteral("Lpth"), twipsRect(120, 780, 7400, 255));

    auto* porta = place(new QGroupBox(QStringLiteral(" Porta Parallela  "), this),
                        QStringLiteral("FramePorta"), twipsRect(120, 1080, 2040, 2280));
    const char* const checkNames[] = {"Check1", "Check2", "Check3", "Check4", "Check5", "Check6"};
    const char* const checkTexts[] = {"Off Line", "Selected",  "Paper Empty",
                                      "Busy",     "Power Off", "Connect"};
    // The checks stand 320 twips apart inside the frame, starting 300 twips from its top.
    for (int i = 0; i < 6; ++i) {
        checks_[i] =
            place(new QCheckBox(QString::fromLatin1(checkTexts[i]), porta),
                  QString::fromLatin1(checkNames[i]), twipsRect(120, 300 + i * 320, 1800, 255));
        // They show the port; a click must not change what they show.
        checks_[i]->setAttribute(Qt::WA_TransparentForMouseEvents);
        // With no focus, Tab skips these checks as well.
        checks_[i]->setFocusPolicy(Qt::NoFocus);
    }

    auto* invioFrame = place(new QGroupBox(QStringLiteral(" Invio sulla parallela "), this),
                             QStringLiteral("FrameInvio"), twipsRect(2280, 1080, 2400, 1200));
    text1_ =
        place(new QLineEdit(invioFrame), QStringLiteral("Text1"), twipsRect(120, 300, 900, 315));
    invio_ = place(new QPushButton(QStringLiteral("Invia Dato"), invioFrame),
                   QStringLiteral("Invio"), twipsRect(1140, 285, 1140, 345));
    place(new QLabel(QStringLiteral("Stato:"), invioFrame), QStringLiteral("LabelStato"),
          twipsRect(120, 780, 600, 255));
    label2_ =
        place(new QLabel(invioFrame), QStringLiteral("Label2"), twipsRect(720, 780, 1560, 255));

    auto* ledsFrame = place(new QGroupBox(QStringLiteral(" Test Leds "), this),
                            QStringLiteral("FrameLeds"), twipsRect(2280, 2400, 2400, 960));
    // pressed and released are connected separately, so the LEDs stay lit only while the button is
    // held.
    tutti_ = place(new QPushButton(QStringLiteral("Test "), ledsFrame), QStringLiteral("Tutti"),
                   twipsRect(120, 330, 720, 345));
    // Coloured from the look, like every other control, by refresh().
    led1_ = led(ledsFrame, QStringLiteral("Led1"), twipsRect(960, 375, 240, 240), Qt::black);
    led2_ = led(ledsFrame, QStringLiteral("Led2"), twipsRect(1260, 375, 240, 240), Qt::black);
    led3_ = led(ledsFrame, QStringLiteral("Led3"), twipsRect(1560, 375, 240, 240), Qt::black);
    ledPw_ = led(ledsFrame, QStringLiteral("LedPw"), twipsRect(1860, 375, 240, 240), Qt::black);
    ledCn_ = led(ledsFrame, QStringLiteral("LedCn"), twipsRect(2160, 375, 180, 240), Qt::black);

    auto* ritardiFrame = place(new QGroupBox(QStringLiteral(" Finestra Ritardi (mSec) "), this),
                               QStringLiteral("FrameRitardi"), twipsRect(4800, 1080, 2760, 2280));
    ritardi_ = place(new QPlainTextEdit(ritardiFrame), QStringLiteral("Ritardi"),
                     twipsRect(120, 300, 2520, 1860));
    // The log is read-only, and its scroll bar stays visible even when the log is short.
    ritardi_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    ritardi_->setReadOnly(true);

    // These texts are the model's defaults too; refresh() overwrites them with look.songLabels.
    const QString labelTexts[] = {QStringLiteral("Tit:"),       QStringLiteral("Pag:"),
                                  QStringLiteral("Capotasto:"), QStringLiteral("BPM:"),
                                  QStringLiteral("Grv1:"),      QStringLiteral("Grv2:")};
    const QRect labelPlaces[] = {twipsRect(120, 3480, 7400, 255),  twipsRect(120, 3780, 2400, 255),
                                 twipsRect(2640, 3780, 2400, 255), twipsRect(5160, 3780, 2400, 255),
                                 twipsRect(120, 4380, 7400, 255),  twipsRect(120, 4680, 7400, 255)};
    for (int i = 0; i < 6; ++i) {
        songLabels_[i] =
            place(new QLabel(labelTexts[i], this), labelName(kSongLabels[i]), labelPlaces[i]);
    }
    llop_ = place(new QCheckBox(QStringLiteral("Loop"), this), QStringLiteral("Llop"),
                  twipsRect(120, 4080, 1200, 255));
    // Like the status checks, the Loop box only shows the look and ignores clicks and focus.
    llop_->setAttribute(Qt::WA_TransparentForMouseEvents);
    llop_->setFocusPolicy(Qt::NoFocus);
    // The two Durata labels are fixed texts, not tied to the look.
    place(new QLabel(QStringLiteral("Durata:"), this), QStringLiteral("LabelDurata1"),
          twipsRect(2640, 4080, 2400, 255));
    place(new QLabel(QStringLiteral("Durata:"), this), QStringLiteral("LabelDurata2"),
          twipsRect(5160, 4080, 2400, 255));

    // The caption comes from setLearnCommand(). Until a command is given, the button and its
    // status stay hidden.
    learn_ = place(new QPushButton(this), QStringLiteral("ImparaPedali"),
                   twipsRect(120, 5520, 2400, 375));
    learn_->hide();
    learnStatus_ =
        place(new QLabel(this), QStringLiteral("LearnStato"), twipsRect(2640, 5580, 3600, 255));
    learnStatus_->hide();
    auto* esci = place(new QPushButton(QStringLiteral("Esci"), this), QStringLiteral("Esci"),
                       twipsRect(6360, 5520, 1200, 375));

    connect(invio_, &QPushButton::clicked, this, [this] { diagnostics_.invio(text1_->text()); });
    connect(tutti_, &QPushButton::pressed, this, [this] { diagnostics_.tuttiPressed(); });
    connect(tutti_, &QPushButton::released, this, [this] { diagnostics_.tuttiReleased(); });
    // close() runs closeEvent() before it returns. The flag tells closeEvent() that esci() has
    // already unloaded Diagnostics, so closeBox() is skipped. Clearing the flag afterwards lets a
    // later close-box click unload as usual.
    connect(esci, &QPushButton::clicked, this, [this] {
        closingByEsci_ = true;
        diagnostics_.esci();
        close();
        closingByEsci_ = false;
    });
    connect(learn_, &QPushButton::clicked, this, [this] {
        // Without a command, a click does nothing.
        if (learnCommand_) {
            learnCommand_();
        }
    });
}

void DiagnosticaWindow::setLearnCommand(const QString& caption, std::function<void()> command) {
    learnCommand_ = std::move(command);
    learn_->setText(caption);
    // An empty command hides both the button and its status line.
    learn_->setVisible(static_cast<bool>(learnCommand_));
    learnStatus_->setVisible(static_cast<bool>(learnCommand_));
}

void DiagnosticaWindow::setLearnCaption(const QString& caption) {
    learn_->setText(caption);
}

void DiagnosticaWindow::showLearnStatus(const QString& text) {
    learnStatus_->setText(text);
}

void DiagnosticaWindow::refresh() {
    const DiagnosticsLook& look = diagnostics_.look();
    label1_->setText(look.heading);
    stato_->setText(look.stato);
    lpth_->setText(look.lpth);
    for (int i = 0; i < 6; ++i) {
        checks_[i]->setChecked(look.statusChecks.at(static_cast<std::size_t>(i)));
    }
    // While the window is shown, text the user is still typing survives refreshes caused by
    // polling. A hidden window, or an unedited field, takes the model's text.
    if (!text1_->isModified() || !isVisible()) {
        text1_->setText(look.text1);
    }
    label2_->setText(look.label2);
    const QString log = shownLines(look.ritardi);
    // The text is replaced only when it differs. Replacing it jumps to the end so new lines show,
    // and an unchanged log keeps the user's scroll position.
    if (ritardi_->toPlainText() != log) {
        ritardi_->setPlainText(log);
        ritardi_->verticalScrollBar()->setValue(ritardi_->verticalScrollBar()->maximum());
    }
    invio_->setEnabled(look.invioEnabled);
    tutti_->setEnabled(look.tuttiEnabled);
    paint(led1_, look.led1);
    paint(led2_, look.led2);
    paint(led3_, look.led3);
    paint(ledPw_, look.ledPw);
    paint(ledCn_, look.ledCn);
    for (int i = 0; i < 6; ++i) {
        songLabels_[i]->setText(look.songLabels.value(kSongLabels[i]));
    }
    llop_->setChecked(look.llop);
}

// Loading first means the refresh below shows a new reading of the connection. Clearing the
// modified flag lets Text1 take the model's value.
void DiagnosticaWindow::openWindow() {
    diagnostics_.open();
    text1_->setModified(false);
    refresh();
    if (QWidget* owner = parentWidget()) {
        const QRect frame = owner->frameGeometry();
        // The window is centred on the owner's frame, including its title bar.
        move(frame.center() - rect().center());
    }
    show();
    raise();
    activateWindow();
}

void DiagnosticaWindow::closeEvent(QCloseEvent* event) {
    if (!closingByEsci_) {
        // The close box unloads Diagnostics, so the next opening or write reads the connection
        // state afresh.
        diagnostics_.closeBox();
    }
    text1_->setModified(false);
    event->accept();
}

}  // namespace vandrelo
