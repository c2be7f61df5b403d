#include "editor/editing/frm_archivio.h"
#include "tests/support/qt_printers.h"
#include "tests/windows/menu_layout.h"

#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

namespace vandrelo {
namespace {

using testing::menuBarTitles;
using testing::menuLayout;
using testing::menuTitled;

TEST(FrmArchivio, CaptionAndMenusOfTheDesign) {
    FrmArchivio window;
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Brimolta"));
    EXPECT_TRUE(window.acceptDrops());
    const QMenuBar* bar = window.menuBar();
    EXPECT_EQ(menuBarTitles(bar), (QStringList{"Archivio", "Brani"}));
    EXPECT_EQ(menuLayout(menuTitled(bar, QStringLiteral("Archivio"))),
              (QStringList{"mnNuovo:Nuovo", "Apri:Apri", "Importax:Importa", "-", "Salva:Salva",
                           "SalvaNome:Salva con nome", "mncomprimi:Salva e Compatta", "-",
                           "mnsorvanta:Sorvanta", "-", "mnesci:Esci"}));
    EXPECT_EQ(menuLayout(menuTitled(bar, QStringLiteral("Brani"))),
              (QStringList{"Nuovo:Nuovo brano", "mnimporta:Importa da MP3", "elimina:Elimina brano",
                           "-", "scalette:Gestione scalette"}));
}

TEST(FrmArchivio, EditBoxesAndButtonsExist) {
    FrmArchivio window;
    for (const char* name : {"txtTitolo", "txtAutore", "txtPag", "txtCapot", "txtBpm", "txtGroove1",
                             "txtGroove2", "txtNote"}) {
        EXPECT_NE(window.findChild<QLineEdit*>(QString::fromLatin1(name)), nullptr) << name;
    }
    const struct {
        const char* name;
        const char* caption;
    } buttons[] = {{"Importa", "Importa da MP3"},
                   {"cmdConferma", "Inserisci dati modificati"},
                   {"CmdNew", "Nuovo Brano"},
                   {"CmdDel", "Elimina Brano"},
                   {"Esci", "Esci"}};
    for (const auto& b : buttons) {
        const auto* button = window.findChild<QPushButton*>(QString::fromLatin1(b.name));
        ASSERT_NE(button, nullptr) << b.name;
        EXPECT_EQ(button->text(), QString::fromUtf8(b.caption));
    }
}

}  // namespace
}  // namespace vandrelo
