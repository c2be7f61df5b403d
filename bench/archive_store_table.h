/*
 * Shared helpers for the store benchmark: timing a callable, finding and running the sqlite3 tool,
 * writing scripts, and copying files afresh. Also holds the global results table, which operations
 * append to through addResult and printTable prints with ratios against kGoal.
 */
#pragma once

// bench_archive's table of the store beside the sqlite3 tool and the C library, and the tools it
// runs: the sqlite3 command-line tool on a file, cp, a file written or copied afresh.

#include "bench/sqlite_tool.h"

#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QString>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <vector>

namespace bench::store {

// A result passes when the store is at most 1.5 times its yardstick; with a yardstick of 10 ms, 15
// ms passes and 15.1 ms is OVER.
constexpr double kGoal = 1.5;

template <typename F>
double timeMs(F&& work) {
    QElapsedTimer timer;
    timer.start();
    work();
    return elapsedMs(timer);
}

// The command-line tools.

inline QString sqliteTool() {
    // Searched once per process; a missing tool ends the run.
    static const QString path = [] {
        const QString found = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
        if (found.isEmpty()) {
            die(QStringLiteral("the sqlite3 tool is not on PATH"));
        }
        return found;
    }();
    return path;
}

inline ToolRun runSql(const QString& file, const QString& sql, bool keepOutput = false) {
    return runTool(sqliteTool(), {QStringLiteral("-batch"), file, sql}, {}, keepOutput);
}

// The script is passed as runTool's input, and -bail stops the tool at the first failing
// statement.
inline ToolRun runScript(const QString& file, const QString& scriptFile) {
    return runTool(sqliteTool(), {QStringLiteral("-batch"), QStringLiteral("-bail"), file},
                   scriptFile);
}

inline void writeText(const QString& path, const QString& text) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        die(QStringLiteral("cannot write %1").arg(path));
    }
    file.write(text.toUtf8());
}

inline void copyFresh(const QString& from, const QString& to) {
    // Removes any journal left by an earlier run next to the target, so SQLite does not treat the
    // fresh copy as needing rollback.
    QFile::remove(to + QStringLiteral("-journal"));
    std::error_code error;
    std::filesystem::copy_file(QFile::encodeName(from).toStdString(),
                               QFile::encodeName(to).toStdString(),
                               std::filesystem::copy_options::overwrite_existing, error);
    if (error) {
        die(QStringLiteral("cannot copy %1 to %2").arg(from, to));
    }
    // Owner read and write, so a read-only source still gives a writable copy.
    QFile::setPermissions(to, QFile::ReadOwner | QFile::WriteOwner);
}

// The table.

struct Result {
    QString name;
    std::vector<double> ours;
    std::vector<double> tool;
    double toolStartup = 0.0;  // subtracted from the tool's median
    std::vector<double> lib;
};

// addResult returns a reference into this vector, which stays valid only until the next addResult.
inline std::vector<Result> results;

inline Result& addResult(const QString& name, double toolStartup) {
    results.push_back({name, {}, {}, toolStartup, {}});
    return results.back();
}

using bench::figure;

inline QString ratio(double ours, double reference) {
    return bench::ratio(ours, reference, 2);
}

inline void printTable(int repetitions) {
    std::printf(
        "\nMedians in milliseconds over up to %d runs (n = runs of the store). \"-startup\": the "
        "tool's\nfigure less its own start-up; \"~\" marks figures where start-up is over 90%% of "
        "the run,\nso that the corrected ratio is mostly noise. Goal: store within %.1fx of the "
        "corrected tool;\nwhere that is noise (~), within %.1fx of the C API instead.\n\n",
        repetitions, kGoal, kGoal);
    std::printf("%-46s %3s %10s | %10s %8s | %10s %9s | %9s %8s | %s\n", "operation", "n", "store",
                "sqlite3", "ratio", "-startup", "ratio", "C API", "ratio", "goal");
    std::printf("%s\n", QString(138, QLatin1Char('-')).toUtf8().constData());
    for (const Result& r : results) {
        const double ours = median(r.ours);
        const double tool = median(r.tool);
        // Clamped at zero; noisy is true when start-up is over 90% of the tool's time. E.g. a tool
        // median of 20 ms with 19 ms of start-up leaves 1 ms, which is below 2 ms, so the C API
        // becomes the yardstick.
        const double corrected = std::max(tool - r.toolStartup, 0.0);
        const bool noisy = corrected < 0.1 * tool;
        const double lib = median(r.lib);
        const double yardstick = noisy ? lib : corrected;
        // A zero yardstick never counts as met.
        const bool met = yardstick > 0.0 && ours <= kGoal * yardstick;
        std::printf(
            "%-46s %3zu %10s | %10s %8s | %9s%s %9s | %9s %8s | %s\n", r.name.toUtf8().constData(),
            r.ours.size(), qPrintable(figure(ours)), qPrintable(figure(tool)),
            qPrintable(ratio(ours, tool)), qPrintable(figure(corrected)), noisy ? "~" : " ",
            qPrintable(ratio(ours, corrected)), r.lib.empty() ? "-" : qPrintable(figure(lib)),
            r.lib.empty() ? "-" : qPrintable(ratio(ours, lib)),
            met ? (noisy ? "ok (C API)" : "ok") : (noisy ? "OVER (C API)" : "OVER"));
    }
}

// Only prints; a differing result does not stop the run.
inline void check(bool condition, const QString& what) {
    std::printf("  check: %-70s %s\n", qPrintable(what), condition ? "same" : "DIFFERENT");
}

}  // namespace bench::store
