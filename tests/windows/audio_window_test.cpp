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
    EXPECT_FALSE(window.windowFlags() & Qt::WindowMaximizeButtonHint);

    const QMenuBar* bar = window.menuBar();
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
    for (int i = 0; i < 10; ++i) {
        expected << QStringLiteral("Filtrone(%1):Filtro").arg(i);
    }
    EXPECT_EQ(menuLayout(genres), expected);
    EXPECT_EQ(window.action(QStringLiteral("mnCerca"))->shortcut(), QKeySequence(Qt::Key_F6));
}

TEST(AudioWindow, ControlsStandWhereTheDesignPutsThem) {
    AudioWindow window;
    struct Case {
        const char* name;
        QRect pixels;  // twips / 15
    };
    const Case cases[] = {
        {"CmbScalette", QRect(8, 8, 117, 21)}, {"DBGrid1", QRect(4, 32, 341, 368)},
        {"DBGrid2", QRect(348, 32, 337, 81)},  {"Note", QRect(348, 116, 337, 85)},
        {"Frame4", QRect(4, 394, 342, 43)},    {"Frame5", QRect(4, 432, 342, 65)},
        {"Frame2", QRect(348, 200, 337, 173)}, {"Frame1", QRect(348, 368, 365, 129)},
        {"Vol1", QRect(684, 32, 32, 338)},
    };
    for (const Case& c : cases) {
        const auto* widget = window.findChild<QWidget*>(QString::fromLatin1(c.name));
        ASSERT_NE(widget, nullptr) << c.name;
        EXPECT_EQ(widget->geometry(), c.pixels) << c.name;
    }
    EXPECT_EQ(window.findChild<QLabel*>(QStringLiteral("Numsongs"))->text(),
              QStringLiteral("Songs: 0"));
    EXPECT_EQ(window.findChild<QLabel*>(QStringLiteral("Label2"))->text(),
              QStringLiteral("Master"));
}

}  // namespace
}  // namespace vandrelo
