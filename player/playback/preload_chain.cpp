/*
 * Runs a two-stage preload on two timers that must never run together. Starting arms the first
 * timer. Its tick starts a loop song's audio, unheard, and hands over to the second timer. That
 * tick stops the loop audio again. The last step puts the preload LED back to light green and
 * gives the master level back. A song that starts meanwhile cuts the chain short at whichever
 * stage it has reached.
 */
#include "player/playback/preload_chain.h"

namespace vandrelo {

PreloadChain::PreloadChain(HiResTimer& tmrPrePreload, HiResTimer& tmrPreload,
                           const PlaybackState& state, LoopAudio& loopAudio, VolumeControls& volume,
                           PlaybackView& view)
    : tmrPrePreload_(tmrPrePreload),
      tmrPreload_(tmrPreload),
      state_(state),
      loopAudio_(loopAudio),
      volume_(volume),
      view_(view) {}

void PreloadChain::start() {
    // A second stage still pending would give the level back early, and the new loop's warm-up
    // would then be heard.
    tmrPreload_.setEnabled(false);
    tmrPrePreload_.setEnabled(false);
    // Switched off and on again, so that a first stage still counting starts over from now instead
    // of running on.
    tmrPrePreload_.setEnabled(true);
}

bool PreloadChain::isRunning() const {
    return tmrPrePreload_.isEnabled() || tmrPreload_.isEnabled();
}

void PreloadChain::endForStart() {
    if (!isRunning()) {
        return;
    }
    // Finish stops only the second timer, so the first one is stopped here. A loop the first tick
    // started is left playing, because it is the song that was just started.
    tmrPrePreload_.setEnabled(false);
    finish();
}

void PreloadChain::tmrPrePreloadTick() {
    if (state_.songIsLoop) {
        loopAudio_.avviaLoop();
    }
    tmrPrePreload_.setEnabled(false);
    tmrPreload_.setEnabled(true);
}

void PreloadChain::tmrPreloadTick() {
    if (state_.songIsLoop) {
        loopAudio_.fermaAudio();
    }
    finish();
}

void PreloadChain::finish() {
    tmrPreload_.setEnabled(false);
    view_.setLedColor(Led::LedPreload, led_color::kLightGreen);
    volume_.restoreMasterLevel();
}

}  // namespace vandrelo
