/*
 * Builds the names MIDI inputs are listed and remembered by. It strips the parts of a system port
 * name that change when a device is plugged in again, then marks each repeat of a name with its
 * occurrence count.
 */
#include "components/pedals/midi_port_names.h"

#include <QHash>
#include <QRegularExpression>

namespace vandrelo {

QString stableMidiPortName(const QString& systemName) {
    static const QRegularExpression alsaNumbers(QStringLiteral("\\s+\\d+:\\d+$"));
    static const QRegularExpression bridgeNumber(
        QStringLiteral("^(a2j:.*) \\[\\d+\\]( \\((capture|playback)\\))"));
    QString name = systemName.trimmed();
    name.remove(alsaNumbers);
    name.replace(bridgeNumber, QStringLiteral("\\1\\2"));
    return name;
}

QStringList numberRepeatedNames(const QStringList& names) {
    QHash<QString, int> seen;
    QStringList numbered;
    for (const QString& name : names) {
        const int count = ++seen[name];
        // Names X, X, Y, X give X, X #2, Y, X #3.
        numbered << (count == 1 ? name : QStringLiteral("%1 #%2").arg(name).arg(count));
    }
    return numbered;
}

}  // namespace vandrelo
