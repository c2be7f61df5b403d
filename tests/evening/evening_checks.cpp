/*
 * Checks a quiet stage against a fixed set of rules and returns a description of each rule that
 * fails. quietStageFaults reads the player's playback state, timers and values, the fakes standing
 * in for the LEDs, port, media players, loop sound, master volume and dialogs, and a StageHistory
 * of what the performer did. Every rule goes through one lambda that appends its text when its
 * condition is false, so the result is empty only when all hold. Two helpers format an LED colour
 * for messages and check a list's cursor.
 */
#include "tests/evening/evening_checks.h"

#include "player/playback/song_preparation.h"
#include "player/playback/volume_controls.h"

namespace vandrelo::testing {

namespace {

// Gives the last colour set on an LED in hexadecimal, or the words never set when the view holds
// none, so a failing rule tells an unset LED from one set to the wrong colour.
QString colour(const EveningView& view, Led led) {
    return view.leds.contains(led) ? QString::number(view.leds.value(led), 16)
                                   : QStringLiteral("never set");
}

// A list shows no row only when it is empty; otherwise its cursor is on one of its rows.
void checkCursor(QStringList& faults, const QString& name, Connection& connection) {
    const RecordSet& set = connection.recordSet();
    // An empty set passes whatever its position; a non-empty one fails when hasCurrentRow reports
    // no row, and the message carries the count and position for tracing.
    if (set.count() > 0 && !set.hasCurrentRow()) {
        faults << QStringLiteral("%1: %2 rows, cursor at %3 without a current row")
                      .arg(name)
                      .arg(set.count())
                      .arg(set.position());
    }
}

}  // namespace

QStringList quietStageFaults(Player& player, const EveningView& view, const EveningPort& port,
                             const FakeMediaPlayer& mediaPlayer1,
                             const FakeMediaPlayer& mediaPlayer2, const FakeLoopSound& loop,
                             const FakeMasterVolume& volume1, const ScriptedDialogs& dialogs,
                             const StageHistory& history) {
    QStringList faults;
    // Each rule takes a condition that must hold and the text to record when it does not; faults
    // are appended in the order the rules are written below.
    const auto rule = [&faults](bool holds, const QString& what) {
        if (!holds) {
            faults << what;
        }
    };
    const PlaybackState& state = player.playback();
    const PlayerTimers& timers = player.timers();
    const PlayerValues& values = player.values();
    // A missing LED reads as 0xFFFFFFFF rather than 0, so a direct comparison with an expected
    // colour fails for an LED that was never set; rules that accept an unset LED test contains
    // first.
    const auto led = [&view](Led which) { return view.leds.value(which, 0xFFFFFFFF); };

    // Timers.
    rule(!timers.tmrIstrs->isEnabled(), "the debounce pause TmrIstrs still runs");
    // Both links of the preload chain must have stopped; either one still enabled fails the same
    // rule.
    rule(!timers.tmrPrePreload->isEnabled() && !timers.tmrPreload->isEnabled(),
         "the preload chain still runs");
    rule(!timers.tmrFade->isEnabled(), "the fade-out timer still runs");
    rule(!timers.tmrFadein->isEnabled(), "the fade-in timer still runs");
    // Polling must run exactly while connected: both true or both false pass, and a mismatch
    // either way fails.
    rule(timers.hiResTimer1->isEnabled() == state.hwConnected,
         QStringLiteral("the polling runs %1 while connected is %2")
             .arg(timers.hiResTimer1->isEnabled())
             .arg(state.hwConnected));
    // The tempo timer may be off in any state, but while it runs it needs both a connection and a
    // songBpm above 0; a tempo of 0 counts as none.
    rule(!timers.tmrBpmOn->isEnabled() || (state.hwConnected && state.songBpm > 0),
         "the tempo light beats without a connected interface and a tempo");
    const bool flashing = timers.tmrBpmOff->isEnabled();
    // The beat bit in portOutByte and the flash timer must agree both ways: the bit set with the
    // timer off, or the timer on with the bit clear, each fail.
    rule(((state.portOutByte & port_leds::kBeat) != 0) == flashing,
         QStringLiteral("the beat bit of the LED byte is %1 while the flash timer runs is %2")
             .arg((state.portOutByte & port_leds::kBeat) != 0)
             .arg(flashing));

    // Indicators.
    rule(!view.leds.contains(Led::LedIstrs) || led(Led::LedIstrs) == led_color::kLightGreen,
         "LedIstrs is " + colour(view, Led::LedIstrs) + " after the pause");
    // Like LedIstrs above, LedPreload may be unset, but once set it must have gone back to light
    // green.
    rule(!view.leds.contains(Led::LedPreload) || led(Led::LedPreload) == led_color::kLightGreen,
         "LedPreload is " + colour(view, Led::LedPreload) + " after the preload chain");
    if (state.hwConnected) {
        // While connected, LedConnect must be set (an unset one reads as 0xFFFFFFFF and fails) and
        // be yellow during a beat flash, green otherwise.
        rule(led(Led::LedConnect) == (flashing ? led_color::kYellow : led_color::kGreen),
             "LedConnect is " + colour(view, Led::LedConnect) + " while connected");
    } else {
        rule(!view.leds.contains(Led::LedConnect) || led(Led::LedConnect) == led_color::kRed,
             "LedConnect is " + colour(view, Led::LedConnect) + " while disconnected");
    }
    // LedPed1 follows Play1On: red while playing, grey otherwise; an unset LedPed1 passes.
    rule(!view.leds.contains(Led::LedPed1) ||
             led(Led::LedPed1) == (state.play1On ? led_color::kRed : led_color::kGrey),
         QStringLiteral("LedPed1 is %1 while Play1On is %2")
             .arg(colour(view, Led::LedPed1))
             .arg(state.play1On));
    rule(!view.leds.contains(Led::LedPed2) || led(Led::LedPed2) == led_color::kGrey,
         "LedPed2 is " + colour(view, Led::LedPed2));

    // Pedals and the interface.
    rule(!state.pedal1Held || state.play1On,
         "pedal 1 is latched with nothing playing: its next press would be swallowed");
    rule(!state.pedal2Held, "pedal 2 is latched with no pedal down");
    // The port's open state and hwConnected must agree in both directions.
    rule(port.isOpen() == state.hwConnected,
         QStringLiteral("the port is open %1 while connected is %2")
             .arg(port.isOpen())
             .arg(state.hwConnected));
    if (!state.hwConnected) {
        // Enter plays the prepared song without the interface too, so Play1On may be true.
        rule(!state.play2On && !state.pedal2Held,
             "pedal 2 state left over after the disconnection");
        // Once the interface has been connected at some point, the last byte written to the port
        // must be 0 after it is let go; an evening with no connection skips this rule.
        rule(!history.everConnected || port.lastWrite() == 0,
             QStringLiteral("the interface's LEDs were left at %1 when it was let go")
                 .arg(port.lastWrite()));
        // The LED byte itself may hold 8 (Space sets it whatever the connection); it reaches the
        // interface only through a connection, which sets it anew.
    }

    // The players as the state says.
    rule(!mediaPlayer1.isPlaying() || state.play1On,
         "MediaPlayer1 plays while Play1On is false: the pedal would start it again, not stop it");
    // MediaPlayer2 may play only when history records two-player mode as used since the last
    // Space.
    rule(!mediaPlayer2.isPlaying() || history.twoPlayersSinceSpace,
         "MediaPlayer2 plays though two-player mode was not used since the last Space");
    // With the interface connected, Play1On set and a loop song in single-player mode, the loop
    // sound must be heard.
    if (state.hwConnected && state.play1On && state.songIsLoop && !values.numPlayer) {
        rule(loop.isPlaying(), "a loop song is playing by the state, but the loop is silent");
    }
    // For a play-list song in single-player mode with stopend off, Play1On connected means
    // MediaPlayer1 must be playing.
    if (state.hwConnected && state.play1On && !state.songIsLoop && !values.numPlayer &&
        !values.stopend) {
        rule(mediaPlayer1.isPlaying(), "the play list stands still with Play1On true");
    }
    // Once a preload chain has run (the start sets the full level by itself), the master level
    // is the slider's again: a chain that never gave it back would leave the stage silent.
    rule(!view.leds.contains(Led::LedPreload) ||
             volume1.level() == VolumeControls::masterLevel(values.vol1),
         QStringLiteral("the master level is %1 after the preload chain, not %2")
             .arg(volume1.level())
             .arg(VolumeControls::masterLevel(values.vol1)));

    // The lists.
    checkCursor(faults, QStringLiteral("Data1"), player.songList().data1());
    // Data2 is checked only once it has a record source statement; an empty statement text skips
    // it.
    if (!player.songList().data2().recordSourceStatement().text.isEmpty()) {
        checkCursor(faults, QStringLiteral("Data2"), player.songList().data2());
    }

    // Only the messages a performer can cause.
    const QStringList allowed = {
        QString::fromUtf8(PedalPolling::kInterfaceLostMessage),
        QStringLiteral("Attenzione!!! Il collegamento è già attivo!"),
        QStringLiteral("Attenzione!!! L'interfaccia hardware non è connessa!"),
        SongPreparation::notFoundMessage(QStringLiteral("dimenticata.mp3"))};
    // Each message shown must match one allowed text exactly; the not-found text is the one built
    // for dimenticata.mp3, the archive song whose file is not created.
    for (const MessageRequest& message : dialogs.messages()) {
        rule(allowed.contains(message.text), "unexpected message: " + message.text);
    }
    return faults;
}

}  // namespace vandrelo::testing
