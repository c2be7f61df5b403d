/*
 * Builds the playback engine's parts and routes the ticks of six timers to them. Each part holds
 * references to parts built before it: the loop audio and volume controls go to the preload chain,
 * and the preparation goes to the control. The destructor unhooks those same six timers.
 */
#include "player/playback/playback.h"

namespace vandrelo {

// Members are built in declaration order, which the list follows, so each part handed to a later
// one (loopAudio_ to preload_, preparation_ to control_) already exists.
Playback::Playback(PlayerDevices& devices, PlayerTimers& timers, PlaybackState& state,
                   PlayerValues& values, const SettingsRecord& settings, SongList& songList,
                   PlaybackView& view, DiagnosticsSink& diagnostics)
    : timers_(timers),
      values_(values),
      loopAudio_(devices.loop, state),
      volume_(devices.volume1, devices.mediaPlayer1, devices.mediaPlayer2, values, view),
      fades_(*timers.tmrFade, *timers.tmrFadein, devices.mediaPlayer1, devices.mediaPlayer2, state,
             values),
      preload_(*timers.tmrPrePreload, *timers.tmrPreload, state, loopAudio_, volume_, view),
      tempoLight_(*timers.tmrBpmOn, *timers.tmrBpmOff, devices.io1, devices.click, state, settings,
                  view),
      options_(values, view),
      preparation_(devices, state, values, settings, songList, view, diagnostics, loopAudio_,
                   tempoLight_, preload_, options_),
      control_(devices, *timers.tmrIstrs, state, values, view, diagnostics, loopAudio_, fades_,
               tempoLight_, preload_, preparation_) {
    // Each handler captures this, so it stays valid only while this object lives. The destructor
    // clears exactly these six; TmrIstrs is not hooked here.
    timers_.tmrPrePreload->setTickHandler([this] { preload_.tmrPrePreloadTick(); });
    timers_.tmrPreload->setTickHandler([this] { preload_.tmrPreloadTick(); });
    timers_.tmrBpmOn->setTickHandler([this] { tempoLight_.tmrBpmOnTick(); });
    timers_.tmrBpmOff->setTickHandler([this] { tempoLight_.tmrBpmOffTick(); });
    timers_.tmrFade->setTickHandler([this] { fades_.tmrFadeTick(); });
    timers_.tmrFadein->setTickHandler([this] { fades_.tmrFadeinTick(); });
}

Playback::~Playback() {
    // The timers may outlive this object; a late tick must find nothing to call.
    for (HiResTimer* timer :
         {timers_.tmrPrePreload.get(), timers_.tmrPreload.get(), timers_.tmrBpmOn.get(),
          timers_.tmrBpmOff.get(), timers_.tmrFade.get(), timers_.tmrFadein.get()}) {
        timer->setTickHandler({});
    }
}

}  // namespace vandrelo
