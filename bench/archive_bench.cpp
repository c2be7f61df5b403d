// The song archive store against the sqlite3 tool, on one generated archive of 20,000 songs.
//
//   bench_archive [TEMPLATE] [REPETITIONS] [OPERATIONS]
//
// Defaults: vuoto.vdr beside the program, 7 repetitions, operations "1234w56" (w: the marking
// pass's saves alone). Every operation runs REPETITIONS times, alternating with its references so
// that a slow moment of the machine hits both, and the table shows medians. The references:
//   - the sqlite3 command-line tool running the same SQL on a copy of the same file, timed as a
//     whole process run; a second column subtracts the tool's own start-up (a run of "SELECT 1",
//     and for the copy a run of cp on an empty file), which a program already running does not
//     pay. Writing scripts set "PRAGMA synchronous = OFF", as the store does on its archives.
//     For the marking pass (as the player marks: the marks that change written by two
//     statements; and a save per row through the record set) the tool loads the folder listing
//     (ls) into a temporary table and marks the same rows with one UPDATE in one transaction; for
//     the saves alone and the renumbering it runs one UPDATE per row, generated beforehand, in
//     one transaction;
//   - the same SQL through the SQLite C library in this process, with statements prepared once:
//     the floor for any store built on SQLite, and the yardstick where the tool's start-up is
//     most of its run.
// The goal is the store within 1.5 times the start-up-corrected tool figure.
//
// The heap of an open list is glibc's count of the bytes in use (the arena's and those of the
// blocks mapped apart, mallinfo2) before the connection is made and after its list is read: the
// connection's own (the engine's page cache, the schema) and the record set's; the record set's
// rows alone as it counts them.

#include "archive/archive_format.h"
#include "archive/connection.h"
#include "archive/record_set.h"
#include "archive/sqlite_db.h"
#include "archive/working_copy.h"
#include "bench/archive_bench_data.h"
#include "bench/archive_store_marking.h"
#include "bench/archive_store_table.h"
#include "bench/sqlite_library.h"
#include "bench/sqlite_tool.h"
#include "common/paths.h"
#include "components/real/disk_files.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

using namespace vandrelo;

