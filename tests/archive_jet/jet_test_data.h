#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// The real Jet/ACE files of the shared test data, and mdb-export as the reference reader.

namespace vandrelo::testing {

// A file of ../shared/testdata/jet, found through VANDRELO_SHARED_TESTDATA or beside the sources.
QString jetTestFile(const QString& name);

// The helper of this build tree.
QString jetHelper();

// One field of mdb-export's CSV: texts, dates and binaries come quoted, numbers and NULL bare.
struct ExportedField {
    bool quoted = false;
    QString text;
};

struct ExportedTable {
    QStringList header;
    QList<QList<ExportedField>> rows;
    QString error;  // empty when mdb-export ran and its output parsed
};

// `mdb-export` run now on the table, with ISO dates, NULL spelled out and binaries in hex.
ExportedTable mdbExport(const QString& file, const QString& table);

}  // namespace vandrelo::testing
