#include "player/playback/volume_controls.h"

#include <algorithm>

namespace vandrelo {

namespace {

constexpr int kVol1KeyStep = 1000;
constexpr int kHsVolumeMp3KeyStep = 100;

}  // namespace

VolumeControls::VolumeControls(MasterVolume& volume1, MediaPlayer& mediaPlayer1,
                               MediaPlayer& mediaPlayer2, PlayerValues& values, PlaybackView& view)
    : volume1_(volume1),
      mediaPlayer1_(mediaPlayer1),
      mediaPlayer2_(mediaPlayer2),
      values_(values),
      view_(view) {}

void VolumeControls::vol1Change(int value) {
    values_.vol1 = value;
    restoreMasterLevel();
}

void VolumeControls::hsVolumeMp3Change(int value) {
    values_.hsVolumeMp3 = value;
    mediaPlayer1_.setVolume(-value);
    mediaPlayer2_.setVolume(-value);
}

void VolumeControls::hsFadeChange(int value) {
    values_.hsFade = value;
    view_.setFadeDurata(fadeDurataCaption(value));
}

void VolumeControls::volumeStep(bool plus, bool modifier) {
    // Both sliders are loudest at their top (0), so louder means a smaller value; the keys stop
    // where the sliders do, so what a key sets can always be shown.
    if (modifier) {
        const int step = plus ? -kHsVolumeMp3KeyStep : kHsVolumeMp3KeyStep;
        const int value = std::clamp(values_.hsVolumeMp3 + step, 0, kHsVolumeMp3Max);
        view_.showHsVolumeMp3(value);
        hsVolumeMp3Change(value);
    } else {
        const int step = plus ? -kVol1KeyStep : kVol1KeyStep;
        const int value = std::clamp(values_.vol1 + step, 0, kVol1Max);
        view_.showVol1(value);
        vol1Change(value);
    }
}

void VolumeControls::restoreMasterLevel() {
    volume1_.setLevel(masterLevel(values_.vol1));
}

QString VolumeControls::fadeDurataCaption(int hsFade) {
    // How long a fade-out from full level (37 steps of this interval) lasts, in whole seconds,
    // under the caption's unit as the performers know it.
    return QString::number(hsFade * 37 / 1000) + QStringLiteral(" mSec");
}

}  // namespace vandrelo
