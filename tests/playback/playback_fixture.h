/*
 * Test fixture that wires one main window's Playback engine and PedalConnection to fake devices,
 * virtual time and a real SQLite archive, copied into a temporary folder for each test.
 * RecordingDiagnostics, FakePlaybackView and QuietSongListView stand in for the windows and keep
 * what playback last showed in public fields, which the tests then read. SetUp must run before
 * addSong, because the archive path exists only after the template is copied. Songs added later
 * reach the list only after showList(), and tests usually call connectInterface() before
 * prepareRow(), since playback does nothing while disconnected.
 */
#pragma once

#include "archive/sqlite_db.h"
#include "player/core/playback_state.h"
#include "player/core/player_devices.h"
#include "player/core/player_timers.h"
#include "player/core/player_values.h"
#include "player/pedal/pedal_connection.h"
#include "player/playback/playback.h"
#include "player/playback/playback_view.h"
#include "player/songlist/song_list.h"
#include "settings/settings_record.h"
#include "tests/support/logic_fixture.h"
#include "tests/support/temp_folder.h"

#include <QFile>
#include <QMap>
#include <QStringList>

#include <optional>
#include <utility>

namespace vandrelo::testing {

// What playback wrote into the diagnostics window.
class RecordingDiagnostics : public DiagnosticsSink {
public:
    // Counts each clear and drops the lines gathered so far, so delayLines only holds what came
    // after the last clear.
    void clearDelayLog() override {
        ++clears;
        delayLines.clear();
    }
    void setSongLabel(DiagLabel label, const QString& text) override { labels[label] = text; }
    void setLoopTicked(bool ticked) override { loopTicked = ticked; }
    void appendDelayLine(const QString& line) override { delayLines << line; }
    void showPortStatus(int status) override { portStatus = status; }
    void showPlayers(bool play1On, bool play2On) override { players = {play1On, play2On}; }

    int clears = 0;
    QStringList delayLines;
    // These optionals stay empty until playback calls the matching setter, so a test can tell a
    // call with 0 or false apart from no call at all.
    std::optional<int> portStatus;
    std::optional<std::pair<bool, bool>> players;
    QMap<DiagLabel, QString> labels;
    std::optional<bool> loopTicked;
};

// Records what playback shows in the main window, starting from the window's first look.
class FakePlaybackView : public PlaybackView {
public:
    void setLedColor(Led led, Rgb color) override { leds[led] = color; }
    void setStopendTicked(bool ticked) override { stopendTicked = ticked; }
    void setStopendLook(const QString& caption, bool redBold) override {
        stopendCaption = caption;
        stopendRedBold = redBold;
    }
    void setStopendEnabled(bool enabled) override { stopendEnabled = enabled; }
    void setFadeOptionsEnabled(bool enabled) override { fadeOptionsEnabled = enabled; }
    void setFadeDurata(const QString& caption) override { fadeDurata = caption; }
    void showVol1(int value) override { vol1Shown = value; }
    void showHsVolumeMp3(int value) override { hsVolumeMp3Shown = value; }

    // QMap::value returns a default-constructed Rgb for a LED that is missing from the map.
    Rgb led(Led which) const { return leds.value(which); }

    // The starting values copy the window's first look, so a test that expects an untouched LED or
    // caption passes without any call from playback.
    QMap<Led, Rgb> leds{{Led::LedConnect, led_color::kRed},
                        {Led::LedPed1, led_color::kGrey},
                        {Led::LedPed2, led_color::kGrey},
                        {Led::LedIstrs, led_color::kLightGreen},
                        {Led::LedPreload, led_color::kRed}};
    bool stopendTicked = true;
    QString stopendCaption = QStringLiteral("Stop dopo ogni brano");
    bool stopendRedBold = false;
    bool stopendEnabled = true;
    bool fadeOptionsEnabled = false;
    QString fadeDurata;
    std::optional<int> vol1Shown;
    std::optional<int> hsVolumeMp3Shown;
    RecordingDiagnostics diag;
};

// The song list's view is not under test here.
class QuietSongListView : public SongListView {
public:
    void setViewEntries(const QStringList&) override {}
    void showViewEntry(int) override {}
    void setTappoVisible(bool) override {}
    void setSongCount(const QString&) override {}
    void applyColumns(Grid, const QList<ColumnLayout>&) override {}
    // Only focus requests are counted; every other call is dropped.
    void focusList() override { ++focusCount; }
    void setRowLabel(RowLabel, const QString&) override {}
    void showFilterSelection(FilterButton) override {}
    void showSearchWindow() override {}

