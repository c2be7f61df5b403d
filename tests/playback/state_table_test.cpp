/*
 * Runs the playback engine through a table of one-player state changes, then checks what else a
 * press of Riproduci does with one and with two players. stateRows builds four hand-written
 * Riproduci rows, then one row for each of seven other events from each pairing of Play1On and
 * Pedal1Held. For each row, givenState forces that starting state, run fires the event, and the
 * test compares both flags, the stored port byte and whether the second track was cleared. The
 * plain fixtures each prepare one listed song, so every press has something to play.
 */
#include "tests/playback/playback_fixture.h"

#include <vector>

namespace vandrelo::testing {
namespace {

// Every step that changes the one-player state (Play1On, Pedal1Held), as the engine and the
// connection make it. The rows marked "any" are checked from each of the four states.
enum class Event {
    Riproduci,
    EnterWithoutSong,
    Prepara,
    Space,
    Disattiva,
    // The three Attiva events start disconnected: startsConnected keeps them out of the connection
    // made in givenState, and run sets a different port condition for each before attiva.
    AttivaInterfaceAbsent,
    AttivaOpenFails,
    AttivaPresent,
};

// One expected change: starting flags, the event, then the wanted flags and byte. name becomes the
// gtest parameter name, so it must be unique and hold only letters, digits and underscores.
struct StateRow {
    std::string name;
    bool play1On;
    bool pedal1Held;
    Event event;
    bool wantPlay1On;
    bool wantPedal1Held;
    int wantPortOutByte;     // from 8 (connected) or 0, plus 1 while playing
    bool clearsSecondTrack;  // Play2On and Pedal2Held
};

// False only for the three Attiva events. It decides whether givenState connects and prepares, and
// whether the starting byte carries the connected value 8.
bool startsConnected(Event event) {
    return event != Event::AttivaInterfaceAbsent && event != Event::AttivaOpenFails &&
           event != Event::AttivaPresent;
}

std::vector<StateRow> stateRows() {
    // The Riproduci rows: from idle it starts and latches, giving 8+1=9. While playing it stops
    // and clears the latch, held or not. With the latch held while idle it refuses to start and
    // keeps the latch, so the byte stays 8.
    std::vector<StateRow> rows{
        {"StartFromIdle", false, false, Event::Riproduci, true, true, 9, false},
        {"StopWhilePlayingAndHeld", true, true, Event::Riproduci, false, false, 8, false},
        {"StopWhilePlayingReleased", true, false, Event::Riproduci, false, false, 8, false},
        {"LatchRefusesStart", false, true, Event::Riproduci, false, true, 8, false},
    };
    struct AnyRow {
        const char* name;
        Event event;
    };
    // Checked from all four starting states: seven events times four pairings give 28 generated
    // rows after the four above.
    const AnyRow anyRows[] = {
        {"EnterWithoutSong", Event::EnterWithoutSong},
        {"Prepara", Event::Prepara},
        {"Space", Event::Space},
        {"Disattiva", Event::Disattiva},
        {"InterfaceAbsent", Event::AttivaInterfaceAbsent},
        {"OpenFails", Event::AttivaOpenFails},
        {"Connected", Event::AttivaPresent},
    };
    for (const AnyRow& any : anyRows) {
        for (const bool play1On : {false, true}) {
            for (const bool held : {false, true}) {
                // The defaults describe a full reset: both flags false, byte 8 (connected, not
                // playing), second track cleared. The switch below overrides only what an event
                // keeps, so Prepara and Space rows keep the defaults as they are.
                StateRow row{any.name + std::string(play1On ? "_Playing" : "_Idle") +
                                 (held ? "_Held" : "_Released"),
                             play1On,
                             held,
                             any.event,
                             false,
                             false,
                             8,
                             true};
                const int playingBit = play1On ? 1 : 0;
                switch (any.event) {
                    // Enter with no song keeps Play1On and the second track and clears only the
                    // latch. From Playing_Held the byte stays 8+1=9.
                    case Event::EnterWithoutSong:
                        row.wantPlay1On = play1On;
                        row.wantPortOutByte = 8 + playingBit;
                        row.clearsSecondTrack = false;
                        break;
                    case Event::Prepara:
                    case Event::Space:
                        break;
                    // Disconnecting, or an attiva that finds no interface, resets like Space, but
                    // the byte drops to 0 because the connected value is gone.
                    case Event::Disattiva:
                    case Event::AttivaInterfaceAbsent:
                        row.wantPortOutByte = 0;
                        break;
                    // A failed open changes nothing: the flags and the second track stay, and the
                    // byte stays as givenState left it without the connected value, so 0 or 1.
                    case Event::AttivaOpenFails:
                        row.wantPlay1On = play1On;
                        row.wantPedal1Held = held;
                        row.wantPortOutByte = playingBit;
                        row.clearsSecondTrack = false;
                        break;
                    // A working connection keeps both flags but rewrites the byte to 8 alone.
                    // Playing_Held ends with Play1On true and byte 8.
                    case Event::AttivaPresent:
                        row.wantPlay1On = play1On;
                        row.wantPedal1Held = held;
                        row.clearsSecondTrack = false;
                        break;
                    // Riproduci never appears in anyRows; the case only makes the switch cover
                    // every enumerator.
                    case Event::Riproduci:
                        break;
                }
                rows.push_back(row);
            }
        }
    }
    return rows;
}

class PlaybackStateTable : public PlaybackFixture, public ::testing::WithParamInterface<StateRow> {
protected:
    // One song whose file exists in mp3 folder 0 is listed and shown, so prepara, enter and
    // riproduci find something to load.
    void SetUp() override {
        PlaybackFixture::SetUp();
        files.addFile(mp3Folder(0) + QStringLiteral("brano.mp3"));
        addMp3Song(QStringLiteral("Brano"), QStringLiteral("brano.mp3"));
        showList();
    }

