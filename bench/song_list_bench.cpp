// The player's song list on an archive of 20,000 songs, in the real main window on the offscreen
// platform, beside the sqlite3 tool running the same SQL on the same file.
//
//   bench_song_list [REPETITIONS] [FOLDER]
//
// Defaults: 7 repetitions (the genre filter stops after 3 once it has taken a minute); the
// archive, the genre folder and the player's own files go to a new folder under FOLDER (the
// system's temporary folder by default): the working copy lies there, and its copies are written
// to that disk. The template vuoto.vdr is taken from beside the program.
//
// Figures, medians and maxima over the repetitions:
//   ours     from the event (a procedure call as the window makes it, a button click, a key
//            press, the Apri command) until the list has painted, with the events it posted
//            handled; "proc" is the procedure alone, before the grid lays out and paints.
//   sqlite3  the statement(s) the operation runs, taken from the connection after our run, on the
//            same file. How, in the column after it:
//            t  under the tool's .timer, run once untimed first (the tool's page cache then as
//               warm as that of the connection the player keeps), the mean of five timed runs;
//            b  for statements far below the timer's millisecond: a run of 2,000 copies less a
//               run without them, per copy;
//            w  wall time of whole runs of the tool (and of cp for a copy) less their start-up;
//            r  what the operation did to the files done again by the tools: every statement the
//               store ran, by the tool on the same file, every copy by cp, on copies of the
//               files as they were before (bench/tool_replay.h), each run less its start-up.
//   ratio    ours / sqlite3.
// The goals are the times the list must keep on a performer's machine; they stand beside the
// figures, and nothing fails on them.
//
// SQL counts are taken at the program's calls into SQLite (the bench links the store with them
// wrapped): statements run / compiled / connections opened by the procedure, and any SQL while
// the grid lays out and paints, which must be none: the grid shows rows already loaded.

#include "archive/connection.h"
#include "archive/sqlite_db.h"
#include "bench/archive_bench_data.h"
#include "bench/offscreen_player.h"
#include "bench/painted.h"
#include "bench/song_list_table.h"
#include "bench/sqlite_calls.h"
#include "bench/sqlite_tool.h"
#include "bench/tool_replay.h"
#include "common/paths.h"
#include "player/songlist/views.h"
#include "settings/settings_codec.h"
#include "settings/settings_file.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPushButton>
#include <QSet>
#include <QTableView>
#include <QTemporaryDir>

#include <deque>
#include <functional>
#include <iterator>

using namespace vandrelo;
using bench::elapsedMs;
using bench::SqliteCalls;

