#include "archive/sqlite_db.h"
#include "player/shell/audio_window.h"
#include "player/shell/window_place.h"
#include "settings/settings_codec.h"
#include "settings/side_file.h"
#include "tests/player/player_fixture.h"
#include "tests/windows/caption_fit.h"

// Mouse events through the window system, as a real drag: the window reads the buttons held.
#define QTEST_QPA_MOUSE_HANDLING
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

inline void PrintTo(const QRect& rect, std::ostream* out) {
    *out << rect.x() << ',' << rect.y() << ' ' << rect.width() << 'x' << rect.height();
}

namespace vandrelo {
namespace {

// The real main window over a player on fake devices and virtual time; the settings, and the
// station file beside them, in a temporary folder.
class MainWindowSize : public testing::PlayerFixture {
protected:
    void SetUp() override {
        PlayerFixture::SetUp();
        SettingsRecord settings;
        for (ProgramValue& shown : settings.columnShown) {
            shown = ProgramValue::number(-1);
        }
        writeSettings(vandrelo::writeSettings(settings));
        {
            SqliteDb db(QDir(programFolder()).filePath(QStringLiteral("vuoto.vdr")));
            db.exec(QStringLiteral(
                "INSERT INTO Songs (Titoli, Autore, Loop, Groove1, Capotasto, Pagina, Note) "
                "VALUES ('Azzurro', 'Paolo Conte', 0, 'azzurro.mp3', '2', 12, 'Attacco lento'), "
                "('Caruso', 'Lucio Dalla', 0, 'caruso.mp3', '', 40, '')"));
        }
        start(window, realPlayer);
    }

