#include "player/playback/playback_control.h"

namespace vandrelo {

PlaybackControl::PlaybackControl(PlayerDevices& devices, HiResTimer& tmrIstrs, PlaybackState& state,
                                 const PlayerValues& values, PlaybackView& view,
                                 DiagnosticsSink& diagnostics, LoopAudio& loopAudio, Fades& fades,
                                 TempoLight& tempoLight, PreloadChain& preload,
                                 const SongPreparation& preparation)
    : devices_(devices),
      tmrIstrs_(tmrIstrs),
      state_(state),
      values_(values),
      view_(view),
      diagnostics_(diagnostics),
      loopAudio_(loopAudio),
      fades_(fades),
      tempoLight_(tempoLight),
      preload_(preload),
      preparation_(preparation) {}

bool PlaybackControl::preparedSongPlayable() const {
    // A loop file that cannot be played is merely silent; an MP3 that was not found would be
    // replaced by whatever the player held before.
    return state_.songIsLoop || !preparation_.preparedMp3Missing();
}

void PlaybackControl::riproduci() {
    if (values_.numPlayer) {
        twoPlayers();
    } else {
        onePlayer();
    }
    // Pedal changes are ignored until the pause ends, so a bouncing contact is one press.
    tmrIstrs_.setEnabled(true);
    view_.setLedColor(Led::LedIstrs, led_color::kRed);
}

void PlaybackControl::onePlayer() {
    if (!state_.play1On && !state_.pedal1Held) {
        if (!preparedSongPlayable()) {
            return;
        }
        if (state_.songIsLoop) {
            loopAudio_.avviaLoop();
        } else {
            devices_.mediaPlayer1.play();
        }
        started();
    } else if (state_.play1On) {
        if (state_.songIsLoop) {
            loopAudio_.fermaAudio();
        } else {
            devices_.mediaPlayer1.stop();
            devices_.mediaPlayer1.setStartPosition(0.0);  // the next start plays from the top
        }
        songStopped();
    }
}

void PlaybackControl::songStopped() {
    state_.play1On = false;
    state_.pedal1Held = false;
    state_.portOutByte &= ~port_leds::kPlaying;
    view_.setLedColor(Led::LedPed1, led_color::kGrey);
    diagnostics_.clearDelayLog();
}

void PlaybackControl::twoPlayers() {
    if (!preparedSongPlayable()) {
        return;
    }
    if (state_.songIsLoop) {
        loopAudio_.avviaLoop();
        preload_.endForStart();
        return;
    }
    if (state_.activePlayer == 1) {
        devices_.mediaPlayer2.play();
        state_.activePlayer = 2;
    } else {
        devices_.mediaPlayer1.play();
        state_.activePlayer = 1;
    }
    started();
    if (values_.fade) {
        fades_.startFadeOut();
    }
    if (values_.fadein) {
        fades_.startFadeIn();
    }
}

void PlaybackControl::started() {
    state_.lastEventTime = devices_.clock.secondsSinceMidnight();
    state_.play1On = true;
    state_.pedal1Held = true;
    state_.portOutByte |= port_leds::kPlaying;
    view_.setLedColor(Led::LedPed1, led_color::kRed);
    tempoLight_.stopBeats();
    preload_.endForStart();
}

void PlaybackControl::enter() {
    if (!state_.groove1File.isEmpty()) {
        riproduci();
    } else {
        state_.pedal1Held = false;
    }
}

void PlaybackControl::stopEverything() {
    if (state_.songIsLoop) {
        loopAudio_.fermaAudio();
    }
    // Both players also beside a loop song: in two-player mode the MP3 started before the loop
    // was prepared plays on until the loop starts, and this key is the one that silences all.
    devices_.mediaPlayer1.stop();
    devices_.mediaPlayer2.stop();
    // A fade left running would go on with the other player once ActivePlayer is 1 again, and a
    // fade-in whose steps have shrunk below a unit never reaches its end: its timer would tick
    // for the rest of the evening. Every load gives a player its level back.
    fades_.stop();
    state_.activePlayer = 1;
    devices_.volume1.setLevel(0);
    view_.setLedColor(Led::LedPreload, led_color::kRed);
    state_.play1On = false;
    state_.pedal1Held = false;
    view_.setLedColor(Led::LedPed1, led_color::kGrey);
    diagnostics_.clearDelayLog();
    state_.play2On = false;
    state_.pedal2Held = false;
    state_.portOutByte = port_leds::kConnected;  // reaches the port at the next polling write
    view_.setLedColor(Led::LedPed2, led_color::kGrey);
    preload_.start();
}

}  // namespace vandrelo
