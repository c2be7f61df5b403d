#pragma once

#include "components/pedals/midi_inputs.h"

#include <chrono>
#include <string>

namespace vandrelo {

// The MIDI inputs of the machine through RtMidi: the ALSA sequencer's, then those of a JACK
// server that runs already (none is started). Without a MIDI system there are simply none.
//
// An open input is watched from a thread of its own: every `checkInterval` the input is looked
// for in the system's list, by the name with ALSA's numbers, so that a device that was unplugged
// and plugged in again counts as gone too.
class RtMidiInputs final : public MidiInputs {
public:
    explicit RtMidiInputs(std::string clientName = "Vandrelo",
                          std::chrono::milliseconds checkInterval = std::chrono::milliseconds(500));

    QStringList names() override;
    std::unique_ptr<MidiConnection> open(const QString& name, MidiInputHandlers handlers) override;

private:
    std::string clientName_;
    std::chrono::milliseconds checkInterval_;
};

}  // namespace vandrelo