namespace {

constexpr int kSongs = 20000;
constexpr int kGenreFiles = 20000;
constexpr std::uint64_t kSeed = 20240611;  // the archive bench_archive measures
constexpr int kBatched = 2000;
constexpr double kSlowBudgetMs = 60000.0;
const QString kLetters = QStringLiteral("MZCBPLSAT");

using namespace bench::song_list;
using bench::connectionsOf;
using bench::measure;
using bench::PaintCounter;
using bench::Sample;

}  // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    const QString base = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QDir::tempPath();
    const QString templatePath =
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("vuoto.vdr"));
    if (!QFileInfo(templatePath).isFile()) {
        bench::die(QStringLiteral("template %1 not found").arg(templatePath));
    }
    QTemporaryDir temp(QDir(base).filePath(QStringLiteral("bench_song_list-XXXXXX")));
    if (!temp.isValid()) {
        bench::die(QStringLiteral("no temporary folder under %1").arg(base));
    }
    const auto at = [&](const QString& name) { return temp.filePath(name); };

    // The archive, the genre folder, and the player's program and settings folders.
    QElapsedTimer setup;
    setup.start();
    const QString archive = at(QStringLiteral("archivio.vdr"));
    copyFresh(templatePath, archive);
    const std::vector<bench::GeneratedSong> generated = bench::generateSongs(kSongs, kSeed);
    bench::fillArchive(archive, generated);
    const QString genre = at(QStringLiteral("genere"));
    const bench::GenreFolder genreMade =
        bench::makeGenreFolder(genre, generated, kGenreFiles, kSeed);
    const QString programFolder = at(QStringLiteral("programma"));
    QDir().mkpath(programFolder);
    copyFresh(templatePath, joinPath(programFolder, QStringLiteral("vuoto.vdr")));
    SettingsFile settingsFile(at(QStringLiteral("config")));
    {
        SettingsRecord settings;
        // Pagina, Capotasto, BPM, Loop and Autore shown; the file names hidden.
        for (size_t i = 0; i < settings.columnShown.size(); ++i) {
            settings.columnShown.at(i) = ProgramValue::number(i == 4 || i == 5 ? 0 : -1);
        }
        settings.mp3Folders.at(0) = ProgramValue::text(genre + QLatin1Char('/'));
        if (const auto error = settingsFile.write(writeSettings(settings))) {
            bench::die(*error);
        }
    }
    bench::SqliteTool tool(temp.path());
    std::printf(
        "Archive: %d songs, %lld KiB; genre folder: %d files, %d of them MP3 songs of the "
        "archive, %d more only in\nother letter case. Made in %.1f s under %s.\nsqlite3: %s; "
        "%d repetitions.\n",
        kSongs, static_cast<long long>(QFileInfo(archive).size() / 1024), genreMade.files,
        genreMade.songsPresent, genreMade.caseVariants,
        static_cast<double>(setup.elapsed()) / 1000.0, qPrintable(temp.path()),
        qPrintable(tool.program()), repetitions);
    std::fflush(stdout);

    // The player on fake devices but for the disk, in its real window.
    bench::OffscreenPlayer started(programFolder, settingsFile);
    VirtualClock& time = started.time;
    bench::TimedFiles& files = started.files;
    ScriptedDialogs& dialogs = started.dialogs;
    AudioWindow& window = started.window;
    Player& player = started.player;
    window.show();
    window.activateWindow();
    QApplication::processEvents();
    auto* grid = window.findChild<QTableView*>(QStringLiteral("DBGrid1"));
    PaintCounter paints;
    grid->viewport()->installEventFilter(&paints);
    int modelResets = 0;
    QObject::connect(grid->model(), &QAbstractItemModel::modelReset, [&] { ++modelResets; });
    SongList& songs = player.songList();
    Connection& data1 = songs.data1();
    const QString workCopy = player.workingCopy()->path();
    const auto button = [&](const char* name) {
        return window.findChild<QPushButton*>(QString::fromLatin1(name));
    };
    const char* const kCurrentRowChanged = SIGNAL(currentRowChanged(QModelIndex, QModelIndex));

    // The archive opened once, as the performer does before anything else.
    dialogs.chooseFileNext(archive);
    window.action(QStringLiteral("apri"))->trigger();
    QApplication::processEvents();
    grid->setFocus();
    QApplication::processEvents();
    check(data1.recordSet().count() == kSongs &&
              window.windowTitle() == QStringLiteral("Sorvanta - archivio.vdr"),
          QStringLiteral("archive open in the window: %1 rows, caption \"%2\"")
              .arg(data1.recordSet().count())
              .arg(window.windowTitle()));
    const int widgetsAtStart = static_cast<int>(grid->findChildren<QWidget*>().size());
    const int selectionConnectionsAtStart =
        connectionsOf(grid->selectionModel(), kCurrentRowChanged);
    const int resetsAtStart = modelResets;

    // The tools' own start-up, for the figures timed as whole runs.
    const double sqliteStartup = tool.startupMs(archive, 11);
    const double cpStartup = cpStartupMs(at(QStringLiteral("vuoto.txt")));
    std::printf("Start-up: sqlite3 \"SELECT 1\" %.2f ms, cp of an empty file %.2f ms.\n",
                sqliteStartup, cpStartup);
    std::fflush(stdout);

    // 1. The view switch, each view coming from the one before it in the list.
    const QList<SongView>& views = songViews();
    const int viewCount = static_cast<int>(views.size());
    std::vector<Result*> viewRows;
    for (int v = 0; v < viewCount; ++v) {
        viewRows.push_back(
            &addResult(QStringLiteral("1 view %1").arg(views.at(v).text.trimmed()), 100, 't'));
    }
    for (int rep = 0; rep < repetitions; ++rep) {
        for (int v = 0; v < viewCount; ++v) {
            Result& r = *viewRows[static_cast<size_t>(v)];
            r.add(measure(paints, [&] { songs.selectView(v); }));
            r.rows = data1.recordSet().count();
            const QString sql = toolSql(data1.recordSourceStatement());
            r.tool.push_back(tool.statementMs(workCopy, sql));
            if (rep == 0) {
                r.toolRows = tool.rowCount(workCopy, sql);
            }
        }
    }

    // 2. The filter buttons, clicked in the window, and the search as the Cerca window starts it.
    songs.selectView(0);
    const struct {
        const char* button;
        const char* name;
    } filters[] = {{"VisLoop", "2 filter Loop [F11]"},
                   {"VisMp3", "2 filter Mp3 [F12]"},
                   {"VisTutto", "2 filter Mostra tutto [F9]"}};
    std::vector<Result*> filterRows;
    for (const auto& filter : filters) {
        filterRows.push_back(&addResult(QString::fromLatin1(filter.name), 100, 't'));
    }
    for (int rep = 0; rep < repetitions; ++rep) {
        for (size_t f = 0; f < std::size(filters); ++f) {
            Result& r = *filterRows[f];
            r.add(measure(paints, [&] { button(filters[f].button)->click(); }));
            r.rows = data1.recordSet().count();
            const QString sql = toolSql(data1.recordSourceStatement());
            r.tool.push_back(tool.statementMs(workCopy, sql));
            if (rep == 0) {
                r.toolRows = tool.rowCount(workCopy, sql);
            }
        }
    }
    for (const QString& text : {QStringLiteral("amore"), QStringLiteral("ma")}) {
        Result& r = addResult(QStringLiteral("2 search \"%1\" (Cerca)").arg(text), 100, 't');
        for (int rep = 0; rep < repetitions; ++rep) {
            button("VisTutto")->click();  // from the whole list, as the performer searches
            r.add(measure(paints, [&] { songs.cerca(text); }));
            r.rows = data1.recordSet().count();
            const QString sql = toolSql(data1.recordSourceStatement());
            r.tool.push_back(tool.statementMs(workCopy, sql));
            if (rep == 0) {
                r.toolRows = tool.rowCount(workCopy, sql);
            }
        }
    }

    // 3. Type-ahead: a letter key pressed in the grid, through the window's key preview. The
    // virtual clock moves three seconds before each, so that every letter starts a new search.
    button("VisTutto")->click();
    const auto press = [&](QChar letter) {
        QKeyEvent event(QEvent::KeyPress, Qt::Key_A + (letter.unicode() - u'A'), Qt::NoModifier,
                        QString(letter.toLower()));
        QWidget* target =
            QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : grid;
        QApplication::sendEvent(target, &event);
    };
    int typeAheadMismatches = 0;
    int typeAheadChecks = 0;
    QMap<QString, QString> toolAnswers;
    for (const int view : {0, 1}) {
        const bool titles = view == 0;
        const QString field = titles ? QStringLiteral("Tit") : QStringLiteral("Aut");
        Result& cold = addResult(
            QStringLiteral("3 type-ahead %1, first letter after switch").arg(field), 5, 'b');
        Result& warm =
            addResult(QStringLiteral("3 type-ahead %1, another letter").arg(field), 5, 'b');
        const auto lookupSql = [&](QChar letter) {
            return titles ? QStringLiteral(
                                "SELECT Id FROM Songs WHERE TitoliKey >= '%1' ORDER BY "
                                "TitoliKey, Titoli, Id LIMIT 1")
                                .arg(letter.toLower())
                          : QStringLiteral(
                                "SELECT Id FROM Songs WHERE AutoreKey >= '%1' ORDER BY "
                                "AutoreKey, Autore, TitoliKey, Id LIMIT 1")
                                .arg(letter.toLower());
        };
        const auto verify = [&](QChar letter) {
            const QString sql = lookupSql(letter);
            if (!toolAnswers.contains(sql)) {
                toolAnswers.insert(sql, tool.firstValue(workCopy, sql));
            }
            ++typeAheadChecks;
            const RecordSet& set = data1.recordSet();
            const bool same =
                set.hasCurrentRow() &&
                set.field(QStringLiteral("Id")).toString() == toolAnswers.value(sql) &&
                grid->currentIndex().row() == set.position();
            typeAheadMismatches += same ? 0 : 1;
        };
        for (int rep = 0; rep < repetitions; ++rep) {
            songs.selectView(view);
            grid->setFocus();
            QApplication::processEvents();
            const QChar first = kLetters.at(rep % kLetters.size());
            const QChar second = kLetters.at((rep + 4) % kLetters.size());
            time.advance(3000.0);
            cold.add(measure(paints, [&] { press(first); }));
            verify(first);
            time.advance(3000.0);
            warm.add(measure(paints, [&] { press(second); }));
            verify(second);
            cold.rows = warm.rows = data1.recordSet().count();
            cold.tool.push_back(tool.batchedMs(workCopy, lookupSql(first), kBatched));
            warm.tool.push_back(tool.batchedMs(workCopy, lookupSql(second), kBatched));
        }
    }

    // 4. The genre filter: Filtro(0) clicked, every MP3 song looked up in the folder and marked,
    // then the marked songs listed. The tool runs the statements the store runs, row by row in
    // one transaction (4), and the same marking as one UPDATE from a listing of the folder (4').
    const QString markingSql =
        QStringLiteral("SELECT * FROM ListaTitoli WHERE Loop = 0 AND length(Groove1) >4");
    const QString markedSql = QStringLiteral("SELECT * FROM ListaTitoli WHERE Temp = -1");
    const QString toolMark = at(QStringLiteral("riferimento-genere.vdr"));
    copyFresh(archive, toolMark);
    QString perRowScript;
    {
        const QDir folder(genre);
        const QStringList names = folder.entryList(QDir::Files);
        const QSet<QString> present(names.cbegin(), names.cend());
        const QString reload = QStringLiteral(
            "SELECT \"Id\", \"Titoli\", \"Autore\", \"Pagina\", \"Capotasto\", \"BPM\", "
            "\"Groove1\", \"Groove2\", \"Loop\", \"Note\", \"Temp\", \"Sca1\", \"Sca2\", "
            "\"Sca3\", \"Sca4\", \"Sca5\" FROM Songs WHERE Id = %1;\n");
        perRowScript = QStringLiteral("PRAGMA synchronous = OFF;\n%1;\nBEGIN;\n").arg(markingSql);
        SqliteDb db(archive, SqliteDb::Mode::ReadOnly);
        SqliteStatement rows =
            db.prepare({QStringLiteral("SELECT Id, Groove1 FROM ListaTitoli WHERE Loop = 0 AND "
                                       "length(Groove1) > 4"),
                        {}});
        while (rows.step()) {
            const qlonglong id = rows.value(0).toLongLong();
            perRowScript += QStringLiteral("UPDATE Songs SET Temp = %1 WHERE Id = %2;\n")
                                .arg(present.contains(rows.value(1).toString()) ? -1 : 0)
                                .arg(id);
            perRowScript += reload.arg(id);
        }
        perRowScript += QStringLiteral("COMMIT;\n%1;\n").arg(markedSql);
    }
    const QString setScript =
        QStringLiteral(
            "PRAGMA synchronous = OFF;\n"
            "CREATE TEMP TABLE folder(name TEXT PRIMARY KEY);\n"
            ".mode tabs\n"
            ".import \"|ls -1 -U %1\" folder\n"
            ".mode list\n"
            "BEGIN;\n"
            "UPDATE Songs SET Temp = CASE WHEN Groove1 IN (SELECT name FROM folder) THEN -1 "
            "ELSE 0 END WHERE Loop = 0 AND length(Groove1) > 4;\n"
            "COMMIT;\n%2;\n")
            .arg(genre, markedSql);
    Result& genreRow = addResult(QStringLiteral("4 genre filter Filtro(0)"), 500, 'w');
    Result& genreSet = addResult(QStringLiteral("4' the same, sqlite3 with one UPDATE"), 500, 'w');
    genreSet.sharesOurs = true;
    Result& markedRow =
        addResult(QStringLiteral("4\" its marked list alone (aggiornaDBG)"), 100, 't');
    std::vector<double> lookupMs;
    std::vector<double> lookupsPerPass;
    std::vector<double> markingMs;  // the pass alone: the procedure less its lookups and list
    QElapsedTimer budget;
    budget.start();
    for (int rep = 0; rep < repetitions && (rep < 3 || elapsedMs(budget) < kSlowBudgetMs); ++rep) {
        button("VisTutto")->click();
        const bench::TimedFiles::Totals before = files.totals();
        const Sample sample = measure(paints, [&] { button("Filtro(0)")->click(); });
        genreRow.add(sample);
        genreSet.add(sample);
        lookupMs.push_back(static_cast<double>(files.totals().lookupNs - before.lookupNs) / 1e6);
        lookupsPerPass.push_back(static_cast<double>(files.totals().lookups - before.lookups));
        genreRow.rows = genreSet.rows = data1.recordSet().count();
        markedRow.add(measure(paints, [&] { songs.aggiornaDBG(); }));
        markingMs.push_back(sample.procedureMs - lookupMs.back() - markedRow.procedure.back());
        markedRow.rows = data1.recordSet().count();
        markedRow.tool.push_back(
            tool.statementMs(workCopy, toolSql(data1.recordSourceStatement())));
        genreRow.tool.push_back(std::max(0.0, tool.wallMs(toolMark, perRowScript) - sqliteStartup));
        genreRow.toolRows = tool.rowCount(toolMark, markedSql);
        genreSet.tool.push_back(std::max(0.0, tool.wallMs(toolMark, setScript) - sqliteStartup));
        genreSet.toolRows = tool.rowCount(toolMark, markedSql);
        markedRow.toolRows = tool.rowCount(workCopy, markedSql);
    }

    // 5. Opening the archive with Apri: the scratch archive reset, the lists released, the archive
    // copied over the working copy, the lists refreshed. Once with nothing prepared, once with the
    // strip on the list, as after Prepara: then Data2 reads the whole list as well.
    button("VisTutto")->click();
    songs.selectView(0);
    const QString toolCopy = at(QStringLiteral("riferimento-apri.vdr"));
    const QString syncedCopy = at(QStringLiteral("riferimento-dd.vdr"));
    std::vector<double> copyMs;
    std::vector<double> restMs;  // the procedure less the file copies
    std::vector<double> cpMs;
    std::vector<double> ddMs;
    QTemporaryDir mirror(QDir(base).filePath(QStringLiteral("bench_song_list-riferimento-XXXXXX")));
    bench::Reference replayed(temp.path(), mirror.path(), tool);
    for (const bool strip : {false, true}) {
        Result& r = addResult(strip ? QStringLiteral("5 open (Apri), strip on the list")
                                    : QStringLiteral("5 open (Apri)"),
                              300, 'w');
        Result* same =
            strip ? nullptr
                  : &addResult(QStringLiteral("5' the same, the store's SQL and copies"), 300, 'r');
        if (same != nullptr) {
            same->sharesOurs = true;
        }
        for (int rep = 0; rep < repetitions; ++rep) {
            Connection& data2 = songs.data2();
            data2.setDatabase(workCopy);
            data2.setRecordSource(strip ? QStringLiteral("ListaTitoli") : QString());
            songs.aggiornaDBG2();
            dialogs.chooseFileNext(archive);
            const bench::TimedFiles::Totals before = files.totals();
            if (same != nullptr) {
                replayed.snapshot();
                bench::takeFileEvents();
                bench::recordFileEvents(true);
            }
            r.add(measure(paints, [&] { window.action(QStringLiteral("apri"))->trigger(); }));
            bench::recordFileEvents(false);
            if (same != nullptr) {
                same->add(Sample{r.procedure.back(), r.ours.back(), r.calls, {}, true});
                same->tool.push_back(replayed.replay(bench::takeFileEvents(), nullptr).first);
                same->rows = same->toolRows = data1.recordSet().count();
            }
            r.rows = data1.recordSet().count();
            QString script = toolSql(data1.recordSourceStatement()) + QStringLiteral(";\n");
            if (strip) {
                script += toolSql(data2.recordSourceStatement()) + QStringLiteral(";\n");
            }
            const double cp = bench::runTool(QStringLiteral("cp"), {archive, toolCopy}).ms;
            const double select = tool.wallMs(toolCopy, script);
            r.tool.push_back(std::max(0.0, cp - cpStartup) + std::max(0.0, select - sqliteStartup));
            r.toolRows = tool.rowCount(toolCopy, toolSql(data1.recordSourceStatement()));
            if (!strip) {
                copyMs.push_back(static_cast<double>(files.totals().copyNs - before.copyNs) / 1e6);
                restMs.push_back(r.procedure.back() - copyMs.back());
                cpMs.push_back(cp - cpStartup);
                QFile::remove(syncedCopy);
                ddMs.push_back(
                    bench::runTool(QStringLiteral("dd"),
                                   {QStringLiteral("if=") + archive,
                                    QStringLiteral("of=") + syncedCopy, QStringLiteral("bs=64k"),
                                    QStringLiteral("conv=fsync"), QStringLiteral("status=none")})
                        .ms -
                    cpStartup);
            }
        }
    }
    songs.data2().setRecordSource(QString());
    songs.aggiornaDBG2();

    // The grid after all of it: no widget per row, and what the window's connections became.
    const int widgetsAtEnd = static_cast<int>(grid->findChildren<QWidget*>().size());
    const int selectionConnectionsAtEnd = connectionsOf(grid->selectionModel(), kCurrentRowChanged);

    printTable();

    std::printf("\nChecks:\n");
    checkRowsAgree();
    check(genreRow.rows == genreMade.songsPresent,
          QStringLiteral("genre filter marks the %1 songs present under their exact name (%2)")
              .arg(genreMade.songsPresent)
              .arg(genreRow.rows));
    check(typeAheadMismatches == 0,
          QStringLiteral("type-ahead lands on the row sqlite3 finds, grid row current (%1 of %2)")
              .arg(typeAheadChecks - typeAheadMismatches)
              .arg(typeAheadChecks));
    checkPaintsAndCalls();
    check(widgetsAtEnd == widgetsAtStart,
          QStringLiteral("no widget per row: the grid has %1 child widgets, %2 at the start")
              .arg(widgetsAtEnd)
              .arg(widgetsAtStart));
    check(selectionConnectionsAtEnd <= selectionConnectionsAtStart + 1,
          QStringLiteral("selection currentRowChanged connections: %1 at the start, %2 after %3 "
                         "more model resets")
              .arg(selectionConnectionsAtStart)
              .arg(selectionConnectionsAtEnd)
              .arg(modelResets - resetsAtStart));

    std::printf("\nParts, medians:\n");
    std::printf(
        "  open: the store's file copies (scratch reset + archive) %.2f ms, the rest of the "
        "procedure %.2f ms;\n        cp of the archive %.2f ms, dd with fsync %.2f ms (both less "
        "cp's start-up); archive %lld KiB.\n",
        bench::median(copyMs), bench::median(restMs), bench::median(cpMs), bench::median(ddMs),
        static_cast<long long>(QFileInfo(archive).size() / 1024));
    std::printf(
        "  genre filter: %.0f folder lookups per pass, %.1f ms in them (%.2f us each); SQL run "
        "per pass %lld\n        (compiled %lld, connections opened %lld); the marking writes and "
        "reloads %.1f ms; the marked\n        list's aggiornaDBG %.2f ms.\n",
        bench::median(lookupsPerPass), bench::median(lookupMs),
        bench::median(lookupMs) * 1000.0 / std::max(1.0, bench::median(lookupsPerPass)),
        genreRow.calls.run, genreRow.calls.compiled, genreRow.calls.opens, bench::median(markingMs),
        bench::median(markedRow.procedure));
    return 0;
}
