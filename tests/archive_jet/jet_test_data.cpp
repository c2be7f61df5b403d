/*
 * Finds the shared Jet test files and the helper program, and runs mdb-export as a reference
 * reader. mdbExport starts the tool with fixed date, NULL and binary formats, waits for it, and
 * hands its standard output to parseCsv, which fills an ExportedTable. Any failure is reported
 * through the table's error text, never by an exception.
 */
#include "tests/archive_jet/jet_test_data.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>

namespace vandrelo::testing {

QString jetTestFile(const QString& name) {
    // The environment variable overrides the path compiled into the build.
    QString root = qEnvironmentVariable("VANDRELO_SHARED_TESTDATA");
    if (root.isEmpty()) {
        root = QStringLiteral(VANDRELO_TESTDATA_FALLBACK);
    }
    // The test files sit in a "jet" subfolder of the chosen root.
    return QDir(root).absoluteFilePath(QStringLiteral("jet/") + name);
}

QString jetHelper() {
    return QStringLiteral(VANDRELO_JET_HELPER);
}

namespace {

// RFC 4180 as mdb-export writes it: quotes doubled inside quoted fields, line breaks kept.
bool parseCsv(const QByteArray& csv, ExportedTable& table) {
    // The first line is the header; output without any newline is treated as unparseable.
    const qsizetype headerEnd = csv.indexOf('\n');
    if (headerEnd < 0) {
        return false;
    }
    // Header names are split on commas only and are not unquoted.
    table.header = QString::fromUtf8(csv.left(headerEnd)).split(QLatin1Char(','));
    qsizetype i = headerEnd + 1;
    const qsizetype n = csv.size();
    while (i < n) {
        QList<ExportedField> row;
        for (;;) {
            ExportedField field;
            // A quoted field runs to the next quote that is not doubled: "a""b" gives a"b.
            if (csv.at(i) == '"') {
                QByteArray value;
                qsizetype j = i + 1;
                for (;;) {
                    const qsizetype quote = csv.indexOf('"', j);
                    // An unclosed quote makes the whole output invalid.
                    if (quote < 0) {
                        return false;
                    }
                    value += csv.mid(j, quote - j);
                    if (quote + 1 < n && csv.at(quote + 1) == '"') {
                        value += '"';
                        j = quote + 2;
                    } else {
                        i = quote + 1;
                        break;
                    }
                }
                field.quoted = true;
                field.text = QString::fromUtf8(value);
            } else {
                // An unquoted field runs to the next comma or newline and may be empty.
                qsizetype k = i;
                while (k < n && csv.at(k) != ',' && csv.at(k) != '\n') {
                    ++k;
                }
                field.text = QString::fromUtf8(csv.mid(i, k - i));
                i = k;
            }
            row.append(field);
            // End of data or a newline closes the record; ++i steps past the newline.
            if (i >= n || csv.at(i) == '\n') {
                ++i;
                break;
            }
            // After a closing quote only a comma or a newline may follow.
            if (csv.at(i) != ',') {
                return false;
            }
            ++i;
        }
        table.rows.append(row);
    }
    return true;
}

}  // namespace

ExportedTable mdbExport(const QString& file, const QString& table) {
    ExportedTable result;
    const QString program = QStandardPaths::findExecutable(QStringLiteral("mdb-export"));
    if (program.isEmpty()) {
        result.error = QStringLiteral("mdb-export is not installed (package mdbtools)");
        return result;
    }
    // The same format is given for dates and for times, so both come out as ISO-style text.
    const QString iso = QStringLiteral("%Y-%m-%d %H:%M:%S");
    QProcess process;
    process.start(program, {QStringLiteral("-D"), iso, QStringLiteral("-T"), iso,
                            QStringLiteral("-0"), QStringLiteral("NULL"), QStringLiteral("-b"),
                            QStringLiteral("hex"), file, table});
    // A timeout of 60 seconds, a crash and a nonzero exit code all count as failure, and the
    // tool's stderr is kept in the error.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        result.error = QStringLiteral("mdb-export failed: ") +
                       QString::fromUtf8(process.readAllStandardError());
        return result;
    }
    if (!parseCsv(process.readAllStandardOutput(), result)) {
        result.error = QStringLiteral("mdb-export wrote CSV that does not parse");
    }
    return result;
}

}  // namespace vandrelo::testing
