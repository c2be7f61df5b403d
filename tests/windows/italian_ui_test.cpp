/*
 * Checks that installing the Italian translations makes QMessageBox's standard buttons show
 * Italian captions.
 */
#include "common/ui/italian_ui.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include <gtest/gtest.h>

namespace vandrelo {
namespace {

TEST(ItalianUi, StandardButtonsSpeakItalian) {
    ASSERT_TRUE(installItalianTranslations(*QCoreApplication::instance()));
    QMessageBox box;
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    // The '&' is removed before comparing because a translated caption may carry a mnemonic
    // marker.
    EXPECT_EQ(box.button(QMessageBox::Yes)->text().remove(QLatin1Char('&')), QStringLiteral("Sì"));
    EXPECT_EQ(box.button(QMessageBox::Cancel)->text().remove(QLatin1Char('&')),
              QStringLiteral("Annulla"));
}

}  // namespace
}  // namespace vandrelo
