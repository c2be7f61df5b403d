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

// What one statement may take before it is stopped with an error. The lists run on the
// user-interface thread, so an archive whose SQL never ends (a recursive view, a query written by
// hand) must not hold the player for good. The limits lie far above what the program's own
// statements take on an archive of 20,000 songs: its longest list about 400,000 steps of the
// engine, the genre marks about 2 million, the check of the archive on opening about 4 million.
namespace store_limit {
inline constexpr int kStepsPerTick = 1000;
inline constexpr int kTicks = 50'000;  // 50 million steps
// Rows of one record set: ten times the largest archive a performer keeps.
inline constexpr int kRows = 250'000;
// Bytes of one text or value: one step of the engine then stays short.
inline constexpr int kValueBytes = 16 * 1024 * 1024;
}  // namespace store_limit

// One open connection to an archive file, with the functions the archives' SQL texts use
// registered: Len() and a LIKE in the older engine's pattern language. Every statement runs within
// the store's limits. Failures throw ArchiveError with a message that says what is wrong.
class SqliteDb {
public:
    enum class Mode { ReadWrite, ReadOnly, Create };

    SqliteDb(const QString& path, Mode mode = Mode::ReadWrite);
    ~SqliteDb();
    SqliteDb(const SqliteDb&) = delete;
    SqliteDb& operator=(const SqliteDb&) = delete;

    const QString& path() const { return path_; }
    // The file the messages name, when the file open is a copy of it.
    void setNameInMessages(const QString& path) { shownPath_ = path; }
    sqlite3* handle() const { return db_; }

    void exec(const QString& sql);
    SqliteStatement prepare(const SqlStatement& statement);
    qint64 lastInsertId() const;
    bool hasTable(const QString& name);

    // An error for a failed call, naming the archive.
    [[noreturn]] void fail(const QString& what) const;
    // The engine's extended result code of the last failed call.
    int lastErrorCode() const;

private:
    friend class SqliteStatement;
    static int onProgress(void* self);
    // Each statement starts with the whole allowance of steps.
    void startStatement() { ticks_ = 0; }
    // A finished statement goes back to the cache for its SQL text: preparing is the costly part
    // of the small statements the record sets run for every saved row.
    void recycle(const QString& text, sqlite3_stmt* statement);

    QString path_;
    QString shownPath_;
    sqlite3* db_ = nullptr;
    QHash<QString, sqlite3_stmt*> cache_;
    int ticks_ = 0;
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
    // The engine's statement, for reading a row's values without a QVariant each.
    sqlite3_stmt* handle() const { return statement_; }

private:
    SqliteDb* db_;
    sqlite3_stmt* statement_;
    QString text_;
};

}  // namespace vandrelo
