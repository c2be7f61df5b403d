/*
 * Keeps the chosen pedal port and the learned MIDI pedal assignment as two keyed values in a file
 * beside the settings, under the given folder. Each call builds a fresh SideFile on that path:
 * read gives both values, write replaces the file as a whole, and each remember call sets one key
 * through setValue.
 */
#include "settings/port_choice.h"

#include "settings/side_file.h"

namespace vandrelo {

namespace {

const QString kPortKey = QStringLiteral("Porta");
const QString kMidiKey = QStringLiteral("PedaliMidi");

}  // namespace

PortChoice::PortChoice(QString folder) : folder_(std::move(folder)) {}

QString PortChoice::path() const {
    return folder_ + QStringLiteral("/Sorvanta-pedali.txt");
}

PortChoice::Value PortChoice::read() const {
    const QMap<QString, QString> values = SideFile(path()).read();
    return Value{values.value(kPortKey), values.value(kMidiKey)};
}

bool PortChoice::write(const Value& value) const {
    return SideFile(path()).write({{kPortKey, value.port}, {kMidiKey, value.midiAssignment}});
}

bool PortChoice::rememberPort(const QString& port) const {
    return SideFile(path()).setValue(kPortKey, port);
}

bool PortChoice::rememberMidiAssignment(const QString& assignment) const {
    return SideFile(path()).setValue(kMidiKey, assignment);
}

}  // namespace vandrelo
