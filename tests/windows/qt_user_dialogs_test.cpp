#include "components/ui/qt_user_dialogs.h"
#include "tests/support/qt_printers.h"

#include <gtest/gtest.h>

namespace vandrelo {
namespace {

TEST(QtUserDialogs, FilterPairsBecomeQtNameFilters) {
    EXPECT_EQ(qtNameFilters(QStringLiteral("Music Vandrelo (*.vdr) | *.vdr")),
              QStringLiteral("Music Vandrelo (*.vdr)"));
    EXPECT_EQ(qtNameFilters(QStringLiteral("Brani MP3|*.Mp3")),
              QStringLiteral("Brani MP3 (*.Mp3)"));
    EXPECT_EQ(qtNameFilters(QStringLiteral("Archivi|*.vdr;*.mdb|Tutti|*.*")),
              QStringLiteral("Archivi (*.vdr *.mdb);;Tutti (*.*)"));
    EXPECT_EQ(qtNameFilters(QString()), QString());
}

}  // namespace
}  // namespace vandrelo
