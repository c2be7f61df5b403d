/*
 * Checks a bare AudioWindow, with no player attached, against its fixed design. It covers the
 * object name, title, drop acceptance and missing maximize button, then the menu-bar titles and
 * each menu's layout as menuLayout lists it. It also covers the ten entries of the genre submenu,
 * the search shortcut, and the pixel geometry and first texts of the main controls.
 */
#include "player/shell/audio_window.h"
#include "tests/support/qt_printers.h"
#include "tests/windows/menu_layout.h"

#include <QComboBox>
#include <QLabel>
#include <QSlider>
#include <QTableView>

#include <gtest/gtest.h>

namespace vandrelo {
namespace {

using testing::menuBarTitles;
using testing::menuLayout;
using testing::menuTitled;

TEST(AudioWindow, CaptionAndMenusOfTheDesign) {
    AudioWindow window;
    EXPECT_EQ(window.objectName(), QStringLiteral("Audio"));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Sorvanta"));
    EXPECT_TRUE(window.acceptDrops());
    // Without this hint the title bar offers no maximize button.
    EXPECT_FALSE(window.windowFlags() & Qt::WindowMaximizeButtonHint);

    const QMenuBar* bar = window.menuBar();
    // Each expected entry pairs an object name with a caption, "-" stands where a separator is
    // expected, and the bracketed entry names the Filtrivari submenu checked in the next test.
    EXPECT_EQ(menuBarTitles(bar),
              (QStringList{"Hardware", "Archivio", "Funzioni", "Filtri", "Help"}));
    EXPECT_EQ(
        menuLayout(menuTitled(bar, QStringLiteral("Hardware"))),
        (QStringList{"MenuCollegaHW:Collega", "MenuScollegaHW:Scollega", "-", "MenuEsci:Esci"}));
    EXPECT_EQ(menuLayout(menuTitled(bar, QStringLiteral("Archivio"))),
              (QStringList{"apri:Apri", "-", "brimolta:Brimolta", "-", "mnAggiorna:Aggiorna"}));
    EXPECT_EQ(menuLayout(menuTitled(bar, QStringLiteral("Funzioni"))),
              (QStringList{"MenuConf:Configurazioni", "MenuDiag:Diagnostica", "MenuVer:Verifiche",
                           "metromn:Metronomo"}));
    EXPECT_EQ(
        menuLayout(menuTitled(bar, QStringLiteral("Filtri"))),
        (QStringList{"Menututto:Mostra tutto", "mnCerca:Cerca", "-", "MenuLoop:Visualizza Loop",
                     "MenuMp3:Visualizza Mp3", "-", "[Filtrivari:Filtri]"}));
    EXPECT_EQ(menuLayout(menuTitled(bar, QStringLiteral("Help"))),
              (QStringList{"MenuHelp:Help", "MenuInfo:Informazioni"}));
}

TEST(AudioWindow, GenreSubmenuHoldsTenFilters) {
    AudioWindow window;
    const auto* genres = window.findChild<QMenu*>(QStringLiteral("Filtrivari"));
    ASSERT_NE(genres, nullptr);
    QStringList expected;
    // Ten entries, Filtrone(0) to Filtrone(9), all with the same caption.
    for (int i = 0; i < 10; ++i) {
        expected << QStringLiteral("Filtrone(%1):Filtro").arg(i);
    }
    EXPECT_EQ(menuLayout(genres), expected);
    // The search command from the Filtri menu is also reachable by F6.
    EXPECT_EQ(window.action(QStringLiteral("mnCerca"))->shortcut(), QKeySequence(Qt::Key_F6));
}

TEST(AudioWindow, ControlsStandWhereTheDesignPutsThem) {
    AudioWindow window;
    struct Case {
        const char* name;
        // At 15 twips per pixel, a design place of 120 twips is 8 pixels.
        QRect pixels;  // twips / 15
    };
    // The design's places; the right column 60 pixels wider, the view list 21, for the captions
    // in the fonts used on Linux; each frame ending where the next begins.
    const Case cases[] = {
        {"CmbScalette", QRect(8, 8, 138, 21)}, {"DBGrid1", QRect(4, 32, 341, 362)},
        {"DBGrid2", QRect(348, 32, 397, 81)},  {"Note", QRect(348, 116, 397, 84)},
        {"Frame4", QRect(4, 394, 342, 43)},    {"Frame5", QRect(4, 437, 342, 60)},
        {"Frame2", QRect(348, 200, 397, 168)}, {"Frame1", QRect(348, 368, 425, 129)},
        {"Vol1", QRect(745, 32, 32, 336)},
    };
    for (const Case& c : cases) {
        const auto* widget = window.findChild<QWidget*>(QString::fromLatin1(c.name));
        // The name is streamed into each failure so a missing or misplaced control is reported by
        // name; ASSERT stops before dereferencing a missing one.
        ASSERT_NE(widget, nullptr) << c.name;
        EXPECT_EQ(widget->geometry(), c.pixels) << c.name;
    }
    // With no archive open the song count label starts at zero.
    EXPECT_EQ(window.findChild<QLabel*>(QStringLiteral("Numsongs"))->text(),
              QStringLiteral("Songs: 0"));
    EXPECT_EQ(window.findChild<QLabel*>(QStringLiteral("Label2"))->text(),
              QStringLiteral("Master"));
}

}  // namespace
}  // namespace vandrelo
