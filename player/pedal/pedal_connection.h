#pragma once

#include "player/core/playback_state.h"
#include "player/core/player_devices.h"
#include "player/core/player_timers.h"
#include "player/playback/playback.h"
#include "player/playback/playback_view.h"
#include "player/songlist/song_list.h"
#include "settings/settings_record.h"

namespace vandrelo {

// Connecting and disconnecting the pedal interface on the parallel port LptPort. While it is
// connected HiResTimer1 polls the pedals and songs can be prepared.
class PedalConnection {
public:
    PedalConnection(PlayerDevices& devices, PlayerTimers& timers, PlaybackState& state,
                    const SettingsRecord& settings, SongList& songList, Playback& playback,
                    PlaybackView& view);

    // Collega: opens the port and, when the interface answers, lights its connected LED and
    // starts the polling.
    void attiva();
    // Scollega, F10, a change of port, shutdown: everything the connection started stops.
    void disattiva();
    // The same without stopping the loop sound: for an interface that does not answer or that
    // went away.
    void dropConnection();

private:
    void shutDown(bool stopLoop);
    void message(const QString& text);

    PlayerDevices& devices_;
    PlayerTimers& timers_;
    PlaybackState& state_;
    const SettingsRecord& settings_;
    SongList& songList_;
    Playback& playback_;
    PlaybackView& view_;
};

}  // namespace vandrelo
