#include "player/playback/fades.h"

#include <cmath>

namespace vandrelo {

Fades::Fades(HiResTimer& tmrFade, HiResTimer& tmrFadein, MediaPlayer& mediaPlayer1,
             MediaPlayer& mediaPlayer2, const PlaybackState& state, const PlayerValues& values)
    : tmrFade_(tmrFade),
      tmrFadein_(tmrFadein),
      mediaPlayer1_(mediaPlayer1),
      mediaPlayer2_(mediaPlayer2),
      state_(state),
      values_(values) {}

void Fades::startFadeOut() {
    fadeOutStep_ = kFadeOutFirstStep;
    fadeInterval_ = values_.hsFade;
    tmrFade_.setInterval(fadeInterval_);
    tmrFade_.setEnabled(true);
}

void Fades::startFadeIn() {
    player(state_.activePlayer).setVolume(kFadeInStartVolume);
    fadeInterval_ = values_.hsFade;
    fadeInStep_ = kFadeInFirstStep;
    tmrFadein_.setInterval(fadeInterval_);
    tmrFadein_.setEnabled(true);
}

void Fades::stop() {
    tmrFade_.setEnabled(false);
    tmrFadein_.setEnabled(false);
}

void Fades::changeVolume(MediaPlayer& player, double by) {
    // From the volume read back, so that a move of the MP3 slider during a fade is followed;
    // halves go to the even neighbour, which the fade lengths the performers know depend on.
    const double wanted = std::nearbyint(static_cast<double>(player.volume()) + by);
    player.setVolume(static_cast<std::int32_t>(wanted));
}

void Fades::tmrFadeTick() {
    MediaPlayer& target = player(state_.activePlayer == 1 ? 2 : 1);
    changeVolume(target, -fadeOutStep_);
    if (target.volume() < kFadeOutEnd) {
        target.stop();
        tmrFade_.setEnabled(false);
        target.setVolume(-values_.hsVolumeMp3);  // ready for its next song
    }
    fadeOutStep_ *= kStepFactor;
}

void Fades::tmrFadeinTick() {
    MediaPlayer& target = player(state_.activePlayer == 2 ? 2 : 1);
    changeVolume(target, fadeInStep_);
    if (target.volume() > kFadeInEnd) {
        tmrFadein_.setEnabled(false);
        target.setVolume(-values_.hsVolumeMp3);
    }
    fadeInStep_ /= kStepFactor;
}

}  // namespace vandrelo
