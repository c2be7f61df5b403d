#pragma once

#include "components/hires_timer.h"
#include "player/core/playback_state.h"
#include "player/playback/loop_audio.h"
#include "player/playback/playback_view.h"
#include "player/playback/volume_controls.h"

namespace vandrelo {

// The two-stage chain after a preparation: after "PreMute" ms a loop file starts unheard so that
// it is read from disk; after a further "Buffer" ms it stops and the master level comes back.
// Whoever starts the chain has muted the output first.
class PreloadChain {
public:
    PreloadChain(HiResTimer& tmrPrePreload, HiResTimer& tmrPreload, const PlaybackState& state,
                 LoopAudio& loopAudio, VolumeControls& volume, PlaybackView& view);

    // Starts the chain from its first stage, also when one is still running: that one belonged
    // to a song that is no longer prepared.
    void start();
    bool isRunning() const;
    // A song was started: the chain must not stop it or keep it muted, so it ends at once.
    void endForStart();

    void tmrPrePreloadTick();
    void tmrPreloadTick();

private:
    void finish();

    HiResTimer& tmrPrePreload_;
    HiResTimer& tmrPreload_;
    const PlaybackState& state_;
    LoopAudio& loopAudio_;
    VolumeControls& volume_;
    PlaybackView& view_;
};

}  // namespace vandrelo
