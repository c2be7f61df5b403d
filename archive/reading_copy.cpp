#include "archive/reading_copy.h"

#include "archive/archive_error.h"
#include "archive/side_files.h"
#include "archive/sqlite_db.h"
#include "archive/store_messages.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

namespace vandrelo {

namespace {

constexpr int kCopyAttempts = 3;

// What a file beside the archive looked like, to tell whether a program changed it meanwhile.
struct Stamp {
    bool exists = false;
    qint64 size = 0;
    QDateTime modified;
    QByteArray head;  // the header, which a new transaction or a restarted log rewrites
    bool operator==(const Stamp&) const = default;
};

Stamp stampOf(const QString& path) {
    const QFileInfo info(path);
    Stamp stamp;
    stamp.exists = info.exists();
    if (!stamp.exists) {
        return stamp;
    }
    stamp.size = info.size();
    stamp.modified = info.lastModified();
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
        stamp.head = file.read(32);
    }
    return stamp;
}

// A plain copy of the bytes into a new file of the program's, which it may then write whatever
// the permissions of the user's file.
void copyBytes(const QString& from, const QString& to) {
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly)) {
        throw ArchiveError(store_message::unreadable(from));
    }
    QFile target(to);
    if (!target.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        throw ArchiveError(QStringLiteral("Impossibile copiare %1 su %2 (%3).")
                               .arg(from, to, target.errorString()));
    }
    char buffer[64 * 1024];
    for (;;) {
        const qint64 got = source.read(buffer, sizeof buffer);
        if (got < 0) {
            throw ArchiveError(store_message::unreadable(from));
        }
        if (got == 0) {
            break;
        }
        if (target.write(buffer, got) != got) {
            throw ArchiveError(QStringLiteral("Impossibile copiare %1 su %2 (%3).")
                                   .arg(from, to, target.errorString()));
        }
    }
}

// Bytes 18 and 19 of the header are 2 for an archive in the write-ahead-log mode.
bool inLogMode(const QString& archive) {
    QFile file(archive);
    if (!file.open(QIODevice::ReadOnly)) {
        throw ArchiveError(store_message::unreadable(archive));
    }
    const QByteArray header = file.read(100);
    if (header.size() < 100) {
        throw ArchiveError(store_message::damaged(archive));
    }
    return header.at(18) == 2 || header.at(19) == 2;
}

enum class Outcome { Copied, HalfWritten };

// Through the engine, from a read-only connection, in one step: the engine holds the read lock
// for the whole copy, and waits a while for a program that is writing the archive.
Outcome copyThroughEngine(const QString& archive, const QString& destination) {
    SqliteDb source(archive, SqliteDb::Mode::ReadOnly);
    SqliteDb target(destination, SqliteDb::Mode::Create);
    sqlite3_backup* backup = sqlite3_backup_init(target.handle(), "main", source.handle(), "main");
    if (backup == nullptr) {
        target.fail(QStringLiteral("copia non riuscita"));
    }
    const int rc = sqlite3_backup_step(backup, -1);
    sqlite3_backup_finish(backup);
    if (rc == SQLITE_DONE) {
        return Outcome::Copied;
    }
    // A hot journal: the read-only connection may not roll it back.
    if (rc == SQLITE_READONLY_ROLLBACK || source.lastErrorCode() == SQLITE_READONLY_ROLLBACK) {
        return Outcome::HalfWritten;
    }
    throw ArchiveError(
        store_message::forResult(rc, archive, QString::fromUtf8(sqlite3_errstr(rc))));
}

void removeCopy(const QString& destination) {
    QFile::remove(destination);
    for (const QString& file : side_files::of(destination)) {
        QFile::remove(file);
    }
}

// The archive with the file that completes it (its log, or the journal of the interrupted write),
// that one first: what a writer adds to the archive meanwhile is then in the copied log too, or
// undone by the copied journal. A writer that starts over in the meantime rewrites the header of
// that file, and the copy is made again.
void copyWithCompanion(const QString& archive, const QString& suffix, const QString& destination) {
    const QString companion = archive + suffix;
    for (int attempt = 0; attempt < kCopyAttempts; ++attempt) {
        removeCopy(destination);
        const Stamp before = stampOf(companion);
        if (before.exists) {
            copyBytes(companion, destination + suffix);
        }
        copyBytes(archive, destination);
        if (stampOf(companion) == before) {
            return;
        }
    }
    removeCopy(destination);
    throw ArchiveError(store_message::inUse(archive));
}

}  // namespace

void makeReadingCopy(const QString& archive, const QString& destination) {
    removeCopy(destination);
    try {
        if (inLogMode(archive)) {
            // A read-only connection would make the log's index beside the user's file, and
            // cannot read the archive at all in a folder where it may not make it.
            copyWithCompanion(archive, QStringLiteral("-wal"), destination);
            return;
        }
        if (copyThroughEngine(archive, destination) == Outcome::HalfWritten) {
            copyWithCompanion(archive, QStringLiteral("-journal"), destination);
        }
    } catch (...) {
        removeCopy(destination);
        throw;
    }
}

}  // namespace vandrelo
