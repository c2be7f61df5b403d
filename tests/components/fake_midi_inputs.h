/*
 * Stands in for the MIDI input layer in tests. FakeMidiInputs lists and opens names from a
 * FakeMidiSystem the test owns, and stores the opened name and handlers there. The Connection it
 * returns clears them again when destroyed. While an input is open, send and unplug on the system
 * call the stored handlers; with none open they do nothing.
 */
#pragma once

#include "components/pedals/midi_inputs.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace vandrelo::testing {

// MIDI inputs for tests: the listed names exist; a test plays the device of the open input.
struct FakeMidiSystem {
    QStringList names;
    QString openedName;  // empty while no input is open
    MidiInputHandlers handlers;

    void send(const std::vector<std::uint8_t>& bytes) const {
        if (!openedName.isEmpty()) {
            handlers.message(bytes);
        }
    }
    void unplug() const {
        if (!openedName.isEmpty()) {
            handlers.lost();
        }
    }
};

class FakeMidiInputs final : public MidiInputs {
public:
    explicit FakeMidiInputs(FakeMidiSystem& system) : system_(system) {}

    QStringList names() override { return system_.names; }

    std::unique_ptr<MidiConnection> open(const QString& name, MidiInputHandlers handlers) override {
        // An unknown name gives null, and so does a second open while one input is held, because
        // the system has a single handlers slot that a second open would overwrite.
        if (!system_.names.contains(name) || !system_.openedName.isEmpty()) {
            return nullptr;
        }
        system_.openedName = name;
        system_.handlers = std::move(handlers);
        return std::make_unique<Connection>(system_);
    }

private:
    struct Connection final : MidiConnection {
        explicit Connection(FakeMidiSystem& system) : system(system) {}
        // Destroying the connection is what closes the input: afterwards send and unplug are
        // ignored, and open can succeed again.
        ~Connection() override {
            system.openedName.clear();
            system.handlers = {};
        }
        FakeMidiSystem& system;
    };

    FakeMidiSystem& system_;
};

}  // namespace vandrelo::testing
