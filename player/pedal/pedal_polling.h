#pragma once

#include "player/core/playback_state.h"
#include "player/core/player_devices.h"
#include "player/core/player_timers.h"
#include "player/core/player_values.h"
#include "player/pedal/pedal_connection.h"
#include "player/playback/playback.h"
#include "player/playback/playback_view.h"
#include "player/songlist/song_list.h"
#include "settings/settings_record.h"

namespace vandrelo {

// The ticks of HiResTimer1 and TmrIstrs: while the interface is connected the status byte is read
// at every tick, a pedal pressed starts or stops the prepared song, and a debounce pause after
// every start or stop lets a bouncing contact count once. The same tick notices the end of an MP3
// on MediaPlayer1 and, when the list plays as a play list, starts the next song of the strip.
class PedalPolling {
public:
    PedalPolling(PlayerDevices& devices, PlayerTimers& timers, PlaybackState& state,
                 const PlayerValues& values, const SettingsRecord& settings, SongList& songList,
                 Playback& playback, PedalConnection& connection, PlaybackView& view,
                 DiagnosticsSink& diagnostics);
    ~PedalPolling();
    PedalPolling(const PedalPolling&) = delete;
    PedalPolling& operator=(const PedalPolling&) = delete;

    void hiResTimer1Tick();
    void tmrIstrsTick();

    static constexpr const char* kInterfaceLostMessage =
        "Attenzione!!! L'interfaccia hardware si è scollegata!";

private:
    void statusChanged(int status);
    bool songEnded();
    void nextSong();

    PlayerDevices& devices_;
    PlayerTimers& timers_;
    PlaybackState& state_;
    const PlayerValues& values_;
    const SettingsRecord& settings_;
    SongList& songList_;
    Playback& playback_;
    PedalConnection& connection_;
    PlaybackView& view_;
    DiagnosticsSink& diagnostics_;
    bool pressedThisTick_ = false;  // the tick's pedal change called Riproduci
};

}  // namespace vandrelo