namespace {

constexpr int kSongs = 20000;
constexpr int kGenreFiles = 20000;
constexpr std::uint64_t kSeed = 20240611;
// Operations to run, chosen with the third argument: 1-6, and w for the marking pass's saves with
// the folder already known.
const QString kAllOperations = QStringLiteral("1234w56");
const QString kSearchQuery = QStringLiteral(
    "SELECT Songs.Titoli, Songs.Pagina, Songs.Capotasto, Songs.BPM, Songs.Note, Songs.Autore, * "
    "From Songs WHERE (((Songs.Titoli) Like ?)) OR (((Songs.Autore) Like ?)) ORDER BY "
    "Songs.TitoliKey, Songs.Titoli;");
const QString kSearchQueryPlain = QStringLiteral(
    "SELECT Songs.Titoli, Songs.Pagina, Songs.Capotasto, Songs.BPM, Songs.Note, Songs.Autore, * "
    "From Songs WHERE (((Songs.Titoli) Like '%amore%')) OR (((Songs.Autore) Like '%amore%')) "
    "ORDER BY Songs.TitoliKey, Songs.Titoli;");

using namespace bench::store;
using bench::die;
using bench::elapsedMs;
using bench::fingerprint;
using bench::heapInUse;
using bench::idsOf;
using bench::Lib;
using bench::median;
using bench::runTool;
using bench::ToolRun;

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QString templatePath =
        argc > 1 && argv[1][0] != '\0'
            ? QString::fromLocal8Bit(argv[1])
            : QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("vuoto.vdr"));
    const int repetitions = argc > 2 ? std::max(1, std::atoi(argv[2])) : 7;
    const QString operations = argc > 3 ? QString::fromLocal8Bit(argv[3]) : kAllOperations;
    const auto runs = [&](char operation) { return operations.contains(QLatin1Char(operation)); };
    if (!QFileInfo(templatePath).isFile()) {
        die(QStringLiteral("template %1 not found").arg(templatePath));
    }

    QTemporaryDir temp(QDir::temp().filePath(QStringLiteral("bench_archive-XXXXXX")));
    if (!temp.isValid()) {
        die(QStringLiteral("no temporary folder"));
    }
    const auto at = [&](const QString& name) { return temp.filePath(name); };
    const QString work = at(QStringLiteral("lavoro"));
    QDir().mkpath(work);

    // The archive and the genre folder.
    QElapsedTimer setup;
    setup.start();
    const QString archive = at(QStringLiteral("archivio.vdr"));
    copyFresh(templatePath, archive);
    const std::vector<bench::GeneratedSong> songs = bench::generateSongs(kSongs, kSeed);
    bench::fillArchive(archive, songs);
    const double fillMs = elapsedMs(setup);
    const QString genre = at(QStringLiteral("genere"));
    const bench::GenreFolder genreMade = bench::makeGenreFolder(genre, songs, kGenreFiles, kSeed);
    const double folderMs = elapsedMs(setup) - fillMs;
    {
        Lib lib(archive);
        std::printf(
            "Archive: %lld songs (%lld MP3, %lld loop, %lld without audio), setlists of "
            "%lld/%lld/%lld/%lld/%lld songs, %lld KiB.\n",
            lib.scalar("SELECT count(*) FROM Songs"),
            lib.scalar("SELECT count(*) FROM Songs WHERE Loop = 0 AND length(Groove1) > 4"),
            lib.scalar("SELECT count(*) FROM Songs WHERE Loop = -1"),
            lib.scalar("SELECT count(*) FROM Songs WHERE Groove1 = ' '"),
            lib.scalar("SELECT count(*) FROM Songs WHERE Sca1 > 0"),
            lib.scalar("SELECT count(*) FROM Songs WHERE Sca2 > 0"),
            lib.scalar("SELECT count(*) FROM Songs WHERE Sca3 > 0"),
            lib.scalar("SELECT count(*) FROM Songs WHERE Sca4 > 0"),
            lib.scalar("SELECT count(*) FROM Songs WHERE Sca5 > 0"),
            static_cast<long long>(QFileInfo(archive).size() / 1024));
    }
    std::printf(
        "Genre folder: %d files, %d of them MP3 songs of the archive, %d more only in other "
        "letter case.\nMade in %.1f s (archive) and %.1f s (folder); sqlite3 is %s, SQLite "
        "library %s.\n",
        genreMade.files, genreMade.songsPresent, genreMade.caseVariants, fillMs / 1000.0,
        folderMs / 1000.0, qPrintable(sqliteTool()), sqlite3_libversion());
    std::fflush(stdout);

    // The tools' own start-up.
    std::vector<double> sqliteStart;
    std::vector<double> cpStart;
    const QString empty = at(QStringLiteral("vuoto.txt"));
    writeText(empty, {});
    for (int i = 0; i < std::max(11, 2 * repetitions); ++i) {
        sqliteStart.push_back(runSql(archive, QStringLiteral("SELECT 1")).ms);
        cpStart.push_back(runTool(QStringLiteral("cp"), {empty, empty + QStringLiteral(".2")}).ms);
    }
    const double sqliteStartup = median(sqliteStart);
    const double cpStartup = median(cpStart);
    std::vector<double> schemaRead;
    for (int i = 0; i < 5; ++i) {
        schemaRead.push_back(runSql(archive, QStringLiteral("SELECT 1 FROM Songs LIMIT 0")).ms);
    }
    std::printf(
        "Start-up: sqlite3 \"SELECT 1\" %.2f ms, cp of an empty file %.2f ms. (sqlite3 also\n"
        "reading the schema, which the corrected figures keep as work: %.2f ms.)\n",
        sqliteStartup, cpStartup, median(schemaRead));

    DiskFiles files;
    QString openParts;

    // 1. Open: the archive copied over the working copy, its title list read.
    if (runs('1')) {
        WorkingCopy working(files, templatePath, work, QStringLiteral("sorvanta.vdr"));
        const QString toolCopy = joinPath(work, QStringLiteral("riferimento.vdr"));
        const QString libCopy = joinPath(work, QStringLiteral("libreria.vdr"));
        Result& r =
            addResult(QStringLiteral("1 open: copy + ListaTitoli"), sqliteStartup + cpStartup);
        int ours = 0;
        int lib = 0;
        std::size_t heapGrowth = 0;
        std::size_t rowBytes = 0;
        std::vector<double> copyMs;
        std::vector<double> refreshMs;
        std::vector<double> releaseMs;
        std::vector<double> cpMs;
        std::vector<double> selectMs;
        for (int i = 0; i < repetitions; ++i) {
            QElapsedTimer part;
            r.ours.push_back(timeMs([&] {
                part.start();
                working.copyFrom(archive);
                copyMs.push_back(elapsedMs(part));
                part.start();
                const std::size_t heapBefore = heapInUse();
                auto connection = std::make_unique<Connection>();
                connection->setDatabase(working.path());
                connection->setRecordSource(QStringLiteral("ListaTitoli"));
                connection->refresh();
                ours = connection->recordSet().count();
                refreshMs.push_back(elapsedMs(part));
                heapGrowth = heapInUse() - heapBefore;
                rowBytes = connection->recordSet().rowBytes();
                part.start();
                connection.reset();  // the next open replaces the file: nothing may hold it
                releaseMs.push_back(elapsedMs(part));
            }));
            cpMs.push_back(runTool(QStringLiteral("cp"), {archive, toolCopy}).ms);
            selectMs.push_back(runSql(toolCopy, QStringLiteral("SELECT * FROM ListaTitoli")).ms);
            r.tool.push_back(cpMs.back() + selectMs.back());
            r.lib.push_back(timeMs([&] {
                // A plain copy, as cp makes it: QFile::copy would also flush it to the disk.
                std::filesystem::copy_file(QFile::encodeName(archive).toStdString(),
                                           QFile::encodeName(libCopy).toStdString(),
                                           std::filesystem::copy_options::overwrite_existing);
                Lib db(libCopy);
                lib = db.readAll("SELECT * FROM ListaTitoli");
            }));
        }
        check(ours == kSongs && lib == kSongs,
              QStringLiteral("rows read: store %1, library %2").arg(ours).arg(lib));
        openParts =
            QStringLiteral(
                "Open, medians: WorkingCopy::copyFrom %1 ms vs cp %2 ms (-startup %3);\n"
                "Connection::refresh %4 ms vs sqlite3 SELECT %5 ms (-startup %6);\n"
                "releasing the record set %7 ms. The connection and its record set hold %8 MiB of "
                "heap, the rows %9 MiB\n(archive file: %10 MiB).\n")
                .arg(figure(median(copyMs)), figure(median(cpMs)), figure(median(cpMs) - cpStartup),
                     figure(median(refreshMs)), figure(median(selectMs)),
                     figure(median(selectMs) - sqliteStartup), figure(median(releaseMs)),
                     heapGrowth == 0
                         ? QStringLiteral("?")
                         : QString::number(static_cast<double>(heapGrowth) / 1048576.0, 'f', 1),
                     QString::number(static_cast<double>(rowBytes) / 1048576.0, 'f', 1),
                     QString::number(static_cast<double>(QFileInfo(archive).size()) / 1048576.0,
                                     'f', 1));
    }

    // The lists the later steps work on, on the player's working copy.
    const QString player = joinPath(work, QStringLiteral("sorvanta.vdr"));
    if (!QFileInfo::exists(player)) {
        copyFresh(archive, player);
    }

    // 2. Type-ahead: find-first on the loaded title list.
    if (runs('2')) {
        Connection list;
        list.setDatabase(player);
        list.setRecordSource(QStringLiteral("ListaTitoli"));
        list.refresh();
        Lib db(player);
        for (const QString& typed : {QStringLiteral("MA"), QStringLiteral("ZU")}) {
            const QString sql = QStringLiteral(
                                    "SELECT Id FROM Songs WHERE TitoliKey >= '%1' ORDER BY "
                                    "TitoliKey, Titoli, Id LIMIT 1")
                                    .arg(typed.toLower());
            Result& r = addResult(QStringLiteral("2 find-first Titoli >= \"%1\"").arg(typed),
                                  sqliteStartup);
            qint64 ours = -1;
            QByteArray tool;
            qint64 lib = -1;
            for (int i = 0; i < repetitions; ++i) {
                list.recordSet().moveFirst();
                r.ours.push_back(timeMs([&] {
                    if (list.recordSet().findFirst(
                            Criterion::atLeast(QStringLiteral("Titoli"), typed))) {
                        ours = list.recordSet().field(QStringLiteral("Id")).toLongLong();
                    }
                }));
                const ToolRun run = runSql(player, sql, true);
                r.tool.push_back(run.ms);
                tool = run.output.trimmed();
                r.lib.push_back(timeMs([&] { lib = db.scalar(sql.toUtf8()); }));
            }
            check(QByteArray::number(ours) == tool && ours == lib,
                  QStringLiteral("row found (Id): store %1 at position %2, tool %3, library %4")
                      .arg(ours)
                      .arg(list.recordSet().position())
                      .arg(QString::fromUtf8(tool))
                      .arg(lib));
        }
    }

    // 3. The search statement built from what the user typed.
    if (runs('3')) {
        Connection search;
        search.setDatabase(player);
        search.setRecordSource(
            SqlStatement{kSearchQuery, {QStringLiteral("*amore*"), QStringLiteral("*amore*")}});
        search.refresh();  // the connection is open while the user types
        Lib db(player);
        Result& r = addResult(QStringLiteral("3 search Titoli/Autore Like *amore*"), sqliteStartup);
        int ours = 0;
        int lib = 0;
        for (int i = 0; i < repetitions; ++i) {
            r.ours.push_back(timeMs([&] {
                search.refresh();
                ours = search.recordSet().count();
            }));
            r.tool.push_back(runSql(player, kSearchQueryPlain).ms);
            r.lib.push_back(timeMs([&] { lib = db.readAll(kSearchQueryPlain.toUtf8()); }));
        }
        check(ours == lib, QStringLiteral("rows found: store %1, library %2").arg(ours).arg(lib));
    }

    // 4. The genre-filter marking pass; w: its saves alone.
    const MarkingFigures marking =
        runMarking({archive, genre, work, temp.path(), repetitions, sqliteStartup,
                    genreMade.songsPresent, &songs, runs('4'), runs('w')},
                   files);

    // 5. Setlist renumbering: the rows of ScaBre3 in order get positions 1 … n.
    const std::vector<qint64> setlist = idsOf(archive, QStringLiteral("SELECT Id FROM ScaBre3"));
    std::vector<std::pair<qint64, qint64>> renumbered;
    {
        QString sql = QStringLiteral("PRAGMA synchronous = OFF;\nBEGIN;\n");
        for (size_t i = 0; i < setlist.size(); ++i) {
            renumbered.emplace_back(static_cast<qint64>(i + 1), setlist[i]);
            sql += QStringLiteral("UPDATE Songs SET Sca3 = %1 WHERE Id = %2;\n")
                       .arg(i + 1)
                       .arg(setlist[i]);
        }
        writeText(at(QStringLiteral("scaletta.sql")), sql + QStringLiteral("COMMIT;\n"));
    }
    const QString setlistOurs = joinPath(work, QStringLiteral("scaletta.vdr"));
    const QString setlistTool = joinPath(work, QStringLiteral("scaletta-riferimento.vdr"));
    const QString setlistLib = joinPath(work, QStringLiteral("scaletta-libreria.vdr"));
    for (const bool transaction : {false, true}) {
        if (!runs('5')) {
            break;
        }
        Result& r = addResult(transaction ? QStringLiteral("5 renumber ScaBre3, one transaction")
                                          : QStringLiteral("5 renumber ScaBre3 (autocommit)"),
                              sqliteStartup);
        for (int i = 0; i < repetitions; ++i) {
            copyFresh(archive, setlistOurs);
            copyFresh(archive, setlistTool);
            copyFresh(archive, setlistLib);
            Connection connection;
            connection.setDatabase(setlistOurs);
            connection.setRecordSource(QStringLiteral("ScaBre3"));
            connection.refresh();
            RecordSet& set = connection.recordSet();
            r.ours.push_back(timeMs([&] {
                if (transaction) {
                    connection.beginTransaction();
                }
                int position = 0;
                for (set.moveFirst(); !set.atEnd(); set.moveNext()) {
                    set.beginEdit();
                    set.setField(QStringLiteral("Sca3"), ++position);
                    set.save();
                }
                if (transaction) {
                    connection.commit();
                }
            }));
            r.tool.push_back(runScript(setlistTool, at(QStringLiteral("scaletta.sql"))).ms);
            r.lib.push_back(timeMs([&] {
                Lib db(setlistLib);
                db.exec("PRAGMA synchronous = OFF; BEGIN");
                db.updateEach("UPDATE Songs SET Sca3 = ? WHERE Id = ?", renumbered);
                db.exec("COMMIT");
            }));
        }
        const QString ours = fingerprint(setlistOurs, QStringLiteral("Sca3"));
        check(ours == fingerprint(setlistTool, QStringLiteral("Sca3")) &&
                  ours == fingerprint(setlistLib, QStringLiteral("Sca3")),
              QStringLiteral("Sca3 after renumbering %1 rows (%2)")
                  .arg(setlist.size())
                  .arg(transaction ? QStringLiteral("one transaction")
                                   : QStringLiteral("autocommit")));
    }

    // 6. Compaction of a working copy from which a tenth of the songs were deleted.
    if (runs('6')) {
        const QString source = joinPath(work, QStringLiteral("da-compattare.vdr"));
        copyFresh(archive, source);
        {
            Lib db(source);
            db.exec("DELETE FROM Songs WHERE Id % 10 = 3");
        }
        const QString ours = joinPath(work, QStringLiteral("compact.vdr"));
        const QString tool = joinPath(work, QStringLiteral("compact-riferimento.vdr"));
        const QString lib = joinPath(work, QStringLiteral("compact-libreria.vdr"));
        Result& r = addResult(QStringLiteral("6 compaction (VACUUM INTO)"), sqliteStartup);
        for (int i = 0; i < repetitions; ++i) {
            QFile::remove(ours);
            QFile::remove(tool);
            QFile::remove(lib);
            r.ours.push_back(timeMs([&] { compactArchive(source, ours); }));
            r.tool.push_back(runSql(source, QStringLiteral("VACUUM INTO '%1'").arg(tool)).ms);
            r.lib.push_back(timeMs([&] {
                Lib db(source);
                db.exec(QStringLiteral("VACUUM INTO '%1'").arg(lib).toUtf8());
            }));
        }
        check(QFileInfo(ours).size() == QFileInfo(tool).size() &&
                  QFileInfo(ours).size() < QFileInfo(source).size(),
              QStringLiteral("compacted size: %1 KiB from %2 KiB")
                  .arg(QFileInfo(ours).size() / 1024)
                  .arg(QFileInfo(source).size() / 1024));
    }

    printTable(repetitions);
    std::printf("\n%s", qPrintable(openParts));

    printMarking(marking, runs('w'));
    return 0;
}
