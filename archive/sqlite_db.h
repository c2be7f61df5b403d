#pragma once

#include <QHash>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <memory>

struct sqlite3;
struct sqlite3_stmt;

namespace vandrelo {

// An SQL text and the values bound to its parameters. Outside text only ever reaches the
// database as a bound value, never inside the text.
struct SqlStatement {
    QString text;
    QVariantList values;
};

class SqliteStatement;

// One open connection to an archive file, with the functions the archives' SQL texts use
// registered: Len() and a LIKE in the older engine's pattern language. Failures throw
// ArchiveError.
class SqliteDb {
public:
    enum class Mode { ReadWrite, ReadOnly, Create };

    SqliteDb(const QString& path, Mode mode = Mode::ReadWrite);
    ~SqliteDb();
    SqliteDb(const SqliteDb&) = delete;
    SqliteDb& operator=(const SqliteDb&) = delete;

    const QString& path() const { return path_; }
    sqlite3* handle() const { return db_; }

    void exec(const QString& sql);
    SqliteStatement prepare(const SqlStatement& statement);
    qint64 lastInsertId() const;
    bool hasTable(const QString& name);

    // An error for a failed call, naming the archive.
    [[noreturn]] void fail(const QString& what) const;

private:
    friend class SqliteStatement;
    // A finished statement goes back to the cache for its SQL text: preparing is the costly part
    // of the small statements the record sets run for every saved row.
    void recycle(const QString& text, sqlite3_stmt* statement);

    QString path_;
    sqlite3* db_ = nullptr;
    QHash<QString, sqlite3_stmt*> cache_;
};

// A prepared statement with its values bound. Steps through the result rows.
class SqliteStatement {
public:
    SqliteStatement(SqliteDb& db, sqlite3_stmt* statement, QString text)
        : db_(&db), statement_(statement), text_(std::move(text)) {}
    ~SqliteStatement();
    SqliteStatement(SqliteStatement&& other) noexcept;
    SqliteStatement& operator=(SqliteStatement&&) = delete;
    SqliteStatement(const SqliteStatement&) = delete;

    // True while there is a row; false when done. Throws on error.
    bool step();
    int columnCount() const;
    QString columnName(int column) const;
    QVariant value(int column) const;

private:
    SqliteDb* db_;
    sqlite3_stmt* statement_;
    QString text_;
};

}  // namespace vandrelo
