#pragma once

// The sqlite3 command-line tool as a benchmark's reference, and the figures of repeated runs.

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace bench {

[[noreturn]] inline void die(const QString& why) {
    std::fprintf(stderr, "%s: %s\n", qPrintable(QCoreApplication::applicationName()),
                 qPrintable(why));
    std::exit(1);
}

inline double median(std::vector<double> values) {
    if (values.empty()) {
        return 0.0;
    }
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

inline double maximum(const std::vector<double>& values) {
    return values.empty() ? 0.0 : *std::max_element(values.begin(), values.end());
}

inline double elapsedMs(const QElapsedTimer& timer) {
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

// Milliseconds with the decimals their size deserves.
inline QString figure(double ms) {
    if (ms >= 100.0) {
        return QString::number(ms, 'f', 0);
    }
    if (ms >= 1.0) {
        return QString::number(ms, 'f', 2);
    }
    if (ms >= 0.01 || ms == 0.0) {
        return QString::number(ms, 'f', 3);
    }
    return QString::number(ms, 'f', 5);
}

// Ours over the reference as "1.3x"; whole numbers from 100 on.
inline QString ratio(double ours, double reference, int decimals) {
    if (reference <= 0.0) {
        return QStringLiteral("n/a");
    }
    const double r = ours / reference;
    return (r >= 100.0 ? QString::number(r, 'f', 0) : QString::number(r, 'f', decimals)) +
           QLatin1Char('x');
}

struct ToolRun {
    double ms = 0.0;
    QByteArray output;
};

// Times a whole process run, from the start request until it has exited.
inline ToolRun runTool(const QString& program, const QStringList& arguments,
                       const QString& input = {}, bool keepOutput = false) {
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    if (!input.isEmpty()) {
        process.setStandardInputFile(input);
    }
    if (!keepOutput) {
        process.setStandardOutputFile(QProcess::nullDevice());
    }
    ToolRun run;
    QElapsedTimer timer;
    timer.start();
    process.start();
    if (!process.waitForFinished(-1)) {
        die(QStringLiteral("%1 did not run").arg(program));
    }
    run.ms = elapsedMs(timer);
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        die(QStringLiteral("%1 %2 failed: %3")
                .arg(program, arguments.join(QLatin1Char(' ')),
                     QString::fromLocal8Bit(process.readAllStandardError())));
    }
    if (keepOutput) {
        run.output = process.readAllStandardOutput();
    }
    return run;
}

// The tool on one archive at a time, fed scripts written to a work folder.
class SqliteTool {
public:
    explicit SqliteTool(const QString& folder)
        : script_(QDir(folder).filePath(QStringLiteral("tool-script.sql"))),
          program_(QStandardPaths::findExecutable(QStringLiteral("sqlite3"))) {
        if (program_.isEmpty()) {
            die(QStringLiteral("the sqlite3 tool is not on PATH (Debian package sqlite3)"));
        }
    }

    const QString& program() const { return program_; }

    // A statement without its closing semicolon, to be embedded or followed by one.
    static QString bare(QString sql) {
        sql = sql.trimmed();
        while (sql.endsWith(QLatin1Char(';'))) {
            sql.chop(1);
            sql = sql.trimmed();
        }
        return sql;
    }

    // One run of a script; its standard output (timer lines, counts) kept.
    ToolRun run(const QString& archive, const QString& script) const {
        QFile file(script_);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            die(QStringLiteral("cannot write %1").arg(script_));
        }
        file.write(script.toUtf8());
        file.close();
        return runTool(program_, {QStringLiteral("-batch"), QStringLiteral("-bail"), archive},
                       script_, true);
    }

    // The statement's own time under the tool's .timer, its rows written nowhere. It runs once
    // untimed first, so that the tool's page cache is as warm as that of a connection the program
    // keeps open; then `times` timed runs, whose mean makes up for the timer's millisecond steps.
    double statementMs(const QString& archive, const QString& sql, int times = 5) const {
        const QString statement = bare(sql) + QStringLiteral(";\n");
        QString script = QStringLiteral(".output /dev/null\n") + statement;
        script += QStringLiteral(".timer on\n");
        for (int i = 0; i < times; ++i) {
            script += statement;
        }
        const ToolRun result = run(archive, script);
        static const QRegularExpression timerLine(QStringLiteral("Run Time: real ([0-9.]+)"));
        double seconds = 0.0;
        int found = 0;
        auto matches = timerLine.globalMatch(QString::fromUtf8(result.output));
        while (matches.hasNext()) {
            seconds += matches.next().captured(1).toDouble();
            ++found;
        }
        if (found != times) {
            die(QStringLiteral("sqlite3 printed %1 timer lines for %2").arg(found).arg(sql));
        }
        return seconds * 1000.0 / times;
    }

    // For statements far below the timer's millisecond: a run with `times` copies of the
    // statement less the same run without them, per copy.
    double batchedMs(const QString& archive, const QString& sql, int times) const {
        const QString statement = bare(sql) + QStringLiteral(";\n");
        const QString warm = QStringLiteral(".output /dev/null\n") + statement;
        QString script = warm;
        for (int i = 0; i < times; ++i) {
            script += statement;
        }
        const double with = run(archive, script).ms;
        const double without = run(archive, warm).ms;
        return (with - without) / times;
    }

    // Wall time of a whole run of a script, its rows written nowhere.
    double wallMs(const QString& archive, const QString& script) const {
        return run(archive, QStringLiteral(".output /dev/null\n") + script).ms;
    }

    QString firstValue(const QString& archive, const QString& sql) const {
        return QString::fromUtf8(run(archive, bare(sql) + QStringLiteral(";\n")).output)
            .section(QLatin1Char('\n'), 0, 0)
            .trimmed();
    }

    int rowCount(const QString& archive, const QString& sql) const {
        return firstValue(archive, QStringLiteral("SELECT count(*) FROM (%1)").arg(bare(sql)))
            .toInt();
    }

    // The tool's own start-up and opening of the archive: the median of runs of "SELECT 1".
    double startupMs(const QString& archive, int runs) const {
        std::vector<double> times;
        for (int i = 0; i < runs; ++i) {
            times.push_back(run(archive, QStringLiteral("SELECT 1;\n")).ms);
        }
        return median(times);
    }

private:
    QString script_;
    QString program_;
};

}  // namespace bench
