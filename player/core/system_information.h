#pragma once

#include <QStringList>

namespace vandrelo {

class AudioOutput;
class ParallelPort;

// What "Cosa c'è nel mio PC?" of the About window lists: the system, the libraries, the sound
// output and the pedal ports, as they are at the moment it is asked.
class SystemInformation {
public:
    SystemInformation(const AudioOutput& output, ParallelPort& io1);

    QStringList lines() const;

private:
    const AudioOutput& output_;
    ParallelPort& io1_;
};

}  // namespace vandrelo
