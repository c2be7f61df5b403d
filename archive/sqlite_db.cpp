/*
 * Wraps one SQLite connection and its prepared statements. The constructor opens the file, caps
 * each statement's work and value size, and installs Len() and a replacement LIKE. prepare() takes
 * a statement from a cache keyed by SQL text, or prepares a new one, and binds the QVariant values
 * in order. It hands the statement to a SqliteStatement, whose destructor returns it through
 * recycle(). exec() and prepare() reset the step allowance that onProgress counts down. Every
 * failure becomes an ArchiveError whose text store_message::forResult chooses from the extended
 * result code.
 */
#include "archive/sqlite_db.h"

#include "archive/archive_error.h"
#include "archive/jet_like.h"
#include "archive/store_messages.h"

#include <QFile>

#include <sqlite3.h>

namespace vandrelo {

namespace {

QString textOf(sqlite3_value* value) {
    // The text is fetched before its byte count, so the count is that of the UTF-8 form just
    // produced.
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_value_text(value));
    return bytes == nullptr ? QString() : QString::fromUtf8(bytes, sqlite3_value_bytes(value));
}

// Len(x): the number of characters of a text; null for null.
void lenFunction(sqlite3_context* context, int, sqlite3_value** args) {
    if (sqlite3_value_type(args[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    // QString size counts UTF-16 units, so a character beyond the Basic Multilingual Plane adds 2.
    sqlite3_result_int64(context, textOf(args[0]).size());
}

// x LIKE y is called as like(y, x): pattern first.
void likeFunction(sqlite3_context* context, int, sqlite3_value** args) {
    // A null on either side gives null, as the built-in LIKE does.
    if (sqlite3_value_type(args[0]) == SQLITE_NULL || sqlite3_value_type(args[1]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    // The arguments are swapped back, so jetLike gets the text first and the pattern second.
    sqlite3_result_int(context, jetLike(textOf(args[1]), textOf(args[0])) ? 1 : 0);
}

}  // namespace

SqliteDb::SqliteDb(const QString& path, Mode mode) : path_(path) {
    const QByteArray file = QFile::encodeName(path);
    // No engine mutex: the connection and its statements are used from a single thread.
    int flags = SQLITE_OPEN_NOMUTEX;
    switch (mode) {
        case Mode::ReadOnly:
            flags |= SQLITE_OPEN_READONLY;
            break;
        case Mode::ReadWrite:
            flags |= SQLITE_OPEN_READWRITE;
            break;
        case Mode::Create:
            flags |= SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
            break;
    }
    // The engine can hand back a handle even when opening fails, so its message is read from it
    // and the handle is closed.
    if (sqlite3_open_v2(file.constData(), &db_, flags, nullptr) != SQLITE_OK) {
        const QString reason = db_ != nullptr ? QString::fromUtf8(sqlite3_errmsg(db_)) : QString();
        sqlite3_close(db_);
        db_ = nullptr;
        throw ArchiveError(
            QStringLiteral("Impossibile aprire l'archivio %1 (%2).").arg(path, reason));
    }
    // Extended codes let forResult single out SQLITE_READONLY_ROLLBACK, which the primary code
    // alone cannot show.
    sqlite3_extended_result_codes(db_, 1);
    // A locked file is retried for up to 2000 ms before SQLITE_BUSY comes back as the "in use"
    // message.
    sqlite3_busy_timeout(db_, 2000);
    // The handler runs every 1000 engine steps; after 50,000 calls, which is 50 million steps, it
    // interrupts the statement.
    sqlite3_progress_handler(db_, store_limit::kStepsPerTick, &SqliteDb::onProgress, this);
    // A text or value above 16 MiB fails with SQLITE_TOOBIG instead of being read.
    sqlite3_limit(db_, SQLITE_LIMIT_LENGTH, store_limit::kValueBytes);
    const int textFlags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    // Registering "like" with 2 arguments replaces the engine's LIKE operator on this connection.
    sqlite3_create_function(db_, "len", 1, textFlags, nullptr, lenFunction, nullptr, nullptr);
    sqlite3_create_function(db_, "like", 2, textFlags, nullptr, likeFunction, nullptr, nullptr);
    if (mode != Mode::ReadOnly) {
        // A working copy is a scratch file: it needs to survive a crash of the program, which the
        // rollback journal gives, but not of the whole system, so it skips the disk flushes.
        try {
            exec(QStringLiteral("PRAGMA synchronous = OFF"));
        } catch (...) {
            // A file that is no database fails here; the destructor will not run for it.
            sqlite3_close_v2(db_);
            db_ = nullptr;
            throw;
        }
    }
}

SqliteDb::~SqliteDb() {
    // Cached statements are finalized first, so close_v2 can release the connection at once.
    for (sqlite3_stmt* statement : std::as_const(cache_)) {
        sqlite3_finalize(statement);
    }
    sqlite3_close_v2(db_);
}

void SqliteDb::recycle(const QString& text, sqlite3_stmt* statement) {
    // Reset and cleared bindings mean the next taker finds no pending row and no old values.
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    // A second statement with the same text, as in nested queries, or a cache already holding 64,
    // is finalized instead of kept.
    if (cache_.contains(text) || cache_.size() >= 64) {
        sqlite3_finalize(statement);
        return;
    }
    cache_.insert(text, statement);
}

int SqliteDb::onProgress(void* self) {
    // A non-zero answer ends the statement with SQLITE_INTERRUPT.
    SqliteDb* db = static_cast<SqliteDb*>(self);
    // For example, the 50,001st call since the last startStatement returns 1; step() then throws
    // and forResult gives the "interrupted" message.
    return ++db->ticks_ > store_limit::kTicks ? 1 : 0;
}

int SqliteDb::lastErrorCode() const {
    return sqlite3_extended_errcode(db_);
}

void SqliteDb::fail(const QString& what) const {
    throw ArchiveError(store_message::forResult(
        lastErrorCode(), shownPath_.isEmpty() ? path_ : shownPath_,
        QStringLiteral("%1 (%2)").arg(what, QString::fromUtf8(sqlite3_errmsg(db_)))));
}

void SqliteDb::exec(const QString& sql) {
    startStatement();
    char* error = nullptr;
    // sqlite3_exec runs every statement in the text; its error text is allocated by the engine and
    // freed with sqlite3_free.
    const int rc = sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, &error);
    if (rc != SQLITE_OK) {
        const QString reason = QString::fromUtf8(error != nullptr ? error : "");
        sqlite3_free(error);
        throw ArchiveError(store_message::forResult(
            sqlite3_extended_errcode(db_), shownPath_.isEmpty() ? path_ : shownPath_, reason));
    }
}

SqliteStatement SqliteDb::prepare(const SqlStatement& statement) {
    startStatement();
    // take() removes the statement from the cache, so only one SqliteStatement holds it until it
    // is recycled.
    sqlite3_stmt* prepared = cache_.take(statement.text);
    if (prepared == nullptr) {
        const QByteArray sql = statement.text.toUtf8();
        if (sqlite3_prepare_v3(db_, sql.constData(), static_cast<int>(sql.size()),
                               SQLITE_PREPARE_PERSISTENT, &prepared, nullptr) != SQLITE_OK) {
            fail(QStringLiteral("richiesta non valida"));
        }
    }
    // The wrapper exists before binding, so a bind failure that throws still recycles the
    // statement through its destructor.
    SqliteStatement result(*this, prepared, statement.text);
    for (int i = 0; i < statement.values.size(); ++i) {
        const QVariant& value = statement.values.at(i);
        int rc = SQLITE_OK;
        const int index = i + 1;
        if (value.isNull() || !value.isValid()) {
            rc = sqlite3_bind_null(prepared, index);
        } else {
            switch (value.typeId()) {
                case QMetaType::Int:
                case QMetaType::LongLong:
                case QMetaType::UInt:
                case QMetaType::ULongLong:
                    rc = sqlite3_bind_int64(prepared, index, value.toLongLong());
                    break;
                case QMetaType::Bool:
                    // True is stored as -1 and false as 0; the grid shows any non-zero Loop or
                    // Temp as "Sì".
                    rc = sqlite3_bind_int(prepared, index, value.toBool() ? -1 : 0);
                    break;
                case QMetaType::Double:
                case QMetaType::Float:
                    rc = sqlite3_bind_double(prepared, index, value.toDouble());
                    break;
                default: {
                    // Other types are bound as their text; SQLITE_TRANSIENT makes the engine copy
                    // it, because the array ends with this block.
                    const QByteArray text = value.toString().toUtf8();
                    rc = sqlite3_bind_text(prepared, index, text.constData(),
                                           static_cast<int>(text.size()), SQLITE_TRANSIENT);
                }
            }
        }
        if (rc != SQLITE_OK) {
            fail(QStringLiteral("valore non valido"));
        }
    }
    return result;
}

qint64 SqliteDb::lastInsertId() const {
    return sqlite3_last_insert_rowid(db_);
}

bool SqliteDb::hasTable(const QString& name) {
    SqliteStatement query = prepare(
        {QStringLiteral("SELECT 1 FROM sqlite_master WHERE type IN ('table','view') AND name = ? "
                        "COLLATE NOCASE"),
         {name}});
    return query.step();
}

SqliteStatement::~SqliteStatement() {
    if (statement_ != nullptr) {
        // A moved-from statement holds null and returns nothing to the cache.
        db_->recycle(text_, statement_);
    }
}

SqliteStatement::SqliteStatement(SqliteStatement&& other) noexcept
    : db_(other.db_), statement_(other.statement_), text_(std::move(other.text_)) {
    other.statement_ = nullptr;
}

bool SqliteStatement::step() {
    const int rc = sqlite3_step(statement_);
    if (rc == SQLITE_ROW) {
        return true;
    }
    if (rc == SQLITE_DONE) {
        return false;
    }
    // Any other code, SQLITE_INTERRUPT from the step allowance included, throws through fail(),
    // which never returns.
    db_->fail(QStringLiteral("lettura non riuscita"));
}

int SqliteStatement::columnCount() const {
    return sqlite3_column_count(statement_);
}

QString SqliteStatement::columnName(int column) const {
    return QString::fromUtf8(sqlite3_column_name(statement_, column));
}

QVariant SqliteStatement::value(int column) const {
    // Integers come back as qlonglong, and NULL as an invalid QVariant; the grid relies on both.
    switch (sqlite3_column_type(statement_, column)) {
        case SQLITE_INTEGER:
            return QVariant(static_cast<qlonglong>(sqlite3_column_int64(statement_, column)));
        case SQLITE_FLOAT:
            return QVariant(sqlite3_column_double(statement_, column));
        case SQLITE_TEXT: {
            const auto* bytes =
                reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
            return QVariant(QString::fromUtf8(bytes, sqlite3_column_bytes(statement_, column)));
        }
        case SQLITE_BLOB:
            return QVariant(
                QByteArray(static_cast<const char*>(sqlite3_column_blob(statement_, column)),
                           sqlite3_column_bytes(statement_, column)));
        default:
            return QVariant();
    }
}

}  // namespace vandrelo
