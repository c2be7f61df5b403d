/*
 * Checks how stored Windows colour values become Qt colours and back. A plain value keeps red in
 * its lowest byte, so 0x0000FF draws as pure red, and converting the drawn colour back must give
 * the same number. A value marked as a system colour is instead looked up in the palette passed to
 * toQColor.
 */
#include "common/ui/color_resolver.h"

#include <QApplication>

#include <gtest/gtest.h>

namespace vandrelo {
namespace {

TEST(WindowsColours, PlainColoursKeepRedInTheLowByte) {
    const QPalette palette = QApplication::palette();
    struct Case {
        std::int32_t stored;
        QColor drawn;
    };
    const Case cases[] = {
        {12648447, QColor(0xFF, 0xFF, 0xC0)},  // the list's pale yellow
        {16377542, QColor(0xC6, 0xE6, 0xF9)},  // the strip's pale blue
        {0x0000FF, QColor(0xFF, 0, 0)},
        {0, QColor(0, 0, 0)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(toQColor(WinColor(c.stored), palette), c.drawn) << c.stored;
        EXPECT_EQ(fromQColor(c.drawn).value(), c.stored);
    }
}

TEST(WindowsColours, SystemColoursComeFromThePalette) {
    QPalette palette;
    palette.setColor(QPalette::Active, QPalette::WindowText, QColor(1, 2, 3));
    palette.setColor(QPalette::Active, QPalette::Base, QColor(4, 5, 6));
    palette.setColor(QPalette::Active, QPalette::Highlight, QColor(7, 8, 9));
    // -2147483641 is 0x80000007 as 32 bits; it must report as a system colour with index 7, equal
    // to what WinColor::system builds for menu text.
    const WinColor menuText(-2147483641);
    EXPECT_TRUE(menuText.isSystem());
    EXPECT_EQ(menuText.systemIndex(), 7);
    EXPECT_EQ(menuText, WinColor::system(system_color::kMenuText));
    EXPECT_EQ(toQColor(menuText, palette), QColor(1, 2, 3));
    EXPECT_EQ(toQColor(WinColor::system(system_color::kWindow), palette), QColor(4, 5, 6));
    EXPECT_EQ(toQColor(WinColor::system(13), palette), QColor(7, 8, 9));
}

}  // namespace
}  // namespace vandrelo
