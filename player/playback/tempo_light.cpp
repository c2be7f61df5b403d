#include "player/playback/tempo_light.h"

#include <cmath>

namespace vandrelo {

TempoLight::TempoLight(HiResTimer& tmrBpmOn, HiResTimer& tmrBpmOff, ParallelPort& io1,
                       ClickTone& click, PlaybackState& state, const SettingsRecord& settings,
                       PlaybackView& view)
    : tmrBpmOn_(tmrBpmOn),
      tmrBpmOff_(tmrBpmOff),
      io1_(io1),
      click_(click),
      state_(state),
      settings_(settings),
      view_(view) {
    tmrBpmOff_.setInterval(kFlashMs);
}

void TempoLight::start(double bpm) {
    // The first flash comes one beat after the preparation, also when the previous song's count
    // was still running at the same tempo.
    tmrBpmOn_.setEnabled(false);
    tmrBpmOn_.setInterval(beatInterval(bpm));
    arm();
}

void TempoLight::countIn() {
    if (state_.hwConnected && state_.songBpm > 0) {
        arm();
    }
}

void TempoLight::arm() {
    tmrBpmOn_.setEnabled(true);
    // " Fisso " is -1: the count never starts and the light stays steady.
    state_.metroCountdown = static_cast<int>(settings_.metroBeats.toNumber());
}

void TempoLight::stopBeats() {
    tmrBpmOn_.setEnabled(false);
}

void TempoLight::off() {
    tmrBpmOn_.setEnabled(false);
    tmrBpmOff_.setEnabled(false);
}

void TempoLight::tmrBpmOnTick() {
    if (state_.metroCountdown <= 0) {
        return;  // the count is over; the timer runs on unseen until a start or a preparation
    }
    // The beat is a bit of the LED byte: a preparation that resets the byte during a flash must
    // not be undone by the flash's end.
    state_.portOutByte |= port_leds::kBeat;
    io1_.writeData(state_.portOutByte);
    view_.setLedColor(Led::LedConnect, led_color::kYellow);
    --state_.metroCountdown;
    tmrBpmOff_.setEnabled(true);
    // Any value but 0 clicks: a hand-edited -1 or 2 still says the performer wants to hear it.
    if (settings_.metroOn.toNumber() != 0) {
        // Blocks for the click's length, as the PC speaker did; the events that wait meanwhile run
        // as soon as this tick returns.
        click_.click(static_cast<int>(std::lrint(settings_.metroFreq.toNumber())),
                     static_cast<int>(std::lrint(settings_.metroLength.toNumber())));
    }
}

void TempoLight::tmrBpmOffTick() {
    state_.portOutByte &= ~port_leds::kBeat;
    io1_.writeData(state_.portOutByte);
    view_.setLedColor(Led::LedConnect, led_color::kGreen);
    tmrBpmOff_.setEnabled(false);
}

}  // namespace vandrelo
