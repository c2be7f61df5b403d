/*
 * Collects a plain-text system report, one string per line. The report gives the operating system,
 * the kernel and the Qt version, then the audio output's own lines, then the pedal ports, sorted
 * into a parallel list and a MIDI list. Each call to lines() reads everything afresh, so the
 * report shows devices as they are at the moment it is asked for.
 */
#include "player/core/system_information.h"

#include "components/audio_output.h"
#include "components/parallel_port.h"
#include "components/pedals/keyboard_pedal_port.h"
#include "components/pedals/midi_pedal_port.h"

#include <QSysInfo>

namespace vandrelo {

namespace {

// An empty list reads "nessuna" rather than leaving the line blank after its colon.
QString listed(const QStringList& names) {
    return names.isEmpty() ? QStringLiteral("nessuna") : names.join(QStringLiteral(", "));
}

}  // namespace

SystemInformation::SystemInformation(const AudioOutput& output, ParallelPort& io1)
    : output_(output), io1_(io1) {}

QStringList SystemInformation::lines() const {
    QStringList lines{QStringLiteral("Sistema operativo: ") + QSysInfo::prettyProductName(),
                      QStringLiteral("Kernel: ") + QSysInfo::kernelType() + QLatin1Char(' ') +
                          QSysInfo::kernelVersion(),
                      QStringLiteral("Qt: ") + QString::fromLatin1(qVersion())};
    // An output that describes nothing still gets one line, so the report always says something
    // about audio.
    const QStringList audio = output_.describe();
    lines << (audio.isEmpty() ? QStringList{QStringLiteral("Uscita audio: non disponibile")}
                              : audio);
    // The port lists the names it finds now (index 0 looks again), ten at most.
    QStringList parallel;
    QStringList midi;
    for (int index = 0; index < 10; ++index) {
        const QString name = io1_.portName(2, index);
        // The keyboard pedal is always there, so it is left out of both lists.
        if (name.isEmpty() || name == KeyboardPedalPort::name()) {
            continue;
        }
        if (MidiPedalPort::isMidiName(name)) {
            // MIDI names are listed without their prefix. For example, a name made of the prefix
            // plus "X" is shown as "X".
            midi << name.mid(MidiPedalPort::namePrefix().size());
        } else {
            parallel << name;
        }
    }
    lines << QStringLiteral("Porte parallele: ") + listed(parallel);
    lines << QStringLiteral("Porte MIDI: ") + listed(midi);
    return lines;
}

}  // namespace vandrelo
