#pragma once

// What bench_kill_writer's modes share: the kinds of write, the layout of a kind's folder, the two
// settings records, and the small file helpers the writer and the check both need.

#include "archive/archive_files.h"
#include "common/paths.h"
#include "settings/settings_codec.h"
#include "settings/settings_record.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QString>

#include <optional>

namespace killbench {

enum class Kind { Settings, WorkingCopy, GenreFilter };

inline std::optional<Kind> kindNamed(const QString& name) {
    if (name == QStringLiteral("settings")) {
        return Kind::Settings;
    }
    if (name == QStringLiteral("working-copy")) {
        return Kind::WorkingCopy;
    }
    if (name == QStringLiteral("genre-filter")) {
        return Kind::GenreFilter;
    }
    return std::nullopt;
}

// Songs in the user's archive: the genre filter runs on "a few thousand", the replacement of the
// working copy on an archive of a size performers really have.
inline int songCount(Kind kind) {
    return kind == Kind::GenreFilter ? 3000 : 1500;
}

// One kind's folder, as prepare() lays it out:
//   config/           the settings folder (Sorvanta.ini, Sorvanta.old)
//   program/          the template and, beside it, the working copy and the scratch archive
//   user/             the user's archive, which no step may change
//   genres/pop/, genres/rock/   two genre folders of MP3 files
//   snapshot/         the check's copy of the working copy as the kill left it
//   left/             files earlier kills left behind, moved out of the way by the check
//   *.expected        what the check compares with
struct Layout {
    explicit Layout(const QString& root) : dir(root) {}
    QString at(const QString& name) const { return dir.filePath(name); }

    QString config() const { return at(QStringLiteral("config")); }
    QString earlierBackupExpected() const { return at(QStringLiteral("backup.expected")); }
    QString settingsSeen() const { return at(QStringLiteral("settings.seen")); }

    QString program() const { return at(QStringLiteral("program")); }
    QString templatePath() const {
        return vandrelo::joinPath(program(), vandrelo::archive_file::kTemplate);
    }
    QString workingCopy() const {
        return vandrelo::joinPath(program(), vandrelo::archive_file::kPlayerWorkingCopy);
    }
    QString userArchive() const { return at(QStringLiteral("user/archivio.vdr")); }
    QString userHashExpected() const { return at(QStringLiteral("user.sha256")); }
    // Genre folders are settings values: they end with the separator.
    QString genre(int index) const {
        return at(index == 0 ? QStringLiteral("genres/pop") : QStringLiteral("genres/rock")) +
               QLatin1Char('/');
    }
    QString snapshot() const { return at(QStringLiteral("snapshot")); }

    QDir dir;
};

// The two records the settings save alternates between: they differ in every kind of field
// (folders, numbers with decimals, booleans, colours, font), so a file that mixes them is caught.
inline vandrelo::SettingsRecord settingsRecord(int which) {
    using vandrelo::ProgramValue;
    vandrelo::SettingsRecord record;
    if (which == 0) {
        record.loopFolder = ProgramValue::text(QStringLiteral("/home/palco/loop/"));
        for (int i = 0; i < vandrelo::kMp3FolderCount; ++i) {
            record.mp3Folders.at(static_cast<size_t>(i)) =
                ProgramValue::text(QStringLiteral("/home/palco/mp3/genere %1/").arg(i));
        }
        record.columnShown.fill(ProgramValue::number(-1));
        record.listFont = {QStringLiteral("DejaVu Sans"), 12.5, true, false};
        record.pedalIntervalMs = 1.5;
    } else {
        record.loopFolder = ProgramValue::text(QStringLiteral("/media/chiavetta/basi/"));
        record.mp3Folders.at(0) = ProgramValue::text(QStringLiteral("/media/chiavetta/liscio/"));
        record.columnShown.fill(ProgramValue::number(0));
        record.listFont = {QStringLiteral("MS Sans Serif"), 9.75, false, true};
        record.metroFreq = ProgramValue::number(880);
        record.columnWidth = {300, 60, 45, 45, 45, 150, 150, 200};
    }
    return record;
}

inline QByteArray settingsBytes(int which) {
    return vandrelo::writeSettings(settingsRecord(which));
}

// What an earlier upgrade left as the backup: a file of the first releases' layout.
inline QByteArray earlierBackupBytes() {
    return QByteArrayLiteral("\"/home/palco/loop/\"\r\n5000,50,#TRUE#,4\r\n\"Arial\",10\r\n");
}

inline std::optional<QByteArray> readAll(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    return file.readAll();
}

inline bool writeAll(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

inline QByteArray sha256Of(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&file);
    return hash.result().toHex();
}

// The files SQLite keeps beside a database while it writes: a journal left by a kill is rolled
// back into whatever file then has the database's name.
inline const QStringList& sideSuffixes() {
    static const QStringList suffixes = {QStringLiteral("-journal"), QStringLiteral("-wal"),
                                         QStringLiteral("-shm")};
    return suffixes;
}

}  // namespace killbench
