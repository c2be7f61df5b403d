/*
 * Reads and writes a small text file of key=value lines as a QMap. setValue changes one key by
 * reading the whole file, editing the map and writing it all back through saveWhole.
 */
#include "settings/side_file.h"

#include "settings/whole_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace vandrelo {

SideFile::SideFile(QString path) : path_(std::move(path)) {}

QMap<QString, QString> SideFile::read() const {
    QMap<QString, QString> values;
    QFile file(path_);
    if (!file.open(QIODevice::ReadOnly)) {
        return values;
    }
    // A few short lines; anything longer is not ours.
    const QByteArray bytes = file.read(64 * 1024);
    for (const QString& raw : QString::fromUtf8(bytes).split(QLatin1Char('\n'))) {
        const QString line = raw.endsWith(QLatin1Char('\r')) ? raw.chopped(1) : raw;
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        // A line needs a '=' after at least one character. The key is everything before the first
        // '=', and a key given twice keeps its last value, since insert replaces it.
        if (equals > 0) {
            values.insert(line.left(equals), line.mid(equals + 1));
        }
    }
    return values;
}

bool SideFile::write(const QMap<QString, QString>& values) const {
    // Line breaks are removed, so every entry stays on one line and reads back as it was written.
    const auto oneLine = [](QString text) {
        text.remove(QLatin1Char('\r'));
        text.remove(QLatin1Char('\n'));
        return text;
    };
    // The file's folder is created first; if that fails, nothing is written and the result is
    // false.
    if (!QDir().mkpath(QFileInfo(path_).absolutePath())) {
        return false;
    }
    QString text;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        text += oneLine(it.key()) + QLatin1Char('=') + oneLine(it.value()) + QLatin1Char('\n');
    }
    return saveWhole(path_, text.toUtf8());
}

bool SideFile::setValue(const QString& key, const QString& value) const {
    // An absent or unreadable file reads as an empty map, so the file is then written with this
    // key alone.
    QMap<QString, QString> values = read();
    values.insert(key, value);
    return write(values);
}

SideFile stationFile(const QString& folder) {
    return SideFile(folder + QStringLiteral("/Sorvanta-postazione.txt"));
}

}  // namespace vandrelo
