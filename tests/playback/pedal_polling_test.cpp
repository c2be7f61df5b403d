#include "tests/playback/playback_fixture.h"

#include "player/core/program_title.h"
#include "player/pedal/pedal_polling.h"

namespace vandrelo::testing {
namespace {

constexpr int kPresent = port_status::kPresent;
constexpr int kPedal1 = port_status::kPedal1;
constexpr int kPedal2 = port_status::kPedal2;
constexpr int kLost = port_status::kInterfaceLost;

// The polling on the default intervals: a tick every 40 ms, a pause of 500 ms after every start
// or stop.
class PedalPollingTest : public PlaybackFixture {
protected:
    void SetUp() override {
        PlaybackFixture::SetUp();
        ASSERT_DOUBLE_EQ(playerTimers.hiResTimer1->interval(), 40.0);
        ASSERT_DOUBLE_EQ(playerTimers.tmrIstrs->interval(), 500.0);
    }

    void addMp3(const QString& title, const QString& file, double seconds,
                const QString& groove2 = {}) {
        QVariantMap fields{{QStringLiteral("Groove1"), file}, {QStringLiteral("Loop"), 0}};
        if (!groove2.isEmpty()) {
            fields.insert(QStringLiteral("Groove2"), groove2);
        }
        addSong(title, fields);
        files.addFile(mp3Folder(2) + file);
        mediaPlayer1.setDuration(mp3Folder(2) + file, seconds);
        mediaPlayer2.setDuration(mp3Folder(2) + file, seconds);
    }

    // Connected, the first reading taken, and the preload chain run out.
    void connectAndSettle() {
        connectInterface();
        time.advance(1000);
    }

    void press(int status, double holdMs = 40) {
        port.setStatus(status);
        time.advance(holdMs);
    }

    int stripRow() { return songList.data2().recordSet().position(); }

