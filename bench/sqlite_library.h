#pragma once

// The SQLite C library in the benchmark's own process, with statements prepared once: the floor
// for any store built on SQLite. And what the benchmarks read from files to check the store's
// results and its memory.

#include "archive/sqlite_db.h"
#include "bench/sqlite_tool.h"

#include <QFile>
#include <QString>
#include <QStringList>

#include <sqlite3.h>

#include <dirent.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <utility>
#include <vector>

namespace bench {

class Lib {
public:
    explicit Lib(const QString& path) {
        if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db_, SQLITE_OPEN_READWRITE,
                            nullptr) != SQLITE_OK) {
            die(QStringLiteral("cannot open %1").arg(path));
        }
    }
    ~Lib() { sqlite3_close_v2(db_); }
    Lib(const Lib&) = delete;
    Lib& operator=(const Lib&) = delete;

    sqlite3_stmt* prepare(const QByteArray& sql) {
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(db_, sql.constData(), static_cast<int>(sql.size()), &statement,
                               nullptr) != SQLITE_OK) {
            die(QString::fromUtf8(sqlite3_errmsg(db_)));
        }
        return statement;
    }
    void exec(const QByteArray& sql) {
        if (sqlite3_exec(db_, sql.constData(), nullptr, nullptr, nullptr) != SQLITE_OK) {
            die(QString::fromUtf8(sqlite3_errmsg(db_)));
        }
    }
    // Steps through every row, reading every column as the store does; the row count.
    int readAll(const QByteArray& sql) {
        sqlite3_stmt* statement = prepare(sql);
        int rows = 0;
        const int columns = sqlite3_column_count(statement);
        size_t bytes = 0;
        while (sqlite3_step(statement) == SQLITE_ROW) {
            for (int c = 0; c < columns; ++c) {
                if (sqlite3_column_type(statement, c) == SQLITE_TEXT) {
                    bytes += static_cast<size_t>(sqlite3_column_bytes(statement, c));
                } else {
                    bytes += static_cast<size_t>(sqlite3_column_int64(statement, c) & 1);
                }
            }
            ++rows;
        }
        sqlite3_finalize(statement);
        sink = sink + bytes;
        return rows;
    }
    qint64 scalar(const QByteArray& sql) {
        sqlite3_stmt* statement = prepare(sql);
        const qint64 value =
            sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_int64(statement, 0) : -1;
        sqlite3_finalize(statement);
        return value;
    }
    QString text(const QByteArray& sql) {
        sqlite3_stmt* statement = prepare(sql);
        QString value;
        if (sqlite3_step(statement) == SQLITE_ROW) {
            value =
                QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
        }
        sqlite3_finalize(statement);
        return value;
    }
    // Runs one prepared statement once per set of integer values, reusing it.
    void updateEach(const QByteArray& sql, const std::vector<std::pair<qint64, qint64>>& values) {
        sqlite3_stmt* statement = prepare(sql);
        for (const auto& [first, second] : values) {
            sqlite3_bind_int64(statement, 1, first);
            sqlite3_bind_int64(statement, 2, second);
            if (sqlite3_step(statement) != SQLITE_DONE) {
                die(QString::fromUtf8(sqlite3_errmsg(db_)));
            }
            sqlite3_reset(statement);
        }
        sqlite3_finalize(statement);
    }

    // Keeps the column reads from being optimised away.
    static inline volatile size_t sink = 0;

private:
    sqlite3* db_ = nullptr;
};

inline std::vector<qint64> idsOf(const QString& file, const QString& sql) {
    vandrelo::SqliteDb db(file, vandrelo::SqliteDb::Mode::ReadOnly);
    vandrelo::SqliteStatement query = db.prepare({sql, {}});
    std::vector<qint64> ids;
    while (query.step()) {
        ids.push_back(query.value(0).toLongLong());
    }
    return ids;
}

// The non-zero values of a column of Songs with their keys, in key order, as one text.
inline QString fingerprint(const QString& file, const QString& column) {
    Lib lib(file);
    return lib.text(QStringLiteral("SELECT group_concat(Id || ':' || %1, ',') FROM (SELECT Id, "
                                   "%1 FROM Songs WHERE %1 <> 0 ORDER BY Id)")
                        .arg(column)
                        .toUtf8());
}

// Bytes of heap in use, where the C library tells; 0 elsewhere. Large blocks (a row buffer of
// megabytes) are mapped on their own and counted apart from the heap's arena: both count.
inline std::size_t heapInUse() {
#ifdef __GLIBC__
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
#else
    return 0;
#endif
}

// The names in a folder, as the system lists them.
inline QStringList folderListing(const QString& folder) {
    QStringList names;
    DIR* dir = opendir(QFile::encodeName(folder).constData());
    if (dir == nullptr) {
        die(QStringLiteral("cannot list %1").arg(folder));
    }
    while (const dirent* entry = readdir(dir)) {
        const QString name = QFile::decodeName(entry->d_name);
        if (name != QStringLiteral(".") && name != QStringLiteral("..")) {
            names << name;
        }
    }
    closedir(dir);
    return names;
}

}  // namespace bench
