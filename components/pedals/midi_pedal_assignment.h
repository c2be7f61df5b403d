#pragma once

#include <QString>

#include <array>
#include <optional>

namespace vandrelo {

// What a pedal on a MIDI controller sends. Note On and Note Off of one key are one control.
enum class MidiControlKind { ControlChange, Note, ProgramChange };

// One control of a MIDI device: the kind, the channel (1 to 16) and the controller, key or
// program number (0 to 127). The channel belongs to the control, so two pedals that differ only
// by channel stay two pedals.
struct MidiControl {
    MidiControlKind kind = MidiControlKind::ControlChange;
    int channel = 1;
    int number = 0;

    friend bool operator==(const MidiControl&, const MidiControl&) = default;
};

// A pedal bound to a control. A latching pedal sends one message per press (alternating "on"
// and "off" values, or always the same one), so each message is a press of its own.
struct MidiPedalBinding {
    MidiControl control;
    bool latching = false;

    friend bool operator==(const MidiPedalBinding&, const MidiPedalBinding&) = default;
};

// The controls of pedal 1 and pedal 2. A missing one is still to be found.
struct MidiPedalAssignment {
    std::array<std::optional<MidiPedalBinding>, 2> pedals;

    bool isComplete() const { return pedals[0].has_value() && pedals[1].has_value(); }
    bool isEmpty() const { return !pedals[0].has_value() && !pedals[1].has_value(); }

    // The text kept in the settings: "cc:1:64;note:10:36:latch" (kind, channel, number, and the
    // latching mark), pedal 1 first. The empty text stands for the empty assignment; a missing
    // pedal of an incomplete one is left empty ("cc:1:64;"), which fromText does not take back.
    QString toText() const;
    // The assignment of a text made by toText: both pedals, different controls. Nothing for a
    // text that is not one.
    static std::optional<MidiPedalAssignment> fromText(const QString& text);

    friend bool operator==(const MidiPedalAssignment&, const MidiPedalAssignment&) = default;
};

}  // namespace vandrelo