    // Connecting and preparing come before the flags are forced, so the preparation's own writes
    // to the state cannot overwrite them. log.clear hides the setup, leaving only the event's
    // effects.
    void givenState(const StateRow& row) {
        if (startsConnected(row.event)) {
            connectInterface();
            playback.prepara();
        }
        // groove1File is cleared after prepara, which would otherwise load it again; enter then
        // finds no song.
        if (row.event == Event::EnterWithoutSong) {
            state.groove1File.clear();
        }
        time.advance(2000);  // the preload chain and the debounce of the preparation are over
        state.play1On = row.play1On;
        state.pedal1Held = row.pedal1Held;
        // The second track starts with both flags set, so the row's clearsSecondTrack shows up as
        // both turning false.
        state.play2On = state.pedal2Held = true;
        // The same encoding as the rows: 8 when connected plus 1 when playing. Attiva rows start
        // at 0 or 1.
        state.portOutByte = (startsConnected(row.event) ? 8 : 0) + (row.play1On ? 1 : 0);
        log.clear();
    }

    void run(Event event) {
        switch (event) {
            case Event::Riproduci:
                playback.riproduci();
                return;
            case Event::EnterWithoutSong:
                playback.enter();
                return;
            case Event::Prepara:
                playback.prepara();
                return;
            case Event::Space:
                playback.stopEverything();
                return;
            case Event::Disattiva:
                pedal.disattiva();
                return;
            case Event::AttivaInterfaceAbsent:
                // A status of 0 makes attiva find no interface.
                port.setStatus(0);
                pedal.attiva();
                return;
            case Event::AttivaOpenFails:
                port.setOpenable(false);
                pedal.attiva();
                return;
            case Event::AttivaPresent:
                port.setStatus(port_status::kPresent);
                pedal.attiva();
                return;
        }
    }
};

TEST_P(PlaybackStateTable, MovesAsTheTableSays) {
    const StateRow& row = GetParam();
    givenState(row);

    run(row.event);

    EXPECT_EQ(state.play1On, row.wantPlay1On);
    EXPECT_EQ(state.pedal1Held, row.wantPedal1Held);
    EXPECT_EQ(state.portOutByte, row.wantPortOutByte);
    // Both flags are checked together: a row that keeps the second track passes as long as at
    // least one of them is still true.
    EXPECT_EQ(!state.play2On && !state.pedal2Held, row.clearsSecondTrack);
}

// Each test is named after its row's name, for example Space_Playing_Held.
INSTANTIATE_TEST_SUITE_P(AllRows, PlaybackStateTable, ::testing::ValuesIn(stateRows()),
                         [](const ::testing::TestParamInfo<StateRow>& info) {
                             return info.param.name;
                         });

// The other effects of the rows of Riproduci.
class OnePlayerRiproduci : public PlaybackFixture {
protected:
    void SetUp() override {
        PlaybackFixture::SetUp();
        files.addFile(mp3Folder(2) + QStringLiteral("brano.mp3"));
        // A tempo of 120 starts the tempo timer at preparation, so the start test can see the
        // press stop it.
        addMp3Song(QStringLiteral("Brano"), QStringLiteral("brano.mp3"), 120);
        showList();
        connectInterface();
        prepareRow(0);
        time.advanceTo(1100);  // preload over, two beats shown, no flash lit
        log.clear();
    }
};

TEST_F(OnePlayerRiproduci, StartLightsPedalLedStopsTempoAndStartsDebounce) {
    // lastEventTime is read as float. 3600.5 is exact in float, so the value compares directly.
    clock.setTimeOfDay(3600.5);
    playback.riproduci();

    EXPECT_EQ(log.entries(), QStringList{"MediaPlayer1.Play"});
    EXPECT_EQ(view.led(Led::LedPed1), led_color::kRed);
    EXPECT_FALSE(playerTimers.tmrBpmOn->isEnabled());
    EXPECT_TRUE(playerTimers.tmrIstrs->isEnabled());
    EXPECT_EQ(view.led(Led::LedIstrs), led_color::kRed);
    EXPECT_FLOAT_EQ(state.lastEventTime, 3600.5f);
}

TEST_F(OnePlayerRiproduci, PressReleasePressStartsAgainFromTheBeginning) {
    playback.riproduci();
    time.advance(5000);
    playback.riproduci();
    EXPECT_EQ(log.entries(), (QStringList{"MediaPlayer1.Play", "MediaPlayer1.Stop",
                                          "MediaPlayer1.StartPosition=0"}));
    EXPECT_EQ(view.led(Led::LedPed1), led_color::kGrey);
    EXPECT_EQ(view.diag.clears, 2);  // the preparation's and the stop's

    playback.riproduci();
    EXPECT_TRUE(mediaPlayer1.isPlaying());
    EXPECT_DOUBLE_EQ(mediaPlayer1.position(), 0.0);
}

TEST_F(OnePlayerRiproduci, LoopSongStartsAndStopsTheLoopVoice) {
    // A loop song drives the loop voice with the groove path, and MediaPlayer1 logs nothing for
    // either press.
    state.songIsLoop = true;
    state.groove1Path = QStringLiteral("/audio/loop/abc/abc.wav");
    playback.riproduci();
    playback.riproduci();
    EXPECT_EQ(log.entries(), (QStringList{"Loop.Start /audio/loop/abc/abc.wav", "Loop.Stop"}));
}

TEST_F(OnePlayerRiproduci, EnterWithoutSongOnlyClearsTheLatch) {
    state.groove1File.clear();
    state.pedal1Held = true;
    playback.enter();
    EXPECT_FALSE(state.pedal1Held);
    EXPECT_TRUE(log.entries().isEmpty());
    EXPECT_FALSE(playerTimers.tmrIstrs->isEnabled());
}

TEST_F(OnePlayerRiproduci, EnterWithSongStarts) {
    playback.enter();
    EXPECT_TRUE(state.play1On);
    EXPECT_TRUE(mediaPlayer1.isPlaying());
}

TEST_F(OnePlayerRiproduci, PlayingBitStaysRightAfterReconnectingMidSong) {
    // Enter works without the interface; the connection then rewrites the LED byte.
    pedal.disattiva();
    playback.enter();
    port.setStatus(port_status::kPresent);
    pedal.attiva();
    // The connection rewrote the byte to 8 although the song was started, so the next enter stops
    // it and the byte stays 8.
    ASSERT_EQ(state.portOutByte, 8);
    playback.enter();
    EXPECT_FALSE(state.play1On);
    EXPECT_EQ(state.portOutByte, 8);
}

class TwoPlayerRiproduci : public PlaybackFixture {
protected:
    void SetUp() override {
        PlaybackFixture::SetUp();
        files.addFile(mp3Folder(0) + QStringLiteral("brano.mp3"));
        addMp3Song(QStringLiteral("Brano"), QStringLiteral("brano.mp3"));
        showList();
        connectInterface();
        // Two players, fade off, chosen before preparing. Presses then alternate players, starting
        // with MediaPlayer2.
        playback.numPlayerClick(true);
        playback.fadeClick(false);
        prepareRow(0);
        time.advance(1000);
        log.clear();
    }
};

TEST_F(TwoPlayerRiproduci, EachPressStartsTheOtherPlayer) {
    // Three presses go 2, 1, 2 and leave activePlayer at 2. Each keeps Play1On, the latch and the
    // low bit set.
    for (const char* expected : {"MediaPlayer2.Play", "MediaPlayer1.Play", "MediaPlayer2.Play"}) {
        log.clear();
        playback.riproduci();
        EXPECT_EQ(log.entries(), QStringList{expected});
        EXPECT_TRUE(state.play1On && state.pedal1Held);
        EXPECT_EQ(state.portOutByte & 1, 1);
        EXPECT_EQ(view.led(Led::LedPed1), led_color::kRed);
        time.advance(600);
    }
    EXPECT_EQ(state.activePlayer, 2);
}

TEST_F(TwoPlayerRiproduci, LoopSongStartsWithEveryPressAndChangesNoState) {
    state.songIsLoop = true;
    state.groove1Path = QStringLiteral("/audio/loop/abc/abc.wav");
    playback.riproduci();
    playback.riproduci();
    // A loop song restarts on each press and changes no state: Play1On false, player 1, byte 8 as
    // after preparation.
    EXPECT_EQ(loop.starts(), 2);
    EXPECT_FALSE(state.play1On);
    EXPECT_EQ(state.activePlayer, 1);
    EXPECT_EQ(state.portOutByte, 8);
}

TEST_F(TwoPlayerRiproduci, SwitchingToOnePlayerWhilePlayingMakesTheNextPressAStop) {
    playback.riproduci();
    // Switching to one player while player 2 plays makes the next press stop and rewind
    // MediaPlayer1.
    playback.numPlayerClick(false);
    log.clear();
    playback.riproduci();
    EXPECT_EQ(log.entries(), (QStringList{"MediaPlayer1.Stop", "MediaPlayer1.StartPosition=0"}));
    EXPECT_FALSE(state.play1On);
}

TEST_F(TwoPlayerRiproduci, SpaceStopsBothPlayersAndMutesUntilThePreloadHasRun) {
    playback.riproduci();
    time.advance(600);
    playback.riproduci();
    log.clear();

    playback.stopEverything();

    EXPECT_EQ(log.entries(),
              (QStringList{"MediaPlayer1.Stop", "MediaPlayer2.Stop", "Volume1.Level=0"}));
    EXPECT_EQ(state.activePlayer, 1);
    EXPECT_EQ(state.portOutByte, 8);
    EXPECT_EQ(view.led(Led::LedPreload), led_color::kRed);
    EXPECT_EQ(view.led(Led::LedPed1), led_color::kGrey);
    EXPECT_EQ(view.led(Led::LedPed2), led_color::kGrey);
    EXPECT_EQ(port.lastWrite(), 8) << "the byte is only stored; the polling writes it";
    // Volume comes back 900 ms after the stop and not at 899. The level 65534 and the light green
    // LED mark the preload as done.
    time.advance(899);
    EXPECT_EQ(volume1.level(), 0);
    time.advance(1);
    EXPECT_EQ(volume1.level(), 65534);
    EXPECT_EQ(view.led(Led::LedPreload), led_color::kLightGreen);
}

}  // namespace
}  // namespace vandrelo::testing
