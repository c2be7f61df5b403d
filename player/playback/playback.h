#pragma once

#include "player/core/playback_state.h"
#include "player/core/player_devices.h"
#include "player/core/player_timers.h"
#include "player/core/player_values.h"
#include "player/playback/fades.h"
#include "player/playback/loop_audio.h"
#include "player/playback/playback_control.h"
#include "player/playback/playback_view.h"
#include "player/playback/playing_options.h"
#include "player/playback/preload_chain.h"
#include "player/playback/song_preparation.h"
#include "player/playback/tempo_light.h"
#include "player/playback/volume_controls.h"
#include "player/songlist/song_list.h"
#include "settings/settings_record.h"

namespace vandrelo {

// The playback engine of the main window: preparation, start and stop, fades and levels, the
// preload chain and the tempo light. It takes over the ticks of TmrPrePreload, TmrPreload,
// TmrBpmOn, TmrBpmOff, TmrFade and TmrFadein; the polling timers stay with the pedal.
class Playback {
public:
    Playback(PlayerDevices& devices, PlayerTimers& timers, PlaybackState& state,
             PlayerValues& values, const SettingsRecord& settings, SongList& songList,
             PlaybackView& view, DiagnosticsSink& diagnostics);
    ~Playback();
    Playback(const Playback&) = delete;
    Playback& operator=(const Playback&) = delete;

    // Esc.
    void prepara() { preparation_.prepara(); }
    // The pedal.
    void riproduci() { control_.riproduci(); }
    // Enter.
    void enter() { control_.enter(); }
    // Space.
    void stopEverything() { control_.stopEverything(); }
    // The menu entry "Metronomo" and the two count-in keys.
    void countIn() { tempoLight_.countIn(); }

    void avviaLoop() { loopAudio_.avviaLoop(); }
    void fermaAudio() { loopAudio_.fermaAudio(); }

    // Sliders and check boxes of the main window, with their new values.
    void vol1Change(int value) { volume_.vol1Change(value); }
    void hsVolumeMp3Change(int value) { volume_.hsVolumeMp3Change(value); }
    void hsFadeChange(int value) { volume_.hsFadeChange(value); }
    void numPlayerClick(bool ticked) { options_.numPlayerClick(ticked); }
    void stopendClick(bool ticked) { options_.stopendClick(ticked); }
    void fadeClick(bool ticked) { values_.fade = ticked; }
    void fadeinClick(bool ticked) { values_.fadein = ticked; }
    // The plus and minus keys; `modifier` when Shift, Ctrl or Alt is held.
    void volumeStep(bool plus, bool modifier) { volume_.volumeStep(plus, modifier); }

    // For the pedal polling and the other parts that share these procedures.
    LoopAudio& loopAudio() { return loopAudio_; }
    VolumeControls& volume() { return volume_; }
    Fades& fades() { return fades_; }
    PreloadChain& preload() { return preload_; }
    TempoLight& tempoLight() { return tempoLight_; }
    PlayingOptions& options() { return options_; }
    SongPreparation& preparation() { return preparation_; }
    PlaybackControl& control() { return control_; }

private:
    PlayerTimers& timers_;
    PlayerValues& values_;
    LoopAudio loopAudio_;
    VolumeControls volume_;
    Fades fades_;
    PreloadChain preload_;
    TempoLight tempoLight_;
    PlayingOptions options_;
    SongPreparation preparation_;
    PlaybackControl control_;
};

}  // namespace vandrelo
