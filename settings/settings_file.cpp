#include "settings/settings_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <utility>

namespace vandrelo {

namespace {

// QSaveFile writes a temporary file next to the target and renames it only after a complete,
// flushed write, so an interrupted save leaves the previous file intact.
bool saveAtomically(const QString& path, const QByteArray& content) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return false;
    }
    // Without commit() the temporary file is discarded and the target stays untouched.
    return file.write(content) == content.size() && file.commit();
}

}  // namespace

SettingsFile::SettingsFile(QString folder) : folder_(std::move(folder)) {
    if (folder_.isEmpty()) {
        folder_ = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    }
}

QString SettingsFile::path() const {
    return folder_ + QStringLiteral("/Sorvanta.ini");
}

QString SettingsFile::backupPath() const {
    return folder_ + QStringLiteral("/Sorvanta.old");
}

bool SettingsFile::exists() const {
    return QFileInfo(path()).isFile();
}

std::optional<QByteArray> SettingsFile::read() const {
    QFile file(path());
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        return std::nullopt;
    }
    return bytes;
}

std::optional<QString> SettingsFile::write(const QByteArray& content) const {
    if (QDir().mkpath(folder_) && saveAtomically(path(), content)) {
        return std::nullopt;
    }
    return QStringLiteral(
               "Impossibile salvare le impostazioni nel file %1. "
               "Le modifiche valgono fino alla chiusura del programma.")
        .arg(QDir::toNativeSeparators(path()));
}

bool SettingsFile::backUp() const {
    const std::optional<QByteArray> content = read();
    return content && saveAtomically(backupPath(), *content);
}

}  // namespace vandrelo
