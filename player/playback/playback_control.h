#pragma once

#include "components/hires_timer.h"
#include "player/core/playback_state.h"
#include "player/core/player_devices.h"
#include "player/core/player_values.h"
#include "player/playback/fades.h"
#include "player/playback/loop_audio.h"
#include "player/playback/playback_view.h"
#include "player/playback/preload_chain.h"
#include "player/playback/song_preparation.h"
#include "player/playback/tempo_light.h"

namespace vandrelo {

// Starting and stopping the prepared song: Riproduci, which the pedal and Enter call, and the
// Space key's stop of everything.
class PlaybackControl {
public:
    PlaybackControl(PlayerDevices& devices, HiResTimer& tmrIstrs, PlaybackState& state,
                    const PlayerValues& values, PlaybackView& view, DiagnosticsSink& diagnostics,
                    LoopAudio& loopAudio, Fades& fades, TempoLight& tempoLight,
                    PreloadChain& preload, const SongPreparation& preparation);

    // One-player mode: start, or stop and rewind. Two-player mode: start on the idle player,
    // with the fades the options ask for. Then the debounce pause.
    void riproduci();
    // The Enter key.
    void enter();
    // The Space key: every player silent, the master muted until the preload chain has run.
    void stopEverything();
    // The prepared song no longer plays (stopped, or the play list ran out): not playing, its
    // pedal LED and LED bit off, the delay log cleared.
    void songStopped();

private:
    void onePlayer();
    void twoPlayers();
    void started();
    bool preparedSongPlayable() const;

    PlayerDevices& devices_;
    HiResTimer& tmrIstrs_;
    PlaybackState& state_;
    const PlayerValues& values_;
    PlaybackView& view_;
    DiagnosticsSink& diagnostics_;
    LoopAudio& loopAudio_;
    Fades& fades_;
    TempoLight& tempoLight_;
    PreloadChain& preload_;
    const SongPreparation& preparation_;
};

}  // namespace vandrelo
