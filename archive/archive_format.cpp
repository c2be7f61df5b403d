/*
 * Tells a file's format from its first 32 bytes, not its extension, and writes a compacted copy of
 * an SQLite archive with VACUUM INTO while the source stays open read-only.
 */
#include "archive/archive_format.h"

#include "archive/archive_error.h"
#include "archive/sqlite_db.h"

#include <QFile>
#include <QFileInfo>

namespace vandrelo {

ArchiveFormat detectArchiveFormat(const QString& path) {
    QFile file(path);
    // A directory or absent path counts as Missing before any open is tried, so Unreadable means
    // only a file that exists but won't open.
    if (!QFileInfo(path).isFile()) {
        return ArchiveFormat::Missing;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        return ArchiveFormat::Unreadable;
    }
    const QByteArray head = file.read(32);
    if (head.startsWith(QByteArrayLiteral("SQLite format 3\0"))) {
        return ArchiveFormat::Sqlite;
    }
    // Jet 3, Jet 4 and ACE files begin with a page signature and the engine's name at byte 4.
    if (head.size() >= 19 && head.startsWith(QByteArray("\x00\x01\x00\x00", 4)) &&
        (head.mid(4, 15) == QByteArrayLiteral("Standard Jet DB") ||
         head.mid(4, 15) == QByteArrayLiteral("Standard ACE DB"))) {
        return ArchiveFormat::Jet;
    }
    return ArchiveFormat::Other;
}

void compactArchive(const QString& source, const QString& destination) {
    // The check runs before the source is opened, so the user gets this message instead of a store
    // error.
    if (QFileInfo::exists(destination)) {
        throw ArchiveError(
            QStringLiteral("Impossibile compattare: il file %1 esiste già.").arg(destination));
    }
    SqliteDb db(source, SqliteDb::Mode::ReadOnly);
    // The destination is bound as a value, so a path containing quotes needs no escaping; one step
    // runs the whole copy.
    SqliteStatement vacuum = db.prepare({QStringLiteral("VACUUM INTO ?"), {destination}});
    vacuum.step();
}

}  // namespace vandrelo