    PedalPolling polling{devices,  playerTimers, state, values, settings,
                         songList, playback,     pedal, view,   view.diag};
};

TEST_F(PedalPollingTest, FirstReadingAfterConnectingCountsAsAChange) {
    connectInterface();
    EXPECT_EQ(port.writes(), (QList<int>{8}));

    time.advance(40);

    EXPECT_EQ(state.lastPortStatus, kPresent);
    EXPECT_EQ(port.writes(), (QList<int>{8, 8}));
    EXPECT_FALSE(playerTimers.tmrIstrs->isEnabled());
}

TEST_F(PedalPollingTest, PressStartsReleaseAfterThePauseClearsTheLatchNextPressStops) {
    addMp3(QStringLiteral("Brano"), QStringLiteral("brano.mp3"), 200);
    showList();
    connectAndSettle();
    prepareRow(0);
    time.advance(1000);
    port.writes();
    const qsizetype writesBefore = port.writes().size();

    press(kPresent | kPedal1);  // held down
    EXPECT_TRUE(mediaPlayer1.isPlaying());
    EXPECT_TRUE(state.play1On);
    EXPECT_TRUE(state.pedal1Held);
    EXPECT_TRUE(playerTimers.tmrIstrs->isEnabled());
    EXPECT_EQ(view.led(Led::LedIstrs), led_color::kRed);
    EXPECT_EQ(view.led(Led::LedPed1), led_color::kRed);

    // Released while the pause runs: not seen yet.
    press(kPresent, 400);
    EXPECT_TRUE(state.pedal1Held);
    // The pause ends 500 ms after the start; the tick after it sees the release.
    time.advance(140);
    EXPECT_FALSE(playerTimers.tmrIstrs->isEnabled());
    EXPECT_EQ(view.led(Led::LedIstrs), led_color::kLightGreen);
    EXPECT_FALSE(state.pedal1Held);
    EXPECT_TRUE(mediaPlayer1.isPlaying());
    EXPECT_FALSE(playerTimers.tmrIstrs->isEnabled());  // a release starts no pause

    press(kPresent | kPedal1);
    EXPECT_FALSE(mediaPlayer1.isPlaying());
    EXPECT_FALSE(state.play1On);
    EXPECT_EQ(view.led(Led::LedPed1), led_color::kGrey);

    // Every LED byte reached the port in order: playing, the release's rewrite, stopped.
    EXPECT_EQ(port.writes().mid(writesBefore), (QList<int>{9, 9, 8}));
}

TEST_F(PedalPollingTest, PressAndReleaseWithinThePauseDoNothing) {
    addMp3(QStringLiteral("Brano"), QStringLiteral("brano.mp3"), 200);
    showList();
    connectAndSettle();
    prepareRow(0);
    time.advance(1000);
    playback.enter();  // started from the keyboard: the pause runs
    ASSERT_TRUE(state.play1On);
    const int plays = mediaPlayer1.playCount();

    press(kPresent | kPedal1, 120);
    press(kPresent, 120);
    time.advance(400);

    EXPECT_TRUE(state.play1On);
    EXPECT_TRUE(mediaPlayer1.isPlaying());
    EXPECT_EQ(mediaPlayer1.playCount(), plays);
    EXPECT_EQ(state.lastPortStatus, kPresent);
}

TEST_F(PedalPollingTest, AChangeDuringThePauseIsSeenAfterIt) {
    addMp3(QStringLiteral("Brano"), QStringLiteral("brano.mp3"), 200);
    showList();
    connectAndSettle();
    prepareRow(0);
    time.advance(1000);

    playback.enter();  // started from the keyboard, with the pedal up
    ASSERT_TRUE(state.play1On);
    press(kPresent | kPedal1, 200);  // pressed within the pause and held
    EXPECT_TRUE(state.play1On);

    time.advance(340);  // the pause is over: the byte differs from the one accepted before it
    EXPECT_FALSE(state.play1On);
    EXPECT_FALSE(mediaPlayer1.isPlaying());
}

struct PedalCase {
    const char* name;
    bool withGroove2;
    int status;
    bool wantPlaying;
    int wantRiproduci;  // each call starts a pause and flips the one-player state
};

class PedalTable : public PedalPollingTest, public ::testing::WithParamInterface<PedalCase> {};

TEST_P(PedalTable, PedalsCallRiproduci) {
    const PedalCase& c = GetParam();
    addMp3(QStringLiteral("Brano"), QStringLiteral("brano.mp3"), 200,
           c.withGroove2 ? QStringLiteral("click.wav") : QString());
    showList();
    connectAndSettle();
    prepareRow(0);
    time.advance(1000);
    state.pedal2Held = true;

    press(c.status);

    EXPECT_EQ(mediaPlayer1.isPlaying(), c.wantPlaying);
    EXPECT_EQ(mediaPlayer1.playCount(), c.wantRiproduci > 0 ? 1 : 0);
    EXPECT_EQ(playerTimers.tmrIstrs->isEnabled(), c.wantRiproduci > 0);
    // Pedal 2 up, or pedal 2 of a song without a second groove, only clears its latch.
    if ((c.status & kPedal2) == 0 || !c.withGroove2) {
        EXPECT_FALSE(state.pedal2Held);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Pedals, PedalTable,
    ::testing::Values(
        PedalCase{"Pedal1", false, kPresent | kPedal1, true, 1},
        PedalCase{"Pedal2WithoutGroove2", false, kPresent | kPedal2, false, 0},
        PedalCase{"Pedal2WithGroove2", true, kPresent | kPedal2, true, 1},
        // Two calls: the second one stops what the first one started.
        PedalCase{"BothPedalsWithGroove2", true, kPresent | kPedal1 | kPedal2, false, 2},
        PedalCase{"BothPedalsWithoutGroove2", false, kPresent | kPedal1 | kPedal2, true, 1},
        PedalCase{"StatusWithoutPedals", true, kPresent | 16 | 32, false, 0}),
    [](const ::testing::TestParamInfo<PedalCase>& info) { return info.param.name; });

TEST_F(PedalPollingTest, PedalWithoutAPreparedSongOnlyClearsTheLatch) {
    connectAndSettle();
    state.pedal1Held = true;

    press(kPresent | kPedal1);

    EXPECT_FALSE(state.pedal1Held);
    EXPECT_FALSE(state.play1On);
    EXPECT_FALSE(playerTimers.tmrIstrs->isEnabled());
    EXPECT_EQ(mediaPlayer1.playCount(), 0);
}

TEST_F(PedalPollingTest, UnpluggedMidSongDropsTheConnectionAndSaysSo) {
    addMp3(QStringLiteral("Brano"), QStringLiteral("brano.mp3"), 200);
    showList();
    connectAndSettle();
    prepareRow(0);
    time.advance(1000);
    press(kPresent | kPedal1);
    time.advance(1000);
    ASSERT_TRUE(mediaPlayer1.isPlaying());
    const qsizetype writesBefore = port.writes().size();

    press(kLost);

    EXPECT_FALSE(mediaPlayer1.isPlaying());
    EXPECT_FALSE(state.hwConnected);
    EXPECT_FALSE(port.isOpen());
    EXPECT_FALSE(playerTimers.hiResTimer1->isEnabled());
    EXPECT_FALSE(playerTimers.tmrBpmOn->isEnabled());
    EXPECT_EQ(state.portOutByte, 0);
    EXPECT_FALSE(state.play1On || state.pedal1Held || state.play2On || state.pedal2Held);
    EXPECT_EQ(view.led(Led::LedConnect), led_color::kRed);
    EXPECT_EQ(view.led(Led::LedPed1), led_color::kGrey);
    EXPECT_EQ(view.led(Led::LedPed2), led_color::kGrey);
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_EQ(dialogs.messages().front().text,
              QStringLiteral("Attenzione!!! L'interfaccia hardware si è scollegata!"));
    EXPECT_EQ(dialogs.messages().front().buttons, MessageButtons::Ok);
    // All off before the close, then the tick's own write to the port just closed.
    EXPECT_EQ(port.writes().mid(writesBefore), (QList<int>{0, 0}));

    // The polling has stopped: nothing more is read.
    const int reads = port.statusReads();
    time.advance(1000);
    EXPECT_EQ(port.statusReads(), reads);
}

TEST_F(PedalPollingTest, LossWhilePedalIsPressedStillDropsTheConnection) {
    addMp3(QStringLiteral("Brano"), QStringLiteral("brano.mp3"), 200);
    showList();
    connectAndSettle();
    prepareRow(0);
    time.advance(1000);

    press(kLost | kPedal1);

    EXPECT_FALSE(state.hwConnected);
    EXPECT_FALSE(mediaPlayer1.isPlaying());  // started by the pedal, stopped by the loss
    EXPECT_EQ(dialogs.messages().size(), 1);
}

TEST_F(PedalPollingTest, PollingWhileDisconnectedTakesNoChangeAndDetectsNoEnd) {
    addMp3(QStringLiteral("Brano"), QStringLiteral("brano.mp3"), 200);
    showList();
    // After the closing question was answered No, the polling runs whatever the connection.
    const int stripBefore = stripRow();
    port.open(QStringLiteral("LPT1:"), {});  // the port answers, but nobody connected
    playerTimers.hiResTimer1->setEnabled(true);
    state.groove1File = QStringLiteral("brano.mp3");
    state.play1On = true;
    values.stopend = false;

    press(kPresent | kPedal1, 400);

    EXPECT_EQ(state.lastPortStatus, 0);
    EXPECT_EQ(mediaPlayer1.playCount(), 0);
    EXPECT_TRUE(port.writes().isEmpty());
    EXPECT_DOUBLE_EQ(state.lastPlayPosition, 1.0);  // a player at its start never counts as ended
    EXPECT_EQ(stripRow(), stripBefore);
}

class PlayListTest : public PedalPollingTest {
protected:
    void SetUp() override {
        PedalPollingTest::SetUp();
        addMp3(QStringLiteral("A primo"), QStringLiteral("a.mp3"), 10);
        addMp3(QStringLiteral("B secondo"), QStringLiteral("b.mp3"), 20);
        addMp3(QStringLiteral("C terzo"), QStringLiteral("c.mp3"), 30);
        showList();
        connectAndSettle();
        playback.stopendClick(false);
        ASSERT_FALSE(values.stopend);
    }

    void startRow(int row) {
        prepareRow(row);
        time.advance(1000);
        press(kPresent | kPedal1);
        press(kPresent, 600);
        ASSERT_TRUE(state.play1On);
    }
};

TEST_F(PlayListTest, RunsThroughTheListAndStopsAfterTheLastRow) {
    startRow(0);
    const int listRow = songList.data1().recordSet().position();

    time.advance(10'000);  // a.mp3 ends; b.mp3 follows on the same player
    EXPECT_EQ(stripRow(), 1);
    EXPECT_EQ(mediaPlayer1.fileName(), mp3Folder(2) + QStringLiteral("b.mp3"));
    EXPECT_TRUE(mediaPlayer1.isPlaying());
    EXPECT_EQ(state.groove1File, QStringLiteral("b.mp3"));
    EXPECT_TRUE(state.play1On);

    time.advance(20'000);
    EXPECT_EQ(stripRow(), 2);
    EXPECT_EQ(mediaPlayer1.fileName(), mp3Folder(2) + QStringLiteral("c.mp3"));

    const int clears = view.diag.clears;
    time.advance(30'100);  // the last song ends: the state returns to not playing
    EXPECT_EQ(stripRow(), 2);
    EXPECT_FALSE(state.play1On);
    EXPECT_FALSE(state.pedal1Held);
    EXPECT_EQ(state.portOutByte, 8);
    EXPECT_EQ(port.lastWrite(), 9);  // the polling writes the byte only at a pedal change
    EXPECT_EQ(view.led(Led::LedPed1), led_color::kGrey);
    EXPECT_EQ(view.diag.clears, clears + 1);
    EXPECT_EQ(songList.data1().recordSet().position(), listRow);
    EXPECT_EQ(mediaPlayer1.playCount(), 3);

    time.advance(10'000);  // nothing more happens
    EXPECT_EQ(mediaPlayer1.playCount(), 3);
    EXPECT_EQ(stripRow(), 2);
}

TEST_F(PlayListTest, StopAfterEachSongLeavesThePlayerStoppedAndTheNextPressStops) {
    playback.stopendClick(true);
    startRow(0);

    time.advance(11'000);
    EXPECT_EQ(stripRow(), 0);
    EXPECT_FALSE(mediaPlayer1.isPlaying());
    EXPECT_TRUE(state.play1On);  // the song ended by itself

    press(kPresent | kPedal1);
    EXPECT_FALSE(state.play1On);
    EXPECT_EQ(mediaPlayer1.playCount(), 1);
}

TEST_F(PlayListTest, NextRowWithoutAnMp3StopsAsAtTheEndOfTheList) {
    // A song whose file is in no folder, between "A" and "C".
    addSong(QStringLiteral("B mancante"),
            {{QStringLiteral("Groove1"), QStringLiteral("via.mp3")}, {QStringLiteral("Loop"), 0}});
    showList();
    startRow(0);
    // The list now reads A, B mancante, B secondo, C.

    time.advance(10'100);

    EXPECT_EQ(stripRow(), 0);
    EXPECT_FALSE(state.play1On);
    EXPECT_EQ(state.groove1File, QStringLiteral("a.mp3"));
    EXPECT_EQ(mediaPlayer1.playCount(), 1);
    EXPECT_EQ(state.portOutByte, 8);
    EXPECT_TRUE(dialogs.messages().isEmpty());
}

TEST_F(PlayListTest, TwoPlayerModeWatchesTheFirstPlayerOnly) {
    playback.numPlayerClick(true);
    startRow(0);  // a.mp3 plays on MediaPlayer2
    ASSERT_TRUE(mediaPlayer2.isPlaying());

    time.advance(11'000);  // it ends: MediaPlayer1 stands at its start, so nothing follows
    EXPECT_EQ(stripRow(), 0);
    EXPECT_TRUE(state.play1On);

    startRow(1);  // b.mp3 on MediaPlayer1
    ASSERT_TRUE(mediaPlayer1.isPlaying());
    time.advance(20'100);
    EXPECT_EQ(stripRow(), 2);
    EXPECT_EQ(mediaPlayer1.fileName(), mp3Folder(2) + QStringLiteral("c.mp3"));
    EXPECT_TRUE(mediaPlayer1.isPlaying());
}

TEST_F(PedalPollingTest, DiagnosticsLogsEachChangeAndAStopLeavesOneEntry) {
    addMp3(QStringLiteral("Brano"), QStringLiteral("brano.mp3"), 200);
    showList();
    connectAndSettle();
    prepareRow(0);
    time.advance(1000);
    values.diagOpen = true;

    press(kPresent | kPedal1);  // the start sets LastEventTime itself
    EXPECT_EQ(view.diag.delayLines, QStringList{QStringLiteral("Fine routine =  0")});
    EXPECT_EQ(view.diag.portStatus, std::optional<int>(kPresent | kPedal1));
    EXPECT_EQ(view.diag.players, (std::optional<std::pair<bool, bool>>({true, false})));

    clock.setTimeOfDay(1000.0);  // a time of day whose steps single precision can tell apart
    state.lastEventTime = clock.secondsSinceMidnight();
    press(kPresent, 520);  // the release, seen at the first tick after the pause
    ASSERT_EQ(view.diag.delayLines.size(), 2);
    EXPECT_TRUE(view.diag.delayLines.at(1).startsWith(QStringLiteral("Fine routine =  52")))
        << view.diag.delayLines.at(1).toStdString();

    press(kPresent | kPedal1);  // the stop clears the log before its line
    ASSERT_EQ(view.diag.delayLines.size(), 1);
    EXPECT_TRUE(view.diag.delayLines.front().startsWith(QStringLiteral("Fine routine = ")));
    EXPECT_EQ(view.diag.players, (std::optional<std::pair<bool, bool>>({false, false})));
}

TEST_F(PedalPollingTest, ClosedDiagnosticsGetNoLines) {
    addMp3(QStringLiteral("Brano"), QStringLiteral("brano.mp3"), 200);
    showList();
    connectAndSettle();
    prepareRow(0);
    time.advance(1000);

    press(kPresent | kPedal1);

    EXPECT_TRUE(view.diag.delayLines.isEmpty());
    EXPECT_FALSE(view.diag.portStatus.has_value());
}

}  // namespace
}  // namespace vandrelo::testing
