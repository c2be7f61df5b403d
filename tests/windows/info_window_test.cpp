/*
 * Tests the about window built from a Contents value. The caption comes from the title and the
 * version line from major.minor.revision; for example, 3, 2 and 1 give "Versione 3.2.1". Escape
 * closes the window. The system-information button reports a message through the tell callback
 * when no systemInformation function is set; otherwise it shows the text in a panel of its own.
 */
#include "common/ui/info_window.h"
#include "tests/support/qt_printers.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace vandrelo {
namespace {

InfoWindow::Contents playerContents() {
    InfoWindow::Contents contents;
    contents.title = QStringLiteral("Vandrelo");
    contents.major = 3;
    contents.minor = 2;
    contents.revision = 1;
    return contents;
}

TEST(InfoWindowTest, CaptionVersionAndButtonsOfTheDesign) {
    auto* about = new InfoWindow(playerContents(), nullptr);
    EXPECT_EQ(about->windowTitle(), QStringLiteral("Informazioni su Vandrelo"));
    EXPECT_EQ(about->findChild<QLabel*>(QStringLiteral("lblVersion"))->text(),
              QStringLiteral("Versione 3.2.1"));
    EXPECT_EQ(about->findChild<QLabel*>(QStringLiteral("Label1"))->text(),
              QStringLiteral("Interfaccia audio   Pedale -> Computer"));
    EXPECT_TRUE(about->findChild<QPushButton*>(QStringLiteral("cmdOK"))->isDefault());
    EXPECT_EQ(about->findChild<QPushButton*>(QStringLiteral("cmdSysInfo"))->text(),
              QStringLiteral("Cosa c'è nel mio PC?"));
    delete about;
}

TEST(InfoWindowTest, EscapeClosesIt) {
    auto* about = new InfoWindow(playerContents(), nullptr);
    // With delete-on-close turned off, Escape only hides the window, and the object is left for
    // the test's own delete.
    about->setAttribute(Qt::WA_DeleteOnClose, false);
    about->show();
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(about, &escape);
    EXPECT_FALSE(about->isVisible());
    delete about;
}

TEST(InfoWindowTest, SystemInformationOrItsMessage) {
    QStringList told;
    InfoWindow::Contents contents = playerContents();
    contents.tell = [&told](const QString& text) { told << text; };
    InfoWindow without(contents, nullptr);
    without.findChild<QPushButton*>(QStringLiteral("cmdSysInfo"))->click();
    // When systemInformation is unset, the click reports exactly one fixed message through tell.
    EXPECT_EQ(told, QStringList{QStringLiteral(
                        "Le informazioni sul sistema non sono disponibili in questa fase")});
    contents.systemInformation = [] { return QStringList{QStringLiteral("Qt: 6")}; };
    InfoWindow with(contents, nullptr);
    with.findChild<QPushButton*>(QStringLiteral("cmdSysInfo"))->click();
    // Once a systemInformation function is given, the click reports nothing more; the size stays
    // at 1, and the panel exists instead.
    EXPECT_EQ(told.size(), 1);
    EXPECT_NE(with.findChild<QPlainTextEdit*>(QStringLiteral("SystemInformation")), nullptr);
}

}  // namespace
}  // namespace vandrelo
