// Reading a table of an old Jet archive through JetReader, beside mdb-export on the same table.
//
//   bench_jet_export [REPETITIONS] [FILE TABLE]     (default: 20 repetitions of the largest tables
//                                                   of the shared test data)
//
// JetReader's figure is the whole conversion the programs pay for: starting vandrelo-jet-export,
// libmdb reading the file, the stream through the pipe and the values built in this process.
// The reference is mdb-export started the same way, its CSV read into memory. Runs alternate, so
// that both see the same machine; the ratio compares the medians. Without FILE TABLE it takes the
// table with the most values (rows x columns) and the one with the most bytes in the test data.

#include "archive/jet/jet_reader.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

using vandrelo::JetReader;
using vandrelo::JetTable;

struct Target {
    QString file;
    QString table;
    qsizetype values = 0;
    qint64 bytes = 0;
};

double median(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    const size_t n = times.size();
    return n % 2 ? times[n / 2] : (times[n / 2 - 1] + times[n / 2]) / 2;
}

qint64 mdbExport(const QString& program, const Target& target) {
    QProcess process;
    process.start(program, {target.file, target.table});
    QByteArray csv;
    while (process.waitForReadyRead(60000)) {
        csv += process.readAllStandardOutput();
    }
    process.waitForFinished(60000);
    csv += process.readAllStandardOutput();
    return csv.size();
}

qint64 byteSize(const JetTable& table) {
    qint64 bytes = 0;
    for (const QList<QVariant>& row : table.rows) {
        for (const QVariant& value : row) {
            bytes += value.metaType() == QMetaType::fromType<QByteArray>()
                         ? value.toByteArray().size()
                         : value.toString().toUtf8().size();
        }
    }
    return bytes;
}

// The tables of the test data with the most values and the most bytes.
std::vector<Target> largestTables(const JetReader& reader) {
    QString root = qEnvironmentVariable("VANDRELO_SHARED_TESTDATA");
    if (root.isEmpty()) {
        root = QStringLiteral(VANDRELO_TESTDATA_FALLBACK);
    }
    const QDir folder(QDir(root).filePath(QStringLiteral("jet")));
    Target mostValues;
    Target mostBytes;
    for (const QString& name : folder.entryList(QDir::Files)) {
        const QString file = folder.absoluteFilePath(name);
        if (!vandrelo::isJetFile(file)) {
            continue;
        }
        for (const QString& table : reader.listTables(file).names) {
            const JetTable read = reader.readTable(file, table);
            const Target target{file, table, read.rows.size() * read.columns.size(),
                                byteSize(read)};
            if (target.values > mostValues.values) {
                mostValues = target;
            }
            if (target.bytes > mostBytes.bytes) {
                mostBytes = target;
            }
        }
    }
    std::vector<Target> targets{mostValues};
    if (mostBytes.table != mostValues.table || mostBytes.file != mostValues.file) {
        targets.push_back(mostBytes);
    }
    return targets;
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    const QString program = QStandardPaths::findExecutable(QStringLiteral("mdb-export"));
    const JetReader reader;
    if (program.isEmpty() || reader.helperPath().isEmpty()) {
        std::fprintf(stderr, "mdb-export (package mdbtools) or vandrelo-jet-export not found\n");
        return 1;
    }
    std::vector<Target> targets;
    if (argc > 3) {
        targets.push_back({QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3])});
    } else {
        targets = largestTables(reader);
    }

    std::printf("%d repetitions, medians (min) in ms\n", repetitions);
    for (const Target& target : targets) {
        std::vector<double> ours;
        std::vector<double> reference;
        QElapsedTimer clock;
        qsizetype rows = 0;
        qint64 csvBytes = 0;
        for (int i = -2; i < repetitions; ++i) {  // two rounds to warm the caches
            clock.start();
            const JetTable table = reader.readTable(target.file, target.table);
            const double oursMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;
            if (!table.ok()) {
                std::fprintf(stderr, "%s: %s\n", qPrintable(target.table),
                             qPrintable(table.errorText));
                return 1;
            }
            rows = table.rows.size();
            clock.start();
            csvBytes = mdbExport(program, target);
            const double referenceMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;
            if (i >= 0) {
                ours.push_back(oursMs);
                reference.push_back(referenceMs);
            }
        }
        const double oursMedian = median(ours);
        const double referenceMedian = median(reference);
        std::printf(
            "%-28s %6lld rows %8lld B csv   JetReader %7.2f (%7.2f)   mdb-export %7.2f (%7.2f)   "
            "ratio %.2f\n",
            qPrintable(QFileInfo(target.file).fileName() + QLatin1Char(':') + target.table),
            static_cast<long long>(rows), static_cast<long long>(csvBytes), oursMedian,
            *std::min_element(ours.begin(), ours.end()), referenceMedian,
            *std::min_element(reference.begin(), reference.end()), oursMedian / referenceMedian);
    }
    return 0;
}
