#include "editor/setlists/setlist_writer.h"

#include "archive/sqlite_db.h"

#include <QFile>

#include <sys/stat.h>

namespace vandrelo {

FileIdentity fileIdentity(const QString& path) {
    struct stat info {};
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &info) != 0) {
        return {};
    }
    return {true, static_cast<quint64>(info.st_dev), static_cast<quint64>(info.st_ino)};
}

std::optional<quint32> fileChangeCounter(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    const QByteArray header = file.read(28);
    // The file format's write version: 1 for the rollback journal, which counts every write.
    if (header.size() < 28 || !header.startsWith(QByteArrayView("SQLite format 3\0", 16)) ||
        header.at(18) != 1) {
        return std::nullopt;
    }
    const auto byte = [&header](int at) {
        return static_cast<quint32>(static_cast<quint8>(header.at(at)));
    };
    return byte(24) << 24 | byte(25) << 16 | byte(26) << 8 | byte(27);
}

void writePositions(const QString& archive, const QString& field,
                    const QList<PositionChange>& changes) {
    if (changes.isEmpty()) {
        return;
    }
    SqliteDb db(archive);
    // The write lock from the start: another writer makes the whole command wait or fail, never
    // half of it.
    db.exec(QStringLiteral("BEGIN IMMEDIATE"));
    try {
        // The field is one of the five position fields, never text from outside.
        const QString update =
            QStringLiteral("UPDATE Songs SET \"%1\" = ? WHERE Id = ?").arg(field);
        for (const PositionChange& change : changes) {
            db.prepare({update, {change.position, change.id}}).step();
        }
        db.exec(QStringLiteral("COMMIT"));
    } catch (...) {
        try {
            db.exec(QStringLiteral("ROLLBACK"));
        } catch (...) {
            // The engine rolled back by itself: nothing of the command is written either way.
        }
        throw;
    }
}

}  // namespace vandrelo