    void start(AudioWindow& which, std::unique_ptr<Player>& player) {
        player = std::make_unique<Player>(devices, PlayerFolders{programFolder(), {}, {}, {}},
                                          settingsFile, which);
        which.attach(*player);
        ASSERT_EQ(player->load(), Player::Start::Ready);
    }
    QWidget* control(const char* name) {
        auto* widget = window.findChild<QWidget*>(QString::fromLatin1(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    QString remembered() const { return stationFile(configFolder()).value(station_key::kWindow); }

    AudioWindow window;
    std::unique_ptr<Player> realPlayer;
};

TEST_F(MainWindowSize, TheDesignSizeIsTheSmallest) {
    window.show();
    QApplication::processEvents();
    const QSize design = window.size();
    EXPECT_EQ(window.minimumSize(), design);
    EXPECT_EQ(window.centralWidget()->size(), QSize(785, 498));
    window.resize(400, 300);
    QApplication::processEvents();
    EXPECT_EQ(window.size(), design);
}

TEST_F(MainWindowSize, TheListsAndTheNotesGrowWithTheWindow) {
    realPlayer->playback().hwConnected = true;  // songs are prepared for the pedal
    realPlayer->playbackControl().prepara();    // the strip and the notes show a song
    window.show();
    QApplication::processEvents();
    const char* const names[] = {"DBGrid1", "DBGrid2", "Note",   "Frame4",      "Frame5", "Frame2",
                                 "Frame1",  "Vol1",    "Label2", "CmbScalette", "Titolo"};
    QMap<QString, QRect> design;
    for (const char* name : names) {
        design.insert(QString::fromLatin1(name), control(name)->geometry());
    }
    const QSize larger = window.size() + QSize(400, 300);
    window.resize(larger);
    QApplication::processEvents();
    ASSERT_EQ(window.size(), larger);

    struct Case {
        const char* name;
        QPoint moved;
        QSize grown;
    };
    const Case cases[] = {
        {"DBGrid1", {0, 0}, {200, 300}},  // the list, both ways
        {"DBGrid2", {200, 0}, {200, 0}},  // the strip, in width
        {"Note", {200, 0}, {200, 300}},   // the notes, both ways
        {"Frame4", {0, 300}, {0, 0}},     // under the list
        {"Frame5", {0, 300}, {0, 0}},
        {"Frame2", {200, 300}, {0, 0}},  // the right column, at the bottom
        {"Frame1", {200, 300}, {0, 0}},
        {"Vol1", {400, 0}, {0, 300}},  // the master volume at the right edge, longer
        {"Label2", {400, 0}, {0, 0}},
        {"CmbScalette", {0, 0}, {0, 0}},  // the top left stays
        {"Titolo", {200, 0}, {0, 0}},     // over the middle
    };
    for (const Case& c : cases) {
        const QRect before = design.value(QString::fromLatin1(c.name));
        const QRect after = control(c.name)->geometry();
        EXPECT_EQ(after.topLeft() - before.topLeft(), c.moved) << c.name;
        EXPECT_EQ(after.size() - before.size(), c.grown) << c.name;
    }
    // The controls beyond the visible width by design stay out of sight.
    const int width = window.centralWidget()->width();
    for (const char* hidden : {"Esci", "DiagnosticaButt", "Vol2", "Test"}) {
        EXPECT_GE(control(hidden)->x(), width) << hidden;
    }
    EXPECT_EQ(window.findChild<QLabel*>(QStringLiteral("Note"))->text(),
              QStringLiteral("Attacco lento"));
    EXPECT_EQ(testing::cutOffCaptions(&window), QStringList());
}

TEST_F(MainWindowSize, AtStartTheListHasTheColumnsOfTheSettings) {
    // The view switch lays the columns out, then the list is read again: the layout stays.
    auto* list = window.findChild<QTableView*>(QStringLiteral("DBGrid1"));
    ASSERT_EQ(list->model()->rowCount(), 2);
    for (int column = 0; column < list->model()->columnCount(); ++column) {
        const QString field = list->model()->headerData(column, Qt::Horizontal).toString();
        if (field == QStringLiteral("Titoli")) {
            EXPECT_EQ(list->columnWidth(column), 170);
        }
        if (field.startsWith(QStringLiteral("Sca")) || field == QStringLiteral("Temp")) {
            EXPECT_TRUE(list->isColumnHidden(column)) << field.toStdString();
        }
    }
}

TEST_F(MainWindowSize, HeadingsFitTheirColumnsAndTheSettingsKeepTheirWidths) {
    realPlayer->playback().hwConnected = true;  // songs are prepared for the pedal
    realPlayer->playbackControl().prepara();
    window.show();
    QApplication::processEvents();
    for (const char* name : {"DBGrid1", "DBGrid2"}) {
        auto* grid = window.findChild<QTableView*>(QString::fromLatin1(name));
        int capo = -1;
        for (int column = 0; column < grid->model()->columnCount(); ++column) {
            if (grid->model()->headerData(column, Qt::Horizontal).toString() ==
                QStringLiteral("Capotasto")) {
                capo = column;
            }
        }
        ASSERT_GE(capo, 0) << name;
        EXPECT_FALSE(grid->isColumnHidden(capo)) << name;
        EXPECT_GT(grid->columnWidth(capo), 41) << name << ": wider than the settings, to fit";
    }
    // The settings still hold their own widths, as they will be saved.
    EXPECT_EQ(realPlayer->settings().columnWidth.at(2), 41);
}

TEST_F(MainWindowSize, ADraggedColumnIsSavedTheOthersKeepTheSettingsWidths) {
    window.show();
    QApplication::processEvents();
    auto* list = window.findChild<QTableView*>(QStringLiteral("DBGrid1"));
    int titles = -1;
    for (int column = 0; column < list->model()->columnCount(); ++column) {
        if (list->model()->headerData(column, Qt::Horizontal).toString() ==
            QStringLiteral("Titoli")) {
            titles = column;
        }
    }
    ASSERT_GE(titles, 0);
    QHeaderView* header = list->horizontalHeader();
    const int border = header->sectionViewportPosition(titles) + header->sectionSize(titles) - 1;
    const int y = header->height() / 2;
    QTest::mousePress(header->viewport(), Qt::LeftButton, {}, QPoint(border, y));
    QTest::mouseMove(header->viewport(), QPoint(border + 15, y));
    QTest::mouseMove(header->viewport(), QPoint(border + 30, y));
    QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, QPoint(border + 30, y));
    EXPECT_EQ(list->columnWidth(titles), 200);
    EXPECT_EQ(realPlayer->settings().columnWidth.at(0), 200);
    // Capotasto is shown wider for its heading; the settings keep what they had.
    EXPECT_EQ(realPlayer->settings().columnWidth.at(2), 41);
    EXPECT_EQ(realPlayer->settings().columnWidth.at(1), 55);
}

TEST_F(MainWindowSize, ThePlaceIsRememberedBesideTheSettingsAndRestored) {
    window.show();
    QApplication::processEvents();
    // Within the screen of the test platform, so that it comes back as it was.
    const QRect place(5, 6, 795, 580);
    window.move(place.topLeft());
    window.resize(place.size());
    QApplication::processEvents();
    EXPECT_EQ(remembered(), QString()) << "written once the window rests";
    time.advance(WindowPlace::kWriteDelayMs);
    EXPECT_EQ(remembered(), QStringLiteral("5,6,795,580"));
    const QByteArray settingsBefore = testing::TempFolder::read(settingsFile.path());

    // The next show: the window comes back where it was, before it is shown.
    AudioWindow next;
    std::unique_ptr<Player> nextPlayer;
    start(next, nextPlayer);
    EXPECT_FALSE(next.isVisible());
    EXPECT_EQ(QRect(next.pos(), next.size()), place);
    next.show();
    QApplication::processEvents();
    EXPECT_EQ(next.centralWidget()->size(), place.size() - QSize(0, next.menuBar()->height()));
    // The settings file is not where the place is kept.
    EXPECT_EQ(testing::TempFolder::read(settingsFile.path()), settingsBefore);
}

TEST_F(MainWindowSize, ClosingWritesThePlaceAtOnce) {
    window.show();
    QApplication::processEvents();
    window.resize(window.size() + QSize(10, 20));
    QApplication::processEvents();
    dialogs.answerNext(MessageAnswer::Yes);
    window.close();
    EXPECT_EQ(remembered(), WindowPlace::format(QRect(window.pos(), window.size())));
}

}  // namespace
}  // namespace vandrelo
