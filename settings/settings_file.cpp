/*
 * Locates, reads and writes the settings file and its numbered backups in one folder. read fetches
 * at most one byte past the read limit from a regular file and reports why it failed; write first
 * preserves the current file through backUp, then saves the new content. backUp reuses an
 * identical backup or claims the first free name, copying readable content and moving an
 * unreadable file aside.
 */
#include "settings/settings_file.h"

#include "settings/settings_fields.h"
#include "settings/whole_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <utility>

namespace vandrelo {

namespace {

// Anything but a permissions or open error is reported as a read error.
QString readProblem(const QFile& file) {
    switch (file.error()) {
        case QFileDevice::PermissionsError:
            return QStringLiteral("permessi insufficienti");
        case QFileDevice::OpenError:
            return QStringLiteral("il file non si apre");
        default:
            return QStringLiteral("errore di lettura");
    }
}

// The whole of a file, nothing when it cannot be read.
std::optional<QByteArray> wholeFile(const QString& path) {
    QFile file(path);
    // Paths that are not regular files are refused before opening, and a read error discards the
    // bytes read so far.
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        return std::nullopt;
    }
    return bytes;
}

// Far more backups than damaged files a performer will ever meet; past them nothing is kept.
constexpr int kMostBackups = 1000;

}  // namespace

// An empty folder means the platform's generic configuration location.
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

QString SettingsFile::numberedBackupPath(int number) const {
    // Number 0 is the plain backup name and others add a suffix, e.g. 3 gives "Sorvanta.old.3".
    return number == 0 ? backupPath() : backupPath() + QStringLiteral(".%1").arg(number);
}

bool SettingsFile::exists() const {
    return QFileInfo(path()).isFile();
}

std::optional<QByteArray> SettingsFile::read(QString* problem) const {
    QFile file(path());
    // Only a regular file is opened: a pipe or a device in its place would never end.
    if (!exists()) {
        if (problem != nullptr) {
            *problem = QStringLiteral("non è un file");
        }
        return std::nullopt;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        if (problem != nullptr) {
            *problem = readProblem(file);
        }
        return std::nullopt;
    }
    // Reading one byte past the limit makes the result longer than kSettingsReadLimit exactly when
    // the file is.
    QByteArray bytes = file.read(kSettingsReadLimit + 1);
    if (file.error() != QFileDevice::NoError) {
        if (problem != nullptr) {
            *problem = readProblem(file);
        }
        return std::nullopt;
    }
    return bytes;
}

std::optional<QString> SettingsFile::write(const QByteArray& content) {
    // backUp clears keepBeforeWriting_ once a copy exists, so later writes skip it; a failed
    // backup blocks the write entirely.
    if (keepBeforeWriting_ && exists()) {
        if (!backUp()) {
            return QStringLiteral(
                       "Impossibile salvare le impostazioni nel file %1: non è stato possibile "
                       "conservarne prima una copia, e il file non è stato sostituito. Le "
                       "modifiche valgono fino alla chiusura del programma.")
                .arg(QDir::toNativeSeparators(path()));
        }
    }
    if (QDir().mkpath(folder_) && saveWhole(path(), content)) {
        return std::nullopt;
    }
    return QStringLiteral(
               "Impossibile salvare le impostazioni nel file %1. "
               "Le modifiche valgono fino alla chiusura del programma.")
        .arg(QDir::toNativeSeparators(path()));
}

std::optional<QString> SettingsFile::backUp() {
    const std::optional<QByteArray> content = wholeFile(path());
    int free = -1;
    for (int number = 0; number < kMostBackups; ++number) {
        const QString backup = numberedBackupPath(number);
        // A dangling link counts as taken, so it is never overwritten; the scan stops at the first
        // free name and compares only the backups before it.
        if (!QFileInfo::exists(backup) && !QFileInfo(backup).isSymLink()) {
            free = number;
            break;
        }
        // An existing backup with identical content already preserves the file, so no new copy is
        // made.
        if (content && wholeFile(backup) == content) {
            keepBeforeWriting_ = false;
            return backup;
        }
    }
    // Fails when all names are taken or the file vanished during the scan.
    if (free < 0 || !exists()) {
        return std::nullopt;
    }
    const QString backup = numberedBackupPath(free);
    // What cannot be read cannot be copied; moved aside, it is kept all the same.
    const bool kept = content ? saveWhole(backup, *content) : QFile::rename(path(), backup);
    if (!kept) {
        return std::nullopt;
    }
    keepBeforeWriting_ = false;
    return backup;
}

}  // namespace vandrelo
