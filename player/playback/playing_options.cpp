#include "player/playback/playing_options.h"

namespace vandrelo {

PlayingOptions::PlayingOptions(PlayerValues& values, PlaybackView& view)
    : values_(values), view_(view) {}

void PlayingOptions::numPlayerClick(bool ticked) {
    values_.numPlayer = ticked;
    view_.setFadeOptionsEnabled(ticked);
}

QString PlayingOptions::stopendCaption(bool ticked) {
    return ticked ? QStringLiteral("Stop dopo ogni brano") : QStringLiteral("Play List attiva");
}

void PlayingOptions::stopendClick(bool ticked) {
    values_.stopend = ticked;
    // Red and bold: a play list walks on by itself, which the performer must not overlook.
    view_.setStopendLook(stopendCaption(ticked), !ticked);
}

void PlayingOptions::lockStopendTicked() {
    if (!values_.stopend) {
        view_.setStopendTicked(true);
        stopendClick(true);
    }
    view_.setStopendEnabled(false);
}

void PlayingOptions::unlockStopend() {
    view_.setStopendEnabled(true);
}

}  // namespace vandrelo
