/*
 * Tests how the player's main window handles keys, grid moves and searching while a real player on
 * fake devices has a three-song archive open. SetUp writes settings with only some grid columns
 * shown, then builds the Player over them, attaches the window and loads. It copies the template
 * archive, inserts the songs, hands the file to the archive-opening path, shows the window and
 * focuses the grid. Each test then sends key events, moves the grid, uses the search dialog or
 * reads the grid's headers. It checks the song list's record set and the labels and buttons the
 * window shows.
 */
#include "archive/sqlite_db.h"
#include "player/shell/audio_window.h"
#include "settings/settings_codec.h"
#include "tests/player/player_fixture.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

#include <gtest/gtest.h>

namespace vandrelo {
namespace {

// The real main window over a player on fake devices, with an archive of a few songs open.
class MainWindowKeys : public testing::PlayerFixture {
protected:
    void SetUp() override {
        PlayerFixture::SetUp();
        SettingsRecord settings;
        // Indices 0, 1, 2 and 6 get -1 and every other index gets 0. The last test expects the
        // grid to show or hide its columns according to these flags.
        for (size_t i = 0; i < settings.columnShown.size(); ++i) {
            settings.columnShown.at(i) = ProgramValue::number(i < 3 || i == 6 ? -1 : 0);
        }
        // The codec's writeSettings encodes the record and the fixture's writeSettings takes the
        // result. This has to happen before the Player below is built over settingsFile and
        // loaded.
        writeSettings(vandrelo::writeSettings(settings));
        realPlayer = std::make_unique<Player>(devices, PlayerFolders{programFolder(), {}, {}, {}},
                                              settingsFile, window);
        window.attach(*realPlayer);
        // An ASSERT in SetUp stops the test here, so no test runs against a player that did not
        // start.
        ASSERT_EQ(realPlayer->load(), Player::Start::Ready);
        const QString archive = root.file(QStringLiteral("serata.vdr"));
        ASSERT_TRUE(QFile::copy(testing::templatePath(), archive));
        // QFile::copy keeps the source file's permissions, so owner read and write are set to let
        // SqliteDb insert rows into the copy.
        QFile::setPermissions(archive, QFile::ReadOwner | QFile::WriteOwner);
        {
            // The braces end db's lifetime before the archive is given to the player below.
            SqliteDb db(archive);
            // Only Caruso has Loop -1, so the loop filter in the first test leaves exactly one
            // record. Volare is the third row, so it sits at grid row 2.
            db.exec(QStringLiteral(
                "INSERT INTO Songs (Titoli, Autore, Loop, Groove1) VALUES ('Azzurro', 'A', 0, "
                "'azzurro.mp3'), ('Caruso', 'B', -1, 'CAR caruso.wav'), ('Volare', 'C', 0, "
                "'v.mp3')"));
        }
        realPlayer->archiveOpening().drop({archive});
        window.show();
        window.activateWindow();
        // Lets the show and activation events be handled before the grid takes the focus.
        QApplication::processEvents();
        grid()->setFocus();
    }

    QTableView* grid() { return window.findChild<QTableView*>(QStringLiteral("DBGrid1")); }
    // A key pressed while the grid has the focus, as the window receives it.
    bool press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
               const QString& text = {}) {
        // The event goes to whatever widget has the focus, falling back to the grid. The result
        // tells whether some receiver accepted the key.
        QKeyEvent event(QEvent::KeyPress, key, modifiers, text);
        QApplication::sendEvent(
            QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : grid(), &event);
        return event.isAccepted();
    }
    // The title field of the song list's current record, which grid moves and typed keys are
    // expected to change.
    QString current() {
        return realPlayer->songList()
            .data1()
            .recordSet()
            .field(QStringLiteral("Titoli"))
            .toString();
    }

    AudioWindow window;
    // Declared after window, so the player is destroyed before the window it was built with.
    std::unique_ptr<Player> realPlayer;
};

// F11 turns the loop view on and leaves only the one looped song. F9 shows everything again.
// Typing "v" then moves to Volare at row 2, and the grid and the Tit label follow it.
TEST_F(MainWindowKeys, TheWindowSeesKeysBeforeTheGrid) {
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Sorvanta - serata.vdr"));
    press(Qt::Key_F11);
    EXPECT_TRUE(window.findChild<QPushButton*>(QStringLiteral("VisLoop"))->isChecked());
    EXPECT_EQ(realPlayer->songList().data1().recordSet().count(), 1);
    press(Qt::Key_F9);
    EXPECT_TRUE(window.findChild<QPushButton*>(QStringLiteral("VisTutto"))->isChecked());
    press(Qt::Key_V, Qt::NoModifier, QStringLiteral("v"));
    EXPECT_EQ(current(), QStringLiteral("Volare"));
    EXPECT_EQ(grid()->currentIndex().row(), 2);
    EXPECT_EQ(window.findChild<QLabel*>(QStringLiteral("Tit"))->text(), QStringLiteral("Volare"));
}

TEST_F(MainWindowKeys, MovingInTheGridMovesTheList) {
    // Row 1 of the unfiltered list is Caruso; both the record set and the label must follow the
    // grid.
    grid()->setCurrentIndex(grid()->model()->index(1, 0));
    EXPECT_EQ(current(), QStringLiteral("Caruso"));
    EXPECT_EQ(window.findChild<QLabel*>(QStringLiteral("Tit"))->text(), QStringLiteral("Caruso"));
}

TEST_F(MainWindowKeys, SearchWindowFiltersTheList) {
    window.action(QStringLiteral("mnCerca"))->trigger();
    auto* search = window.findChild<QDialog*>(QStringLiteral("Cerca"));
    ASSERT_NE(search, nullptr);
    EXPECT_TRUE(search->isVisible());
    // "aru" appears only in Caruso, so the filtered list holds one record and the show-all button
    // is no longer checked.
    search->findChild<QLineEdit*>(QStringLiteral("txtCerca"))->setText(QStringLiteral("aru"));
    search->findChild<QPushButton*>(QStringLiteral("cmdCerca"))->click();
    EXPECT_FALSE(search->isVisible());
    EXPECT_EQ(realPlayer->songList().data1().recordSet().count(), 1);
    EXPECT_FALSE(window.findChild<QPushButton*>(QStringLiteral("VisTutto"))->isChecked());
}

TEST_F(MainWindowKeys, GridColumnsFollowTheFlagsAndHideTheStoresOwn) {
    auto* model = grid()->model();
    // Every column is checked: none may carry the store's Id or a field ending in Key. Titoli has
    // a fixed width of 170, and the flags written in SetUp decide whether Groove1, Sca1 and Autore
    // are shown.
    for (int column = 0; column < model->columnCount(); ++column) {
        const QString field = model->headerData(column, Qt::Horizontal).toString();
        EXPECT_NE(field, QStringLiteral("Id"));
        EXPECT_FALSE(field.endsWith(QStringLiteral("Key")));
        if (field == QStringLiteral("Titoli")) {
            EXPECT_EQ(grid()->columnWidth(column), 170);
        }
        if (field == QStringLiteral("Groove1") || field == QStringLiteral("Sca1")) {
            EXPECT_TRUE(grid()->isColumnHidden(column)) << field.toStdString();
        }
        if (field == QStringLiteral("Autore")) {
            EXPECT_FALSE(grid()->isColumnHidden(column));
        }
    }
}

}  // namespace
}  // namespace vandrelo
