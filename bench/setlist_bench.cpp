// The setlist editor's commands on an archive of 20,000 songs with a setlist of 300, in its real
// window on the offscreen platform, beside the sqlite3 tool doing the same to a copy of the file.
//
//   bench_setlist [REPETITIONS] [FOLDER] [--sql]
//
// Defaults: 5 repetitions; the archive and the editor's folders go to a new folder under FOLDER
// (the system's temporary folder by default). --sql prints the statements of each command in its
// first repetition. The template vuoto.vdr is taken from beside the program.
//
// Each repetition gives setlist 1 its 300 songs at positions 2, 4, 6 … 600 (a gap after each, so
// that a renumbering changes every position), then times "Aggiungi" of a song, "Inserisci" of
// another at the top, "Elimina" of the first song, and, on the 300 songs with their gaps again,
// "Ricalcola"; "Refresh" alone shows what reading both lists again costs.
//
// Figures, medians and maxima over the repetitions:
//   ours       from the click on the button until the setlist grid has painted, with the events
//              it posted handled; "proc" before the grid painted.
//   UPDATEs    the positions the command wrote, as the sqlite3 tool writes them: the same UPDATE
//              statements in one transaction (journal flushes off, as for the working copy), on a
//              copy of the file as it was before the command, less a run of the tool without them;
//              a transaction of fewer than 10 statements is run 50 times over in one run.
//   all SQL    every statement the store ran for the command (the writes, and the reading of both
//              lists afterwards), run by the sqlite3 tool on copies of the files as they were
//              before it, less its start-up.
//   goal       100 ms until painted, and within 1.5 times the UPDATEs.

#include "archive/sqlite_db.h"
#include "archive/working_copy.h"
#include "bench/editor_harness.h"
#include "editor/editing/archive_commands.h"
#include "editor/setlists/setlist_editor.h"
#include "editor/setlists/ui/frm_scalette.h"

#include <QApplication>
#include <QPushButton>
#include <QTableView>

using namespace vandrelo;

