#pragma once

#include "player/core/player_values.h"
#include "player/playback/playback_view.h"

namespace vandrelo {

// The check boxes that set the playing style: NumPlayer ("2 riproduttori audio") and Stopend
// (stop after each song, or play list mode). Fade and Fadein are plain values of PlayerValues.
class PlayingOptions {
public:
    PlayingOptions(PlayerValues& values, PlaybackView& view);

    // Click of NumPlayer: the fades belong to two-player mode only.
    void numPlayerClick(bool ticked);
    // Click of Stopend, also when a procedure ticks it.
    void stopendClick(bool ticked);
    // A loop song never ends by itself, so play list mode makes no sense for it: Stopend is
    // ticked and locked until an MP3 song is prepared.
    void lockStopendTicked();
    void unlockStopend();

    static QString stopendCaption(bool ticked);

private:
    PlayerValues& values_;
    PlaybackView& view_;
};

}  // namespace vandrelo
