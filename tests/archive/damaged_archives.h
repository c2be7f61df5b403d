#pragma once

// Archives damaged as a performer's disk will one day hold them, made for real: a page zeroed as
// by a failing disk, a write interrupted by a kill, rows left in the write-ahead log.

#include "archive/sqlite_db.h"
#include "tests/support/temp_folder.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QStringList>

#include <poll.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>

#include <gtest/gtest.h>

namespace vandrelo::testing {

// A copy of `templatePath` at `path` holding `songs` songs, titled "Canzone 001" …, each with a
// note long enough to spread table Songs over many pages.
inline void makeSongArchive(const QString& templatePath, const QString& path, int songs) {
    QFile::remove(path);
    ASSERT_TRUE(QFile::copy(templatePath, path));
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    SqliteDb db(path);
    db.exec(QStringLiteral("BEGIN"));
    for (int i = 1; i <= songs; ++i) {
        db.prepare(
              {QStringLiteral("INSERT INTO Songs (Titoli, Autore, Groove1, Loop, Note) VALUES "
                              "(?, ?, ?, 0, ?)"),
               {QStringLiteral("Canzone %1").arg(i, 3, 10, QLatin1Char('0')),
                QStringLiteral("Autore %1").arg(i % 17), QStringLiteral("canzone%1.mp3").arg(i),
                QString(i % 40 + 20, QLatin1Char('n'))}})
            .step();
    }
    db.exec(QStringLiteral("COMMIT"));
}

// Zeroes one leaf page of table Songs, as a failing disk does; the schema stays readable.
inline void zeroSongsPage(const QString& path) {
    int page = 0;
    int pageSize = 0;
    {
        SqliteDb db(path, SqliteDb::Mode::ReadOnly);
        SqliteStatement leaf = db.prepare(
            {QStringLiteral("SELECT pageno FROM dbstat WHERE name = 'Songs' AND pagetype = 'leaf' "
                            "ORDER BY pageno LIMIT 1 OFFSET 2"),
             {}});
        ASSERT_TRUE(leaf.step());
        page = leaf.value(0).toInt();
        SqliteStatement size = db.prepare({QStringLiteral("PRAGMA page_size"), {}});
        ASSERT_TRUE(size.step());
        pageSize = size.value(0).toInt();
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.seek(static_cast<qint64>(page - 1) * pageSize));
    ASSERT_EQ(file.write(QByteArray(pageSize, '\0')), pageSize);
}

// Runs `statements` on `path` in a child process, which is killed (SIGKILL) right after them:
// what the engine leaves beside the file is what a crash in the middle of the work leaves.
inline void killAfter(const QString& path, const QStringList& statements) {
    QList<QByteArray> sql;
    for (const QString& statement : statements) {
        sql << statement.toUtf8();
    }
    const QByteArray file = QFile::encodeName(path);
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Only the engine and plain system calls here: nothing of the parent's is used.
        ::close(ready[0]);
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
            ::_exit(2);
        }
        for (const QByteArray& statement : sql) {
            if (sqlite3_exec(db, statement.constData(), nullptr, nullptr, nullptr) != SQLITE_OK) {
                ::_exit(3);
            }
        }
        const char done = 'x';
        if (::write(ready[1], &done, 1) != 1) {
            ::_exit(4);
        }
        for (;;) {
            ::pause();
        }
    }
    ::close(ready[1]);
    pollfd wait{ready[0], POLLIN, 0};
    const int polled = ::poll(&wait, 1, 60000);
    char done = 0;
    const bool reached = polled == 1 && ::read(ready[0], &done, 1) == 1;
    ::close(ready[0]);
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(reached) << "the child ended before the kill: " << status;
}

// A write interrupted in the middle: every title changed, some of the changed pages already in
// the file, the rollback journal beside it.
inline void interruptWrite(const QString& path) {
    killAfter(path,
              {QStringLiteral("PRAGMA cache_size = 2"), QStringLiteral("BEGIN"),
               QStringLiteral("UPDATE Songs SET Titoli = 'Z' || Titoli, Note = Note || 'x'")});
}

// Two songs added in the write-ahead-log mode and still only in the log when the writer ends.
inline void addSongsToTheLog(const QString& path) {
    killAfter(path, {QStringLiteral("PRAGMA journal_mode = WAL"),
                     QStringLiteral("PRAGMA wal_autocheckpoint = 0"),
                     QStringLiteral("INSERT INTO Songs (Titoli) VALUES ('Nel registro 1'), "
                                    "('Nel registro 2')")});
}

// Every file of a folder with its bytes.
inline QMap<QString, QByteArray> folderContents(const QString& folder) {
    QMap<QString, QByteArray> contents;
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden)) {
        contents.insert(name, TempFolder::read(QDir(folder).filePath(name)));
    }
    return contents;
}

// The result of the engine's full check of an archive: "ok" when whole.
inline QString integrityOf(const QString& path) {
    SqliteDb db(path);
    SqliteStatement check = db.prepare({QStringLiteral("PRAGMA integrity_check"), {}});
    QStringList lines;
    while (check.step()) {
        lines << check.value(0).toString();
    }
    return lines.join(QLatin1Char('\n'));
}

inline int songCount(const QString& path) {
    SqliteDb db(path);
    SqliteStatement count = db.prepare({QStringLiteral("SELECT count(*) FROM Songs"), {}});
    return count.step() ? count.value(0).toInt() : -1;
}

}  // namespace vandrelo::testing
