#pragma once

// bench_song_list's table: each operation of the player's song list beside the sqlite3 tool, how
// the tool's figure was taken, the rows each read, and the SQL calls; and the tool's form of the
// statement a connection runs, and a file copied afresh.

#include "archive/sqlite_db.h"
#include "bench/painted.h"
#include "bench/sqlite_calls.h"
#include "bench/sqlite_tool.h"

#include <QFile>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <deque>
#include <vector>

namespace bench::song_list {

struct Result {
    QString name;
    double goalMs = 0.0;
    char toolHow = 't';
    std::vector<double> ours;
    std::vector<double> procedure;
    std::vector<double> tool;
    SqliteCalls calls;       // the procedure's, in its last run
    SqliteCalls paintCalls;  // while the grid painted, the most in any run
    bool alwaysPainted = true;
    bool sharesOurs = false;  // our figures are those of the row above, against another reference
    int rows = -1;
    int toolRows = -1;

    void add(const Sample& sample) {
        ours.push_back(sample.paintedMs);
        procedure.push_back(sample.procedureMs);
        calls = sample.calls;
        if (sample.paintCalls.total() > paintCalls.total()) {
            paintCalls = sample.paintCalls;
        }
        alwaysPainted = alwaysPainted && sample.painted;
    }
};

inline std::deque<Result> results;

inline Result& addResult(const QString& name, double goalMs, char toolHow) {
    results.push_back({});
    Result& result = results.back();
    result.name = name;
    result.goalMs = goalMs;
    result.toolHow = toolHow;
    return result;
}

inline QString ratio(double ours, double reference) {
    return bench::ratio(ours, reference, 1);
}

// The statement a connection runs for its record source, as the sqlite3 tool runs it: a stored
// query's name becomes the same SELECT, the store's Len() is the tool's length(), and bound
// patterns become literals in the tool's LIKE language.
inline QString toolSql(const vandrelo::SqlStatement& source) {
    static const QRegularExpression name(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    QString sql = source.text.trimmed();
    if (name.match(sql).hasMatch()) {
        return QStringLiteral("SELECT * FROM \"%1\"").arg(sql);
    }
    sql.replace(QStringLiteral("Len("), QStringLiteral("length("));
    for (const QVariant& value : source.values) {
        const qsizetype at = sql.indexOf(QLatin1Char('?'));
        if (at < 0) {
            die(QStringLiteral("more values than parameters in %1").arg(source.text));
        }
        QString pattern = value.toString();
        pattern.replace(QLatin1Char('*'), QLatin1Char('%'));
        pattern.replace(QLatin1Char('?'), QLatin1Char('_'));
        pattern.replace(QStringLiteral("'"), QStringLiteral("''"));
        sql.replace(at, 1, QLatin1Char('\'') + pattern + QLatin1Char('\''));
    }
    return sql;
}

inline void copyFresh(const QString& from, const QString& to) {
    QFile::remove(to);
    if (!QFile::copy(from, to)) {
        die(QStringLiteral("cannot copy %1 to %2").arg(from, to));
    }
    QFile::setPermissions(to, QFile::ReadOwner | QFile::WriteOwner);
}

inline void printTable() {
    std::printf(
        "\nMilliseconds; ours until the list has painted (proc: the procedure alone). sqlite3 "
        "timed as\nt (.timer), b (batched) or w (wall less start-up), see the top of "
        "song_list_bench.cpp.\nSQL: statements run/compiled/connections opened by the "
        "procedure; paint: SQL calls while painting.\n\n");
    std::printf("%-44s %2s %8s %8s %8s | %5s %-4s | %8s %8s %1s | %7s | %6s %6s | %-14s %5s\n",
                "operation", "n", "ours", "max", "proc", "goal", "", "sqlite3", "max", "", "ratio",
                "rows", "tool", "SQL", "paint");
    std::printf("%s\n", QString(152, QLatin1Char('-')).toUtf8().constData());
    for (const Result& r : results) {
        const double ours = median(r.ours);
        const double tool = median(r.tool);
        const QString sql = r.sharesOurs ? QStringLiteral("as above")
                                         : QStringLiteral("%1/%2/%3")
                                               .arg(r.calls.run)
                                               .arg(r.calls.compiled)
                                               .arg(r.calls.opens);
        std::printf(
            "%-44s %2zu %8s %8s %8s | %5s %-4s | %8s %8s %c | %7s | %6s %6s | %-14s %5s\n",
            r.name.toUtf8().constData(), r.ours.size(), qPrintable(figure(ours)),
            qPrintable(figure(maximum(r.ours))), qPrintable(figure(median(r.procedure))),
            qPrintable(figure(r.goalMs)), ours <= r.goalMs ? "ok" : "OVER",
            qPrintable(figure(tool)), qPrintable(figure(maximum(r.tool))), r.toolHow,
            qPrintable(ratio(ours, tool)), r.rows < 0 ? "-" : qPrintable(QString::number(r.rows)),
            r.toolRows < 0 ? "-" : qPrintable(QString::number(r.toolRows)), qPrintable(sql),
            r.alwaysPainted ? qPrintable(QString::number(r.paintCalls.total())) : "no paint");
    }
}

inline void check(bool condition, const QString& what) {
    std::printf("  check: %-96s %s\n", qPrintable(what), condition ? "ok" : "FAILED");
}

// Every list shows the rows the tool returns for its statement.
inline void checkRowsAgree() {
    bool rowsAgree = true;
    for (const Result& r : results) {
        if (r.toolRows >= 0 && r.rows != r.toolRows) {
            rowsAgree = false;
            std::printf("  rows differ in %s: %d shown, %d from sqlite3\n", qPrintable(r.name),
                        r.rows, r.toolRows);
        }
    }
    check(rowsAgree, QStringLiteral("every list shows the rows sqlite3 returns for its statement"));
}

// Every operation painted, with no SQL while painting and no statement per row.
inline void checkPaintsAndCalls() {
    bool noPaintSql = true;
    bool everyPaint = true;
    QStringList perRow;
    for (const Result& r : results) {
        noPaintSql = noPaintSql && r.paintCalls.total() == 0;
        everyPaint = everyPaint && r.alwaysPainted;
        if (r.calls.run > 10 && !r.sharesOurs) {
            perRow << QStringLiteral("%1: %2 statements run (the list then shows %3 rows)")
                          .arg(r.name)
                          .arg(r.calls.run)
                          .arg(r.rows);
        }
    }
    check(everyPaint, QStringLiteral("the grid painted after every operation"));
    check(noPaintSql, QStringLiteral("no SQL while the grid lays out and paints (data() reads "
                                     "the loaded rows)"));
    check(perRow.isEmpty(), QStringLiteral("no statement per row in any procedure"));
    for (const QString& line : std::as_const(perRow)) {
        std::printf("         per row: %s\n", qPrintable(line));
    }
}

// The start-up of cp, the median of 11 runs copying an empty file.
inline double cpStartupMs(const QString& empty) {
    {
        QFile file(empty);
        if (!file.open(QIODevice::WriteOnly)) {
            die(QStringLiteral("cannot write %1").arg(empty));
        }
    }
    std::vector<double> cpStart;
    for (int i = 0; i < 11; ++i) {
        cpStart.push_back(runTool(QStringLiteral("cp"), {empty, empty + QStringLiteral(".2")}).ms);
    }
    return median(cpStart);
}

}  // namespace bench::song_list