namespace {

constexpr int kSongs = bench::kEditorSongs;
constexpr int kSetlist = 300;
constexpr double kGoalMs = 100.0;
constexpr double kGoalRatio = 1.5;

struct Result : bench::TimedRow {
    std::vector<double> updates;
    std::vector<double> allSql;
    long long writes = 0;
};

bool isWrite(const QString& sql) {
    return sql.startsWith(QStringLiteral("UPDATE")) || sql.startsWith(QStringLiteral("BEGIN")) ||
           sql.startsWith(QStringLiteral("COMMIT"));
}

void printTable(const std::deque<Result>& results) {
    std::printf(
        "\nMilliseconds; ours until the setlist grid has painted (proc: before it painted).\n"
        "UPDATEs: the command's UPDATE statements in one transaction by sqlite3 on a copy of the "
        "file before it,\nless a run without them (a few statements: 50 times over); all SQL: "
        "every statement the store ran,\nthe reading of both lists included, by sqlite3 on copies "
        "of the files, less the tool's start-up.\nwrites: positions written. SQL: statements "
        "run/compiled/connections opened.\n\n");
    bench::printTimedHeader(26, "100");
    std::printf("%6s %8s %7s | %-4s | %8s %7s | %-13s\n", "writes", "UPDATEs", "ratio", "1.5x",
                "all SQL", "ratio", "SQL");
    std::printf("%s\n", QString(128, QLatin1Char('-')).toUtf8().constData());
    for (const Result& r : results) {
        const double ours = bench::median(r.ours);
        const double updates = bench::median(r.updates);
        const double allSql = bench::median(r.allSql);
        const bool written = !r.updates.empty();
        bench::printTimedCells(r, 26, kGoalMs);
        std::printf("%6lld %8s %7s | %-4s | %8s %7s | %-13s\n", r.writes,
                    written ? qPrintable(bench::figure(updates)) : "-",
                    written ? qPrintable(bench::ratio(ours, updates, 2)) : "-",
                    !written ? "-" : (ours <= kGoalRatio * updates ? "ok" : "OVER"),
                    qPrintable(bench::figure(allSql)), qPrintable(bench::ratio(ours, allSql, 2)),
                    qPrintable(bench::callCounts(r.calls)));
    }
}

// Setlist 1 of a file, "Id:position" in ascending position.
QString setlistOf(const QString& archive) {
    SqliteDb db(archive, SqliteDb::Mode::ReadOnly);
    SqliteStatement query = db.prepare(
        {QStringLiteral("SELECT group_concat(Id || ':' || Sca1, ' ') FROM (SELECT Id, Sca1 FROM "
                        "Songs WHERE Sca1 > 0 ORDER BY Sca1, Id)"),
         {}});
    return query.step() ? query.value(0).toString() : QString();
}

}  // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const bench::EditorBenchArguments arguments = bench::editorBenchArguments();
    const int repetitions = arguments.repetitions;
    const bench::EditorBenchFolder folder(QStringLiteral("bench_setlist"), arguments.base,
                                          QStringLiteral("editore"));
    const QString& root = folder.root();
    const QString& archive = folder.archive();
    bench::SqliteTool tool(folder.temporaryPath());
    bench::Reference reference(root, folder.temporary(QStringLiteral("riferimento")), tool);
    const QString toolCopy = folder.temporary(QStringLiteral("aggiornamenti.vdr"));
    std::printf(
        "Archive: %d songs, a setlist of %d, %lld KiB, under %s.\nsqlite3: %s; start-up: sqlite3 "
        "\"SELECT 1\" %.2f ms; %d repetitions.\n",
        kSongs, kSetlist, static_cast<long long>(QFileInfo(archive).size() / 1024),
        qPrintable(root), qPrintable(tool.program()), reference.sqliteStartup(), repetitions);
    std::fflush(stdout);

    // The editor with the real disk, the archive opened.
    bench::RecordingFiles files;
    bench::OffscreenEditor started(folder, files);
    ScriptedDialogs& dialogs = started.dialogs;
    Editor& editor = started.editor;
    dialogs.chooseFileNext(archive);
    editor.commands()->apri();
    const QString workingCopy = editor.workingCopy()->path();
    if (editor.datSongs().recordSet().count() != kSongs) {
        bench::die(QStringLiteral("the archive did not open"));
    }

    // The 300 songs of setlist 1, spread over the archive, at 2, 4, 6 …
    std::vector<qint64> chosen;
    for (int i = 0; i < kSetlist; ++i) {
        chosen.push_back(1 + static_cast<qint64>(i) * (kSongs / kSetlist));
    }
    const auto resetSetlist = [&] {
        SqliteDb db(workingCopy);
        db.exec(QStringLiteral("BEGIN; UPDATE Songs SET Sca1 = 0 WHERE Sca1 <> 0"));
        for (int i = 0; i < kSetlist; ++i) {
            db.prepare({QStringLiteral("UPDATE Songs SET Sca1 = ? WHERE Id = ?"),
                        {2 * (i + 1), chosen[static_cast<size_t>(i)]}})
                .step();
        }
        db.exec(QStringLiteral("COMMIT"));
    };
    resetSetlist();

    FrmScalette window(editor.state(), dialogs, workingCopy);
    window.load();
    window.show();
    window.activateWindow();
    QApplication::processEvents();
    SetlistEditor& setlists = window.setlists();
    bench::PaintCounter paints;
    window.setlistGrid()->viewport()->installEventFilter(&paints);
    const auto button = [&](const char* name) {
        return window.findChild<QPushButton*>(QString::fromLatin1(name));
    };

    std::deque<Result> results;
    int checks = 0;
    QStringList misses;
    // A command clicked and measured, then done again by the tool on the files as they were.
    const auto measured = [&](const QString& name, int rep, const char* command) {
        const bench::RecordedSample recorded =
            bench::measureRecorded(reference, paints, [&] { button(command)->click(); });
        const std::vector<bench::FileEvent>& events = recorded.events;
        Result& r = bench::rowNamed(results, name);
        r.add(recorded.sample);
        const QString pragma = QStringLiteral("PRAGMA synchronous = OFF;\n");
        QString updates;
        r.writes = 0;
        for (const bench::FileEvent& event : events) {
            if (event.kind == bench::FileEvent::Kind::Sql && event.file == workingCopy &&
                isWrite(event.sql)) {
                updates += bench::SqliteTool::bare(event.sql) + QStringLiteral(";\n");
                r.writes += event.sql.startsWith(QStringLiteral("UPDATE")) ? 1 : 0;
            }
        }
        if (r.writes > 0) {
            // A transaction of a few statements takes less than the tool's start-up varies: it is
            // run many times over (the same values again, the same work) beside a run without.
            const int times = r.writes < 10 ? 50 : 1;
            const auto run = [&](int copies) {
                QFile::remove(toolCopy);
                QFile::copy(reference.mapped(workingCopy), toolCopy);
                return tool.wallMs(toolCopy, pragma + updates.repeated(copies));
            };
            const double without = run(0);
            r.updates.push_back(std::max(0.0, run(times) - without) / times);
            ++checks;
            if (setlistOf(toolCopy) != setlistOf(workingCopy)) {
                misses << QStringLiteral("%1: the tool's file differs").arg(name);
            }
        }
        r.allSql.push_back(reference.replay(events, nullptr).first);
        if (arguments.showSql && rep == 0) {
            std::printf("\n%s:\n", qPrintable(name));
            for (const bench::FileEvent& event : events) {
                QString sql = event.sql;
                std::printf("  %s\n", qPrintable(sql.replace(root, QStringLiteral("R")).left(150)));
            }
        }
        // What the window shows is what the file holds.
        ++checks;
        QStringList shown;
        const RecordSet& set = setlists.dtScaletta().recordSet();
        for (int i = 0; i < set.count(); ++i) {
            shown << QStringLiteral("%1:%2")
                         .arg(*set.rowKey(i))
                         .arg(set.value(i, set.fieldIndex(QStringLiteral("Sca1"))).toLongLong());
        }
        bool told = false;  // anything but the question of "Elimina"
        for (const MessageRequest& message : dialogs.messages()) {
            told = told || message.title != QStringLiteral("Elimina: avviso");
        }
        if (shown.join(QLatin1Char(' ')) != setlistOf(workingCopy) || told) {
            misses
                << QStringLiteral("%1: the window shows another setlist, or a message").arg(name);
        }
        dialogs.clear();
    };
    // Makes a song of the song list current by its key, as a click on it does.
    const auto chooseSong = [&](qint64 id) {
        const RecordSet& songs = setlists.dtCanzoni().recordSet();
        for (int r = 0; r < songs.count(); ++r) {
            if (songs.rowKey(r) == id) {
                setlists.songGridMoved(r);
                return;
            }
        }
        bench::die(QStringLiteral("song %1 not in the list").arg(id));
    };

    for (int rep = 0; rep < repetitions; ++rep) {
        resetSetlist();
        setlists.refre();
        measured(QStringLiteral("0 Refresh (both lists)"), rep, "Refre");
        chooseSong(2 + rep * 7);
        measured(QStringLiteral("1 Aggiungi"), rep, "CmdIns");
        setlists.setlistGridMoved(0);
        chooseSong(3 + rep * 7);
        measured(QStringLiteral("2 Inserisci at the top"), rep, "CmdIns2");
        setlists.setlistGridMoved(0);
        dialogs.answerNext(MessageAnswer::Ok);
        measured(QStringLiteral("3 Elimina the first"), rep, "CmdCanc");
        resetSetlist();
        setlists.refre();
        measured(QStringLiteral("4 Ricalcola"), rep, "CmdRicalc");
        if (setlists.dtScaletta().recordSet().count() != kSetlist) {
            misses << QStringLiteral("the setlist holds %1 songs after Ricalcola")
                          .arg(setlists.dtScaletta().recordSet().count());
        }
    }

    printTable(results);
    std::printf("\nChecks:\n");
    bench::check(misses.isEmpty(), QStringLiteral("the tool's files and the window show the "
                                                  "setlist the file holds, no message (%1 of %2)")
                                       .arg(checks - misses.size())
                                       .arg(checks));
    bench::printMisses(misses);
    bool everyPaint = true;
    for (const Result& r : results) {
        everyPaint = everyPaint && r.alwaysPainted;
    }
    bench::check(everyPaint, QStringLiteral("the setlist grid painted after every command"));
    return 0;
}
