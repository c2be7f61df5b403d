/*
 * Wires the real Playback and PedalConnection to the real offline audio engine, to files on disk
 * and to virtual time, with fakes for timers, dialogs, the port, the launcher and the audio
 * output. Members are built in declaration order, so each is declared after everything its
 * initializer uses: time before timers and clock, engine before devices, playback before pedal.
 */
#pragma once

#include "components/audio/audio_engine.h"
#include "components/fakes/fake_audio_output.h"
#include "components/real/disk_files.h"
#include "player/core/playback_state.h"
#include "player/core/player_devices.h"
#include "player/core/player_timers.h"
#include "player/core/player_values.h"
#include "player/pedal/pedal_connection.h"
#include "player/playback/playback.h"
#include "tests/playback/playback_fixture.h"

namespace vandrelo::testing {

// The player's playback procedures on the real offline engine, the disk's files and virtual
// time: for the tests that check by its samples what the real procedures make the engine play.
class OfflinePlayback {
protected:
    // The rate is handed only to the engine.
    explicit OfflinePlayback(int rate) : engine(rate) {}

    VirtualClock time;
    FakeTimerFactory timers{time};
    FakeClock clock{time};
    DiskFiles files;
    ScriptedDialogs dialogs;
    FakeLauncher launcher;
    FakePort port;
    OfflineAudioEngine engine;
    SettingsRecord settings;
    PlayerValues values;
    PlaybackState state;
    PlayerTimers playerTimers{timers};
    QuietSongListView listView;
    SongList songList{settings, values, files, listView};
    FakePlaybackView view;
    FakeAudioOutput audioOutput;
    // The players, master volume, loop and click come from the engine, so whatever Playback tells
    // them ends up in the engine's samples.
    PlayerDevices devices{timers,
                          clock,
                          files,
                          dialogs,
                          launcher,
                          port,
                          engine.mediaPlayer1(),
                          engine.mediaPlayer2(),
                          engine.masterVolume(),
                          engine.loopSound(),
                          engine.clickTone(),
                          audioOutput};
    Playback playback{devices, playerTimers, state, values, settings, songList, view, view.diag};
    PedalConnection pedal{devices, playerTimers, state, settings, songList, playback, view};
};

}  // namespace vandrelo::testing
