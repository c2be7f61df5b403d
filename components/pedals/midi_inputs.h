#pragma once

#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <span>

namespace vandrelo {

// Where an open MIDI input delivers. Both may be called on a thread of the MIDI system.
struct MidiInputHandlers {
    // The bytes of one or more messages as the device sent them.
    std::function<void(std::span<const std::uint8_t>)> message;
    // The device went away; called at most once.
    std::function<void()> lost;
};

// An open MIDI input. Destroying it closes the input; no handler runs once the destructor has
// returned.
class MidiConnection {
public:
    virtual ~MidiConnection() = default;
};

// The MIDI inputs of the machine.
class MidiInputs {
public:
    virtual ~MidiInputs() = default;
    // The names of the inputs present now, in a stable order.
    virtual QStringList names() = 0;
    // Opens the input of that name, or gives nothing when it cannot.
    virtual std::unique_ptr<MidiConnection> open(const QString& name,
                                                 MidiInputHandlers handlers) = 0;
};

}  // namespace vandrelo