    int focusCount = 0;
};

// The playback engine and the pedal connection of one main window, on fake devices and virtual
// time, over a real archive made from the template. Songs are added with addSong() and listed
// in title order with showList(); MP3 folders and the loop folder are in-memory.
class PlaybackFixture : public LogicFixture {
protected:
    // Loop files sit in a subfolder named by the file's first three letters, as the expected paths
    // show: anello.wav gives /audio/loop/ane/anello.wav.
    static inline const QString kLoopFolder = QStringLiteral("/audio/loop/");
    static QString mp3Folder(int index) { return QStringLiteral("/audio/genere%1/").arg(index); }

    void SetUp() override {
        archive = folder.file(QStringLiteral("sorvanta.vdr"));
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs against a
        // missing archive.
        ASSERT_TRUE(QFile::copy(QStringLiteral(VANDRELO_TEST_TEMPLATE), archive));
        // Owner read/write lets addSong insert rows into the copy, whatever permissions the copy
        // carried over.
        QFile::setPermissions(archive, QFile::ReadOwner | QFile::WriteOwner);
        // Both data sources open the same archive, but only the list gets a record source here;
        // the strip receives its source when a row is prepared.
        songList.data1().setDatabase(archive);
        songList.data2().setDatabase(archive);
        songList.data1().setRecordSource(QStringLiteral("ListaTitoli"));

        settings.loopFolder = ProgramValue::text(kLoopFolder);
        // Each MP3 folder setting gets its own path, so a folder-search test can place a file in
        // any one of them.
        for (int i = 0; i < kMp3FolderCount; ++i) {
            settings.mp3Folders.at(static_cast<size_t>(i)) = ProgramValue::text(mp3Folder(i));
        }
    }

    // A song in the archive; fields not given keep the table's defaults.
    void addSong(const QString& title, const QVariantMap& fields) {
        // The title always goes first as column Titoli, and the map keys follow in QVariantMap key
        // order. For example, addMp3Song("Brano", "brano.mp3", 96) builds INSERT INTO Songs
        // (Titoli,BPM,Groove1,Loop) VALUES (?,?,?,?) bound to Brano, 96, brano.mp3, 0.
        QStringList names{QStringLiteral("Titoli")};
        QVariantList values{title};
        for (auto it = fields.cbegin(); it != fields.cend(); ++it) {
            names << it.key();
            values << it.value();
        }
        // Column names are spliced into the SQL text, while each value is bound through its own
        // placeholder.
        SqliteDb db(archive);
        SqliteStatement insert = db.prepare(
            {QStringLiteral("INSERT INTO Songs (%1) VALUES (%2)")
                 .arg(names.join(QLatin1Char(',')),
                      QStringList(names.size(), QStringLiteral("?")).join(QLatin1Char(','))),
             values});
        insert.step();
    }
    void addMp3Song(const QString& title, const QString& file, const QVariant& bpm = 0) {
        // Loop 0 marks an MP3 song; addLoopSong writes -1 instead.
        addSong(title, {{QStringLiteral("Groove1"), file},
                        {QStringLiteral("Loop"), 0},
                        {QStringLiteral("BPM"), bpm}});
    }
    void addLoopSong(const QString& title, const QString& file, const QVariant& bpm = 0) {
        addSong(title, {{QStringLiteral("Groove1"), file},
                        {QStringLiteral("Loop"), -1},
                        {QStringLiteral("BPM"), bpm}});
    }

    void showList() { songList.aggiornaDBG(); }

    void connectInterface() {
        port.setStatus(port_status::kPresent);
        pedal.attiva();
        // A failed ASSERT returns only from this helper, so the calling test goes on; the check
        // confirms that attiva() saw the port as present.
        ASSERT_TRUE(state.hwConnected);
    }

    // Esc on row `row` of the list (title order).
    void prepareRow(int row) {
        // Moving the list's cursor is what chooses the song, because prepara() reads the current
        // row.
        songList.data1().recordSet().setPosition(row);
        playback.prepara();
    }

    // The cast is unchecked, so the timer must really be a FakeHiResTimer.
    static FakeHiResTimer& fake(const std::unique_ptr<HiResTimer>& timer) {
        return static_cast<FakeHiResTimer&>(*timer);
    }

    TempFolder folder;
    QString archive;
    SettingsRecord settings;
    PlayerValues values;
    PlaybackState state;
    // Members are built in declaration order, so each one here is constructed after every member
    // it receives; reordering them would pass an unbuilt object to a constructor.
    PlayerTimers playerTimers{timers};
    QuietSongListView listView;
    SongList songList{settings, values, files, listView};
    FakePlaybackView view;
    PlayerDevices devices{timers,       clock,        files,   dialogs, launcher, port,
                          mediaPlayer1, mediaPlayer2, volume1, loop,    clickTone, audioOutput};
    // Playback writes diagnostics into view.diag, so tests read both windows from one object.
    Playback playback{devices, playerTimers, state, values, settings, songList, view, view.diag};
    PedalConnection pedal{devices, playerTimers, state, settings, songList, playback, view};
};

}  // namespace vandrelo::testing
