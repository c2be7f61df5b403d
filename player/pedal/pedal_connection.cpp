/*
 * Opens and closes the pedal interface's parallel port and keeps the shared playback state and the
 * LEDs on screen in step with it. attiva() checks that the port opened and that the interface is
 * present. Only then does it mark the connection, write the connected LED byte and start the
 * polling timer. Both ways out go through shutDown(): the timer stops first, then sound and LEDs
 * are turned off, the port is released, and every pedal and player flag is reset.
 */
#include "player/pedal/pedal_connection.h"

#include "player/core/program_title.h"

#include <cstdint>

namespace vandrelo {

namespace {

constexpr int kSettingB = 5;

}  // namespace

PedalConnection::PedalConnection(PlayerDevices& devices, PlayerTimers& timers, PlaybackState& state,
                                 const SettingsRecord& settings, SongList& songList,
                                 Playback& playback, PlaybackView& view)
    : devices_(devices),
      timers_(timers),
      state_(state),
      settings_(settings),
      songList_(songList),
      playback_(playback),
      view_(view) {}

void PedalConnection::message(const QString& text) {
    devices_.dialogs.message({text, kPlayerMessageTitle, MessageIcon::None, MessageButtons::Ok, 0});
}

void PedalConnection::attiva() {
    if (state_.hwConnected) {
        // Opening twice is refused, so a port already open is not opened again.
        message(QStringLiteral("Attenzione!!! Il collegamento è già attivo!"));
        return;
    }
    const int opened = devices_.io1.open(settings_.lptPort, QString());
    const int status = devices_.io1.readStatus();
    // The port control answers a 16-bit integer.
    if (static_cast<std::int16_t>(opened) == 0) {
        message(QStringLiteral("Apertura della porta parallela fallita."));
        state_.hwConnected = false;
        return;
    }
    if ((status & port_status::kPresent) == 0) {
        message(QStringLiteral("Attenzione!!! L'interfaccia hardware non è connessa!"));
        // The port opened, so it is shut down again. dropConnection() leaves any loop sound
        // playing.
        dropConnection();
        return;
    }
    state_.hwConnected = true;
    // The setting and the LED byte go out before polling starts, so the first tick already sees
    // the port configured.
    devices_.io1.setSettingB(kSettingB);
    state_.portOutByte = port_leds::kConnected;
    devices_.io1.writeData(state_.portOutByte);
    timers_.hiResTimer1->setEnabled(true);
    view_.setLedColor(Led::LedConnect, led_color::kGreen);
    songList_.focusList();
}

void PedalConnection::disattiva() {
    shutDown(true);
}

void PedalConnection::dropConnection() {
    shutDown(false);
}

void PedalConnection::shutDown(bool stopLoop) {
    // Polling stops first, so no tick reads a port that is being closed.
    timers_.hiResTimer1->setEnabled(false);
    playback_.tempoLight().off();
    if (stopLoop) {
        playback_.fermaAudio();
    }
    devices_.mediaPlayer1.stop();  // MediaPlayer2 of two-player mode plays on
    devices_.io1.writeData(0);     // every LED off before the port is let go
    devices_.io1.close();
    state_.hwConnected = false;
    view_.setLedColor(Led::LedConnect, led_color::kRed);
    view_.setLedColor(Led::LedPed1, led_color::kGrey);
    view_.setLedColor(Led::LedPed2, led_color::kGrey);
    // After a reconnect, polling starts from a clean state: no LEDs remembered, no player running,
    // no pedal held.
    state_.portOutByte = 0;
    state_.play1On = false;
    state_.play2On = false;
    state_.pedal1Held = false;
    state_.pedal2Held = false;
}

}  // namespace vandrelo
