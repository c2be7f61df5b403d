#pragma once

#include "components/media_player.h"
#include "player/core/player_values.h"
#include "player/playback/playback_view.h"

namespace vandrelo {

// The three level sliders of the main window (master Vol1, MP3 attenuation HSVolumeMp3, fade
// speed HSFade) and the volume keys that move the first two.
class VolumeControls {
public:
    static constexpr int kVol1Max = 32767;
    static constexpr int kHsVolumeMp3Max = 4000;

    VolumeControls(MasterVolume& volume1, MediaPlayer& mediaPlayer1, MediaPlayer& mediaPlayer2,
                   PlayerValues& values, PlaybackView& view);

    // Change and Scroll of the sliders, with the slider's new value.
    void vol1Change(int value);
    void hsVolumeMp3Change(int value);
    void hsFadeChange(int value);

    // A volume key: `plus` for the plus key, `modifier` when Shift, Ctrl or Alt is held. Plus is
    // louder on either slider, so it moves the slider towards its top (0).
    void volumeStep(bool plus, bool modifier);

    // Gives Volume1 the level the master slider stands for.
    void restoreMasterLevel();

    static int masterLevel(int vol1) { return 2 * (kVol1Max - vol1); }
    static QString fadeDurataCaption(int hsFade);

private:
    MasterVolume& volume1_;
    MediaPlayer& mediaPlayer1_;
    MediaPlayer& mediaPlayer2_;
    PlayerValues& values_;
    PlaybackView& view_;
};

}  // namespace vandrelo
