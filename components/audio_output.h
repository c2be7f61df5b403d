#pragma once

#include <QString>
#include <QStringList>

namespace vandrelo {

// The sound output as the player's logic sees it: whether a device plays, whether one was lost
// during the show, and where the metronome click goes. The songs' own controls are the media
// players, the master volume and the loop sound.
class AudioOutput {
public:
    virtual ~AudioOutput() = default;

    // True while the first look for a device is still under way (the program starts before it).
    virtual bool probing() const = 0;
    // A real device plays the sound; false: the output runs in silence, keeping time.
    virtual bool hasDevice() const = 0;
    // Devices lost since the program started; a change means the sound went away.
    virtual int lostCount() const = 0;
    // The output as it is now, one line per fact, for the system information window.
    virtual QStringList describe() const = 0;

    // Where the click can go, as the settings dialog lists them; the first is the default.
    virtual QStringList clickOutputs() const = 0;
    // A choice from clickOutputs(); an unknown one leaves the default.
    virtual void setClickOutput(const QString& choice) = 0;
    virtual QString clickOutput() const = 0;
    // The click's own level, 0 (silent) to 100 (full), apart from the master volume.
    virtual void setClickLevel(int percent) = 0;
    virtual int clickLevel() const = 0;
};

}  // namespace vandrelo
