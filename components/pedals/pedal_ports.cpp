/*
 * Combines a parallel, a keyboard and a MIDI pedal port behind one ParallelPort. Names are
 * gathered from all three, and open picks the port that owns a name. Later reads, writes and close
 * go only to the port last opened with success, held in opened_.
 */
#include "components/pedals/pedal_ports.h"

#include "components/pedals/rtmidi_inputs.h"
#include "components/real/ppdev_port.h"

#include <QCoreApplication>

namespace vandrelo {

PedalPorts::PedalPorts(std::unique_ptr<ParallelPort> parallel,
                       std::unique_ptr<KeyboardPedalPort> keyboard,
                       std::unique_ptr<MidiPedalPort> midi)
    : parallel_(std::move(parallel)), keyboard_(std::move(keyboard)), midi_(std::move(midi)) {}

PedalPorts::~PedalPorts() {
    close();
}

void PedalPorts::setSettingA(int value) {
    parallel_->setSettingA(value);
    keyboard_->setSettingA(value);
    midi_->setSettingA(value);
}

void PedalPorts::setSettingB(int value) {
    parallel_->setSettingB(value);
    keyboard_->setSettingB(value);
    midi_->setSettingB(value);
}

QStringList PedalPorts::listNames(int kind) {
    QStringList names;
    // Parallel names come first and empty ones are skipped. Then come one keyboard name and the
    // MIDI names, so the cut to kMaxNames drops trailing MIDI names first.
    for (int index = 0; index < kMaxNames; ++index) {
        const QString name = parallel_->portName(kind, index);
        if (!name.isEmpty()) {
            names << name;
        }
    }
    names << keyboard_->portName(kind, 0);
    names << midi_->portNames();
    return names.mid(0, kMaxNames);
}

QString PedalPorts::portName(int kind, int index) {
    if (index < 0 || index >= kMaxNames) {
        return {};
    }
    // Index 0 relists, so a caller walking indexes from 0 upward sees one snapshot. Other indexes
    // reuse it, and an index past the list gives an empty string.
    if (index == 0 || !listed_) {
        names_ = listNames(kind);
        listed_ = true;
    }
    return names_.value(index);
}

int PedalPorts::open(const QString& name, const QString& extra) {
    close();
    // Any other name goes to the parallel port. A nonzero result counts as open, and only then do
    // later calls reach the owner.
    ParallelPort* owner = parallel_.get();
    if (name == KeyboardPedalPort::name()) {
        owner = keyboard_.get();
    } else if (MidiPedalPort::isMidiName(name)) {
        owner = midi_.get();
    }
    const int result = owner->open(name, extra);
    if (result != 0) {
        opened_ = owner;
    }
    return result;
}

int PedalPorts::readStatus() {
    return opened_ != nullptr ? opened_->readStatus() : 0;
}

int PedalPorts::writeData(int value) {
    return opened_ != nullptr ? opened_->writeData(value) : 0;
}

void PedalPorts::close() {
    if (opened_ != nullptr) {
        opened_->close();
        opened_ = nullptr;
    }
}

std::unique_ptr<PedalPorts> makeMachinePedalPorts() {
    // The application name becomes the MIDI client name, with a fixed one when it is unset.
    QString client = QCoreApplication::applicationName();
    if (client.isEmpty()) {
        client = QStringLiteral("Vandrelo");
    }
    return std::make_unique<PedalPorts>(
        std::make_unique<PpdevPort>(), std::make_unique<KeyboardPedalPort>(),
        std::make_unique<MidiPedalPort>(std::make_unique<RtMidiInputs>(client.toStdString())));
}

}  // namespace vandrelo
