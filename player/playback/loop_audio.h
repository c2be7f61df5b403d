#pragma once

#include "components/loop_sound.h"
#include "player/core/playback_state.h"

namespace vandrelo {

// The loop procedures of Module1: the prepared loop WAV repeated without end, and silence.
class LoopAudio {
public:
    LoopAudio(LoopSound& sound, const PlaybackState& state) : sound_(sound), state_(state) {}

    // AvviaLoop: returns at once; a file that cannot be played is silent.
    void avviaLoop() { sound_.start(state_.groove1Path); }
    // FermaAudio: stops what avviaLoop started; nothing happens when it is silent.
    void fermaAudio() { sound_.stop(); }

private:
    LoopSound& sound_;
    const PlaybackState& state_;
};

}  // namespace vandrelo
