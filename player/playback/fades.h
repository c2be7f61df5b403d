#pragma once

#include "components/hires_timer.h"
#include "components/media_player.h"
#include "player/core/playback_state.h"
#include "player/core/player_values.h"

namespace vandrelo {

// The cross-fade of two-player mode: TmrFade takes the player that did not start the last song
// down, TmrFadein brings the one that did up. Steps grow (out) or shrink (in) by 1.2 per tick.
class Fades {
public:
    static constexpr double kFadeOutFirstStep = 2.0;
    static constexpr double kFadeInFirstStep = 1417.0;
    static constexpr double kStepFactor = 1.2;
    static constexpr int kFadeInStartVolume = -8595;
    static constexpr int kFadeOutEnd = -8000;  // below this the player is stopped
    static constexpr int kFadeInEnd = -100;    // above this the player is at its level

    Fades(HiResTimer& tmrFade, HiResTimer& tmrFadein, MediaPlayer& mediaPlayer1,
          MediaPlayer& mediaPlayer2, const PlaybackState& state, const PlayerValues& values);

    void startFadeOut();
    void startFadeIn();
    // Ends both fades where they are (the players are being stopped).
    void stop();

    void tmrFadeTick();
    void tmrFadeinTick();

    double fadeOutStep() const { return fadeOutStep_; }
    double fadeInStep() const { return fadeInStep_; }
    int fadeInterval() const { return fadeInterval_; }

private:
    MediaPlayer& player(int number) { return number == 2 ? mediaPlayer2_ : mediaPlayer1_; }
    static void changeVolume(MediaPlayer& player, double by);

    HiResTimer& tmrFade_;
    HiResTimer& tmrFadein_;
    MediaPlayer& mediaPlayer1_;
    MediaPlayer& mediaPlayer2_;
    const PlaybackState& state_;
    const PlayerValues& values_;

    double fadeOutStep_ = 0.0;
    double fadeInStep_ = 0.0;
    int fadeInterval_ = 0;
};

}  // namespace vandrelo
