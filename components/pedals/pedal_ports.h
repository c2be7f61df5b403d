#pragma once

#include "components/parallel_port.h"
#include "components/pedals/keyboard_pedal_port.h"
#include "components/pedals/midi_pedal_port.h"

#include <QStringList>

#include <memory>

namespace vandrelo {

// All the ways a pedal can reach the player, behind one port: the parallel ports, the keyboard
// and the MIDI inputs, named in that order (ten names at most). Opening a name opens the port
// it belongs to, and the other calls go to that one until it is closed.
class PedalPorts final : public ParallelPort {
public:
    static constexpr int kMaxNames = 10;

    PedalPorts(std::unique_ptr<ParallelPort> parallel, std::unique_ptr<KeyboardPedalPort> keyboard,
               std::unique_ptr<MidiPedalPort> midi);
    ~PedalPorts() override;

    PedalPorts(const PedalPorts&) = delete;
    PedalPorts& operator=(const PedalPorts&) = delete;

    void setSettingA(int value) override;
    void setSettingB(int value) override;
    int open(const QString& name, const QString& extra) override;
    int readStatus() override;
    int writeData(int value) override;
    void close() override;
    // The names as listed at the last call for index 0 (or the first call).
    QString portName(int kind, int index) override;

    ParallelPort& parallel() { return *parallel_; }
    KeyboardPedalPort& keyboard() { return *keyboard_; }
    MidiPedalPort& midi() { return *midi_; }

private:
    QStringList listNames(int kind);

    std::unique_ptr<ParallelPort> parallel_;
    std::unique_ptr<KeyboardPedalPort> keyboard_;
    std::unique_ptr<MidiPedalPort> midi_;
    ParallelPort* opened_ = nullptr;
    QStringList names_;
    bool listed_ = false;
};

// The ports of this machine: /dev/parportN, the keyboard, the MIDI inputs through RtMidi.
std::unique_ptr<PedalPorts> makeMachinePedalPorts();

}  // namespace vandrelo
