/*
 * Keeps an archive path and a record source, and on refresh reuses or reopens one shared SqliteDb
 * handle, builds a RecordSet from them, swaps it in and signals views. A bare identifier as source
 * is read as a table or stored query and turned into a SELECT. The transaction calls act on that
 * same handle and do nothing before a handle exists.
 */
#include "archive/connection.h"

#include "archive/archive_error.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace vandrelo {

Connection::Connection(QString name)
    : name_(std::move(name)), recordSet_(std::make_unique<RecordSet>()) {}

Connection::~Connection() = default;

void Connection::setDatabase(const QString& path) {
    database_ = path;
}

void Connection::setRecordSource(const QString& source) {
    source_ = {source, {}};
}

void Connection::setRecordSource(const SqlStatement& statement) {
    source_ = statement;
}

SqlStatement Connection::statementFor(const SqlStatement& source) {
    // Example: "Brani" becomes SELECT * FROM "Brani" and its bound values are dropped; text with
    // spaces or punctuation, as any SELECT has, passes unchanged.
    static const QRegularExpression name(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    const QString text = source.text.trimmed();
    if (name.match(text).hasMatch()) {
        return {QStringLiteral("SELECT * FROM \"%1\"").arg(text), {}};
    }
    return source;
}

void Connection::replace(std::unique_ptr<RecordSet> recordSet) {
    // The old set may still be read by views until they hear of the new one.
    std::unique_ptr<RecordSet> old = std::move(recordSet_);
    recordSet_ = std::move(recordSet);
    emit recordSetReplaced();
}

void Connection::refresh() {
    // The handle is kept across refreshes while the path is unchanged.
    if (db_ != nullptr && db_->path() != database_) {
        db_.reset();  // another file: no handle may stay on the previous one
    }
    // Whatever the outcome, the set shown before is gone: an empty set stands in on failure.
    replace(std::make_unique<RecordSet>());
    // No file or no source gives an empty set and no error.
    if (database_.isEmpty() || source_.text.trimmed().isEmpty()) {
        db_.reset();
        return;
    }
    if (db_ == nullptr) {
        // On a missing file the empty set is already shown and db_ stays null.
        if (!QFileInfo(database_).isFile()) {
            throw ArchiveError(QStringLiteral("L'archivio %1 non esiste.").arg(database_));
        }
        db_ = std::make_shared<SqliteDb>(database_);
    }
    // If building the set throws, the empty set stays and the handle is kept.
    replace(std::make_unique<RecordSet>(db_, statementFor(source_)));
}

void Connection::show(std::unique_ptr<RecordSet> recordSet) {
    replace(std::move(recordSet));
}

std::unique_ptr<RecordSet> Connection::openRecordSet(const QString& path,
                                                     const SqlStatement& statement) {
    if (!QFileInfo(path).isFile()) {
        throw ArchiveError(QStringLiteral("L'archivio %1 non esiste.").arg(path));
    }
    // Opens its own handle, so its writes are outside this connection's transactions.
    return std::make_unique<RecordSet>(std::make_shared<SqliteDb>(path), statementFor(statement));
}

void Connection::beginTransaction() {
    if (db_ != nullptr) {
        db_->exec(QStringLiteral("BEGIN"));
    }
}

void Connection::commit() {
    if (db_ != nullptr) {
        db_->exec(QStringLiteral("COMMIT"));
    }
}

void Connection::rollback() {
    if (db_ != nullptr) {
        db_->exec(QStringLiteral("ROLLBACK"));
    }
}

}  // namespace vandrelo
