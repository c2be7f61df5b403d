#include "player/shell/audio_status.h"

#include "components/audio_output.h"
#include "components/user_dialogs.h"
#include "player/core/program_title.h"

namespace vandrelo {

QString AudioStatus::noDeviceText() {
    return QStringLiteral(
        "Nessun dispositivo audio disponibile: Sorvanta funziona in silenzio finché non se ne "
        "può usare uno.");
}

QString AudioStatus::lostText() {
    return QStringLiteral(
        "Il dispositivo audio si è scollegato: Sorvanta continua in silenzio e lo riprende "
        "appena torna disponibile.");
}

AudioStatus::AudioStatus(AudioOutput& output, TimerFactory& timers, UserDialogs& dialogs,
                         PlaybackView& view)
    : output_(output), dialogs_(dialogs), view_(view), timer_(timers.createTimer()) {
    timer_->setInterval(kIntervalMs);
    timer_->setTickHandler([this] { look(); });
}

AudioStatus::~AudioStatus() = default;

void AudioStatus::start() {
    timer_->setEnabled(true);
}

void AudioStatus::stop() {
    timer_->setEnabled(false);
}

void AudioStatus::look() {
    if (output_.probing()) {
        showLed(kNotKnownYet);
        return;
    }
    const bool hasDevice = output_.hasDevice();
    showLed(hasDevice ? kWithDevice : kWithoutDevice);
    // What was seen is marked before anything is said: a message box runs the event loop, and
    // this timer with it, until the performer closes it.
    if (!probeSeen_) {
        probeSeen_ = true;
        lostSeen_ = output_.lostCount();
        if (!hasDevice) {
            tell(noDeviceText());
        }
        return;
    }
    const int lost = output_.lostCount();
    if (lost > lostSeen_) {
        lostSeen_ = lost;
        tell(lostText());
    }
}

void AudioStatus::showLed(Rgb color) {
    if (shown_ == color) {
        return;
    }
    shown_ = color;
    view_.setLedColor(Led::LedAudio, color);
}

void AudioStatus::tell(const QString& text) {
    // The message box runs the event loop, and this timer with it, until it is closed: a device
    // lost again meanwhile would open a box on top of the box, one for each time it flickers.
    if (telling_) {
        return;
    }
    telling_ = true;
    dialogs_.message({text, kPlayerMessageTitle, MessageIcon::Exclamation, MessageButtons::Ok, 0});
    telling_ = false;
}

}  // namespace vandrelo
