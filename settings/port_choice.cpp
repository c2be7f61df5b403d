#include "settings/port_choice.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace vandrelo {

namespace {

const QString kPortKey = QStringLiteral("Porta=");
const QString kMidiKey = QStringLiteral("PedaliMidi=");

}  // namespace

PortChoice::PortChoice(QString folder) : folder_(std::move(folder)) {}

QString PortChoice::path() const {
    return folder_ + QStringLiteral("/Sorvanta-pedali.txt");
}

PortChoice::Value PortChoice::read() const {
    Value value;
    QFile file(path());
    if (!file.open(QIODevice::ReadOnly)) {
        return value;
    }
    // A few short lines; anything longer is not ours.
    const QByteArray bytes = file.read(64 * 1024);
    for (const QString& raw : QString::fromUtf8(bytes).split(QLatin1Char('\n'))) {
        const QString line = raw.endsWith(QLatin1Char('\r')) ? raw.chopped(1) : raw;
        if (line.startsWith(kPortKey)) {
            value.port = line.mid(kPortKey.size());
        } else if (line.startsWith(kMidiKey)) {
            value.midiAssignment = line.mid(kMidiKey.size());
        }
    }
    return value;
}

bool PortChoice::write(const Value& value) const {
    const auto oneLine = [](QString text) {
        text.remove(QLatin1Char('\r'));
        text.remove(QLatin1Char('\n'));
        return text;
    };
    if (!QDir().mkpath(folder_)) {
        return false;
    }
    QSaveFile file(path());
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    const QString text = kPortKey + oneLine(value.port) + QLatin1Char('\n') + kMidiKey +
                         oneLine(value.midiAssignment) + QLatin1Char('\n');
    file.write(text.toUtf8());
    return file.commit();
}

bool PortChoice::rememberPort(const QString& port) const {
    Value value = read();
    value.port = port;
    return write(value);
}

bool PortChoice::rememberMidiAssignment(const QString& assignment) const {
    Value value = read();
    value.midiAssignment = assignment;
    return write(value);
}

}  // namespace vandrelo
