#pragma once

#include "components/hires_timer.h"
#include "player/playback/playback_view.h"

#include <QString>

#include <memory>
#include <optional>

namespace vandrelo {

class AudioOutput;
class UserDialogs;

// The sound output watched during the show: the indicator LedAudio tells whether a device plays,
// and the performer is told once when there is none after the first look and once for every
// device lost, never again while it stays lost. The songs go on in silence meanwhile.
class AudioStatus {
public:
    // How often the output is looked at.
    static constexpr double kIntervalMs = 250;

    static constexpr Rgb kWithDevice = 0x00C000;
    static constexpr Rgb kWithoutDevice = 0xFF0000;
    static constexpr Rgb kNotKnownYet = 0x808080;  // the first look is still under way

    static QString noDeviceText();
    static QString lostText();

    AudioStatus(AudioOutput& output, TimerFactory& timers, UserDialogs& dialogs,
                PlaybackView& view);
    ~AudioStatus();
    AudioStatus(const AudioStatus&) = delete;
    AudioStatus& operator=(const AudioStatus&) = delete;

    // Starts watching: the first look comes one interval later, once the window is up.
    void start();
    void stop();

private:
    void look();
    void showLed(Rgb color);
    void tell(const QString& text);

    AudioOutput& output_;
    UserDialogs& dialogs_;
    PlaybackView& view_;
    std::unique_ptr<HiResTimer> timer_;
    std::optional<Rgb> shown_;
    // A message is open: losses meanwhile (a device that comes and goes) are folded into it
    // rather than stacked on it.
    bool telling_ = false;
    bool probeSeen_ = false;
    int lostSeen_ = 0;
};

}  // namespace vandrelo
