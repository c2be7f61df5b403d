#pragma once

#include <QString>

namespace vandrelo {

// The pedal port the performer chose, and the pedals learned on a MIDI controller, kept from one
// show to the next in a small file of their own beside the settings file (whose layout stays as
// it always was).
class PortChoice {
public:
    struct Value {
        QString port;  // "LPT1:", "Tastiera (Pag giù / Pag su)", "MIDI: …"; empty: none
        QString midiAssignment;  // the learned MIDI pedals; empty: found automatically
    };

    explicit PortChoice(QString folder);

    QString path() const;
    // What the file holds; an absent or unreadable file gives empty values.
    Value read() const;
    // Replaces the file as a whole; false when it could not be written.
    bool write(const Value& value) const;
    bool rememberPort(const QString& port) const;
    bool rememberMidiAssignment(const QString& assignment) const;

private:
    QString folder_;
};

}  // namespace vandrelo
