#pragma once

#include "archive/record_set.h"
#include "archive/sqlite_db.h"

#include <QObject>

#include <memory>

namespace vandrelo {

// A named list source of a window: an archive file, a record source (a stored query's name or an
// SQL statement) and the record set they gave at the last refresh. Setting the file or the source
// takes effect at the next refresh. Without a file the record set is empty, without error.
class Connection : public QObject {
    Q_OBJECT

public:
    explicit Connection(QString name = {});
    ~Connection() override;

    const QString& name() const { return name_; }

    void setDatabase(const QString& path);
    const QString& database() const { return database_; }
    // A stored query's name, or an SQL text of the programs' own.
    void setRecordSource(const QString& source);
    // An SQL statement with bound values, for record sources built from what the user typed.
    void setRecordSource(const SqlStatement& statement);
    const QString& recordSource() const { return source_.text; }
    const SqlStatement& recordSourceStatement() const { return source_; }

    // Rebuilds the record set from the file and the source; the first row becomes current and a
    // pending edit is dropped. Throws ArchiveError, leaving an empty record set.
    void refresh();
    RecordSet& recordSet() { return *recordSet_; }
    const RecordSet& recordSet() const { return *recordSet_; }

    // Shows a record set opened elsewhere in place of this connection's own, until the next
    // refresh.
    void show(std::unique_ptr<RecordSet> recordSet);

    // A second, independent connection to an archive, returning an updatable record set.
    static std::unique_ptr<RecordSet> openRecordSet(const QString& path,
                                                    const SqlStatement& statement);

    // Runs several writes as one transaction on this connection's archive.
    void beginTransaction();
    void commit();
    void rollback();

signals:
    // The record set was rebuilt or replaced: views must re-read it.
    void recordSetReplaced();

private:
    static SqlStatement statementFor(const SqlStatement& source);
    void replace(std::unique_ptr<RecordSet> recordSet);

    QString name_;
    QString database_;
    SqlStatement source_;
    std::shared_ptr<SqliteDb> db_;
    std::unique_ptr<RecordSet> recordSet_;
};

}  // namespace vandrelo
