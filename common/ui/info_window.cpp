/*
 * Builds a non-modal About dialog at fixed twip positions from the caller's Contents, and connects
 * its web line and two buttons to the callbacks those Contents carry. The constructor places
 * labels, two separator rules and the buttons through the local line() helper and twipsRect(), and
 * the dialog deletes itself once closed. The second button runs showSystemInformation(), which
 * asks the systemInformation callback for lines and either opens a read-only text window of its
 * own or reports through tell() that nothing is available.
 */
#include "common/ui/info_window.h"

#include "common/ui/clickable_label.h"
#include "common/ui/twips.h"

#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

namespace vandrelo {

namespace {

// Creates a label owned by parent, so Qt deletes it with the dialog. The caller passes pixel
// rectangles from twipsRect(), so a left of 240 twips lands at 16 pixels.
QLabel* line(QWidget* parent, const QString& name, const QString& text, const QRect& geometry) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setGeometry(geometry);
    return label;
}

}  // namespace

InfoWindow::InfoWindow(Contents contents, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::Tool),
      contents_(std::move(contents)) {
    setObjectName(QStringLiteral("Info"));
    setModal(false);
    // The caller need not keep or delete the dialog, because closing it frees it and contents_
    // with it. The lambdas below use this as their context object, so Qt disconnects them at that
    // point.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Informazioni su ") + contents_.title);

    auto* artwork =
        line(this, QStringLiteral("Titoloimg"), contents_.title, twipsRect(240, 120, 5400, 600));
    QFont big(QStringLiteral("Serif"));
    big.setPointSize(18);
    big.setBold(true);
    big.setItalic(true);
    artwork->setFont(big);
    // Logo and picIcon are empty labels that only hold their name and place.
    line(this, QStringLiteral("Logo"), QString(), twipsRect(5760, 120, 480, 480));
    line(this, QStringLiteral("picIcon"), QString(), twipsRect(240, 840, 480, 480));
    line(this, QStringLiteral("Label1"), QStringLiteral("Interfaccia audio   Pedale -> Computer"),
         twipsRect(840, 840, 5000, 255));
    // With major 1, minor 2 and revision 3 this reads "Versione 1.2.3", because each arg() fills
    // the lowest remaining %n.
    line(this, QStringLiteral("lblVersion"),
         QStringLiteral("Versione %1.%2.%3")
             .arg(contents_.major)
             .arg(contents_.minor)
             .arg(contents_.revision),
         twipsRect(840, 1140, 5000, 255));
    // The two rules at 1500 and 2460 twips (100 and 164 pixels) enclose the credit, contact and
    // web lines.
    for (int y : {1500, 2460}) {
        auto* separator = new QFrame(this);
        separator->setFrameShape(QFrame::HLine);
        separator->setGeometry(twipsRect(120, y, 6200, 30));
    }
    line(this, QStringLiteral("lblDescription"), contents_.credit, twipsRect(240, 1620, 6000, 255));
    line(this, QStringLiteral("lblDisclaimer"), contents_.contact, twipsRect(240, 1920, 6000, 255));
    auto* web = new ClickableLabel(contents_.address, this);
    web->setObjectName(QStringLiteral("Label3"));
    web->setGeometry(twipsRect(240, 2160, 6000, 255));
    web->setCursor(Qt::WhatsThisCursor);
    // openAddress is checked when the line is clicked, so a Contents without it gives a line that
    // does nothing.
    connect(web, &ClickableLabel::clicked, this, [this] {
        if (contents_.openAddress) {
            contents_.openAddress();
        }
    });
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("cmdOK"));
    // Both buttons as wide as the longer caption needs; their right edge as designed.
    ok->setGeometry(twipsRect(4230, 2640, 2030, 375));
    ok->setDefault(true);  // Enter presses it; Esc closes the dialog the same way
    connect(ok, &QPushButton::clicked, this, &QDialog::close);
    auto* system = new QPushButton(QStringLiteral("Cosa c'è nel mio PC?"), this);
    system->setObjectName(QStringLiteral("cmdSysInfo"));
    system->setGeometry(twipsRect(4230, 3120, 2030, 375));
    // A push button inside a QDialog is auto-default, so without this it could take the default
    // role on focus and Enter would open the system window instead.
    system->setAutoDefault(false);
    connect(system, &QPushButton::clicked, this, [this] { showSystemInformation(); });
    // 6480 by 3660 twips is 432 by 244 pixels. A fixed size keeps the absolute positions above
    // valid.
    setFixedSize(twips(6480), twips(3660));
}

void InfoWindow::showSystemInformation() {
    // A missing callback is treated like one that returns no lines.
    const QStringList lines =
        contents_.systemInformation ? contents_.systemInformation() : QStringList();
    if (lines.isEmpty()) {
        if (contents_.tell) {
            contents_.tell(
                QStringLiteral("Le informazioni sul sistema non sono disponibili in questa fase"));
        }
        return;
    }
    // Qt::Window makes the child a top-level window. If the dialog closes first, it is destroyed
    // as the dialog's child; otherwise WA_DeleteOnClose frees it. Each click opens another window.
    auto* window = new QPlainTextEdit(this);
    window->setWindowFlags(Qt::Window);
    window->setObjectName(QStringLiteral("SystemInformation"));
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle(QStringLiteral("Informazioni sul sistema"));
    window->setReadOnly(true);
    window->setPlainText(lines.join(QLatin1Char('\n')));
    window->resize(560, 360);
    window->show();
}

}  // namespace vandrelo
