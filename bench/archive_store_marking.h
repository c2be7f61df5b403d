/*
 * Times a genre-filter marking pass and its database writes three ways: through the store (record
 * sets and SqliteDb), through the sqlite3 tool running a generated script, and through the C
 * library wrapper Lib. runMarking copies the archive afresh into three work files before each
 * repetition, appends one Result per operation to the shared results table, and compares the Temp
 * fingerprints of the three copies through check. It returns per-row timing parts that
 * printMarking turns into microseconds per row. printMarking also reads the "4w" rows of the
 * global results, so it is meant to run after runMarking.
 */
#pragma once

// bench_archive's genre-filter marking pass (4), as the player marks and with a save per row, and
// the same rows written with the folder already known (4w), beside the sqlite3 tool and the C
// library; and what the pass costs per row.

#include "archive/connection.h"
#include "archive/record_set.h"
#include "archive/sqlite_db.h"
#include "bench/archive_bench_data.h"
#include "bench/archive_store_table.h"
#include "bench/sqlite_library.h"
#include "common/paths.h"
#include "components/files.h"

#include <QDir>
#include <QElapsedTimer>
#include <QSet>

#include <sqlite3.h>

#include <memory>
#include <utility>
#include <vector>

namespace bench::store {

// The marking passes take seconds each; their repetitions stop once they have taken this long
// (after one full pass, or three of the saves alone), so that one slow operation does not hold the
// whole run hostage.
constexpr double kSlowPassBudgetMs = 60000.0;

// Keeps going while fewer than repetitions runs are done, and either fewer than atLeast are done
// or the budget is unspent; e.g. with repetitions 10 and atLeast 1, a first run that ends at 70 s
// stops the loop after that one run.
inline bool anotherRun(int done, int repetitions, int atLeast, const QElapsedTimer& budget) {
    return done < repetitions &&
           (done < atLeast || static_cast<double>(budget.nsecsElapsed()) / 1e6 < kSlowPassBudgetMs);
}

// Selects every column, so the positional reads of rows.value(0) and rows.value(6) below depend on
// the column order this query returns.
const QString kMarkingQuery =
    QStringLiteral("SELECT * FROM ListaTitoli WHERE Loop = 0 AND Len(Groove1) >4 ");
// What the marking pass works on.
struct MarkingRun {
    QString archive;  // the generated archive, copied afresh before every pass
    QString genre;    // the genre folder
    QString work;     // where the copies go
    QString scripts;  // where the tool's scripts go
    // Upper bound on runs per operation, handed to anotherRun.
    int repetitions = 0;
    // Handed to addResult as toolStartup, then subtracted from the tool's median when figures are
    // printed.
    double sqliteStartup = 0.0;
    int songsPresent = 0;  // the archive's MP3 songs in the genre folder
    // Dereferenced only in the one-transaction saves run, so it must be set whenever saves is
    // true.
    const std::vector<GeneratedSong>* songs = nullptr;
    bool pass = false;   // operation 4
    bool saves = false;  // operation w
};

// The parts of the passes, for the figures per row.
struct MarkingFigures {
    // Divisor for every per-row figure in printMarking; zero gives infinite or NaN output.
    int mp3Songs = 0;
    double lookupMs = 0.0;  // summed over the passes with a save per row
    // Summed like lookupMs and divided by passes when printed.
    double writeMs = 0.0;
    int passes = 0;
    // One entry per repetition of the player's pass; printMarking takes their median.
    std::vector<double> playerLookupMs;
    std::vector<double> playerWriteMs;
    // Filled only in the one-transaction variant of the saves runs.
    std::vector<double> setLookupMs;
};

// Overwrites the three work files and two scripts, and adds up to four Results to the global
// table.
inline MarkingFigures runMarking(const MarkingRun& run, vandrelo::FileSystem& files) {
    using namespace vandrelo;
    const QString& archive = run.archive;
    const QString& genre = run.genre;
    const QString& work = run.work;
    const int repetitions = run.repetitions;
    const double sqliteStartup = run.sqliteStartup;
    // Three separate copies let each method start from identical data, and their Temp columns are
    // compared afterwards.
    const QString markOurs = joinPath(work, QStringLiteral("marca.vdr"));
    const QString markTool = joinPath(work, QStringLiteral("marca-riferimento.vdr"));
    const QString markLib = joinPath(work, QStringLiteral("marca-libreria.vdr"));
    const QString markScript = QDir(run.scripts).filePath(QStringLiteral("marca.sql"));
    // The tool's version fills a temporary table from a listing of the genre folder, then writes
    // every qualifying row to -1 or 0, whereas the store's pass writes only marks that change.
    writeText(markScript,
              QStringLiteral("PRAGMA synchronous = OFF;\n"
                             "CREATE TEMP TABLE folder(name TEXT PRIMARY KEY);\n"
                             ".mode tabs\n"
                             ".import \"|ls -1 -U %1\" folder\n"
                             "BEGIN;\n"
                             "UPDATE Songs SET Temp = CASE WHEN Groove1 IN (SELECT name FROM "
                             "folder) THEN -1 ELSE 0 END WHERE Loop = 0 AND length(Groove1) > 4;\n"
                             "COMMIT;\n")
                  .arg(genre));
    // Counted once, from the untouched archive, before any pass runs.
    const int mp3Songs = static_cast<int>(
        idsOf(archive,
              QStringLiteral("SELECT Id FROM Songs WHERE Loop = 0 AND length(Groove1) > 4"))
            .size());
    double lookupMs = 0.0;
    double writeMs = 0.0;
    int passes = 0;
    std::vector<double> playerLookupMs;
    std::vector<double> playerWriteMs;
    // The player's pass (SongList::markGenre): the MP3 songs read through a record set, each
    // looked up in the folder, and the marks that change written by two statements in one
    // transaction. Then the same pass as the player made it before, every song saved through the
    // record set: the record set's own write path.
    for (const bool rowByRow : {false, true}) {
        // With run.pass false neither variant runs and no Result is added for them.
        if (!run.pass) {
            break;
        }
        Result& r = addResult(rowByRow ? QStringLiteral("4r the same, a save per row")
                                       : QStringLiteral("4 marking pass as the player marks"),
                              sqliteStartup);
        // Started per variant, so each of the two gets its own budget.
        QElapsedTimer budget;
        budget.start();
        QString ours;
        QString tool;
        QString lib;
        for (int i = 0; anotherRun(i, repetitions, 1, budget); ++i) {
            // The copies are made outside the timed lambdas, so copy time is not measured.
            copyFresh(archive, markOurs);
            copyFresh(archive, markTool);
            copyFresh(archive, markLib);
            qint64 lookupNs = 0;
            qint64 writeNs = 0;
            QElapsedTimer step;
            // A song counts as present only when lookup returns exactly its own name. The shared
            // step timer is restarted here, so lookup time is kept apart from write time.
            const auto present = [&](const QString& name) {
                step.start();
                const bool found = files.lookup(joinPath(genre, name)) == name;
                lookupNs += step.nsecsElapsed();
                return found;
            };
            r.ours.push_back(timeMs([&] {
                if (rowByRow) {
                    std::unique_ptr<RecordSet> set =
                        Connection::openRecordSet(markOurs, {kMarkingQuery, {}});
                    set->beginTransaction();
                    for (set->moveFirst(); !set->atEnd(); set->moveNext()) {
                        const bool here = present(set->field(QStringLiteral("Groove1")).toString());
                        // Restarted after the lookup, so writeNs holds only the edit and save.
                        step.start();
                        set->beginEdit();
                        set->setField(QStringLiteral("Temp"), here ? -1 : 0);
                        set->save();
                        writeNs += step.nsecsElapsed();
                    }
                    set->commit();
                    return;
                }
                // Reads all qualifying rows first, collecting every Id and the Ids found in the
                // folder, then writes them with two statements.
                const auto db = std::make_shared<SqliteDb>(markOurs);
                const RecordSet set(db, {kMarkingQuery, {}});
                const int id = set.fieldIndex(QStringLiteral("Id"));
                const int groove1 = set.fieldIndex(QStringLiteral("Groove1"));
                QStringList all;
                QStringList found;
                for (int row = 0; row < set.count(); ++row) {
                    // Ids are kept as text so they can be joined straight into a JSON array.
                    const QString key = QString::number(set.value(row, id).toLongLong());
                    all << key;
                    if (present(set.value(row, groove1).toString())) {
                        found << key;
                    }
                }
                // For Ids 3 and 7 this gives "[3,7]", bound as a single parameter and expanded by
                // json_each; an empty list gives "[]", which matches no rows.
                const auto idList = [](const QStringList& ids) {
                    return QLatin1Char('[') + ids.join(QLatin1Char(',')) + QLatin1Char(']');
                };
                // The write timing covers BEGIN through COMMIT but none of the reads or lookups
                // above.
                step.start();
                db->exec(QStringLiteral("BEGIN"));
                // The order matters: the first statement clears every listed row not already 0,
                // and the second then sets found rows to -1. A found row already at -1 is cleared
                // and set again, while an absent row already at 0 is left alone.
                db->prepare({QStringLiteral("UPDATE Songs SET Temp = 0 WHERE Temp IS NOT 0 AND Id "
                                            "IN (SELECT value FROM json_each(?))"),
                             {idList(all)}})
                    .step();
                db->prepare({QStringLiteral("UPDATE Songs SET Temp = -1 WHERE Temp IS NOT -1 AND "
                                            "Id IN (SELECT value FROM json_each(?))"),
                             {idList(found)}})
                    .step();
                db->exec(QStringLiteral("COMMIT"));
                writeNs += step.nsecsElapsed();
            }));
            // The row-by-row pass is summed and averaged over passes; the player's pass keeps one
            // figure per repetition for a median.
            if (rowByRow) {
                lookupMs += static_cast<double>(lookupNs) / 1e6;
                writeMs += static_cast<double>(writeNs) / 1e6;
                ++passes;
            } else {
                playerLookupMs.push_back(static_cast<double>(lookupNs) / 1e6);
                playerWriteMs.push_back(static_cast<double>(writeNs) / 1e6);
            }
            // Includes the tool's process start-up; the table corrects for it using toolStartup.
            r.tool.push_back(runScript(markTool, markScript).ms);
            r.lib.push_back(timeMs([&] {
                // SQLITE_TRANSIENT makes SQLite copy the text, which is needed because bytes goes
                // out of scope after each bind.
                Lib db(markLib);
                db.exec(
                    "PRAGMA synchronous = OFF; BEGIN; CREATE TEMP TABLE folder(name TEXT "
                    "PRIMARY KEY)");
                sqlite3_stmt* insert = db.prepare("INSERT INTO folder VALUES (?)");
                for (const QString& name : folderListing(genre)) {
                    const QByteArray bytes = name.toUtf8();
                    sqlite3_bind_text(insert, 1, bytes.constData(), static_cast<int>(bytes.size()),
                                      SQLITE_TRANSIENT);
                    sqlite3_step(insert);
                    sqlite3_reset(insert);
                }
                sqlite3_finalize(insert);
                db.exec(
                    "UPDATE Songs SET Temp = CASE WHEN Groove1 IN (SELECT name FROM folder) "
                    "THEN -1 ELSE 0 END WHERE Loop = 0 AND length(Groove1) > 4; COMMIT");
            }));
            // Taken after every repetition, but only the last repetition's values reach the check.
            ours = fingerprint(markOurs, QStringLiteral("Temp"));
            tool = fingerprint(markTool, QStringLiteral("Temp"));
            lib = fingerprint(markLib, QStringLiteral("Temp"));
        }
        // The marked count is read as commas plus one, so a fingerprint with 3 commas matches
        // songsPresent 4.
        check(ours == tool && ours == lib && ours.count(QLatin1Char(',')) + 1 == run.songsPresent,
              QStringLiteral("songs marked -1 (%1 expected)").arg(run.songsPresent));
    }

    // The same rows and values written with the folder already known, so that the database side
    // is seen without the folder reads: once with every save its own transaction, once inside the
    // record set's transaction as the pass above.
    const QStringList listing = folderListing(genre);
    // Built once and shared by the precomputed values and the saves passes, so those never read
    // the folder per row.
    const QSet<QString> inFolder(listing.cbegin(), listing.cend());
    std::vector<std::pair<qint64, qint64>> markValues;  // (Temp, Id) in list order
    {
        // Read-only on the original archive, so the values are fixed before any copy is written.
        SqliteDb db(archive, SqliteDb::Mode::ReadOnly);
        SqliteStatement rows = db.prepare({kMarkingQuery, {}});
        while (rows.step()) {
            markValues.emplace_back(inFolder.contains(rows.value(6).toString()) ? -1 : 0,
                                    rows.value(0).toLongLong());
        }
    }
    // This script wraps all of its updates in one transaction, and the C library run below does
    // the same. Only the store's writes differ between the autocommit and one-transaction
    // variants.
    const QString markUpdates = QDir(run.scripts).filePath(QStringLiteral("marca-righe.sql"));
    {
        QString sql = QStringLiteral("PRAGMA synchronous = OFF;\nBEGIN;\n");
        for (const auto& [temp, id] : markValues) {
            sql += QStringLiteral("UPDATE Songs SET Temp = %1 WHERE Id = %2;\n").arg(temp).arg(id);
        }
        writeText(markUpdates, sql + QStringLiteral("COMMIT;\n"));
    }
    std::vector<double> setLookupMs;
    for (const bool transaction : {false, true}) {
        if (!run.saves) {
            break;
        }
        Result& r = addResult(transaction ? QStringLiteral("4w  saves only, one transaction")
                                          : QStringLiteral("4w  saves only, autocommit"),
                              sqliteStartup);
        QElapsedTimer budget;
        budget.start();
        // At least three runs are made before the budget can stop the loop.
        for (int i = 0; anotherRun(i, repetitions, 3, budget); ++i) {
            copyFresh(archive, markOurs);
            copyFresh(archive, markTool);
            copyFresh(archive, markLib);
            r.ours.push_back(timeMs([&] {
                std::unique_ptr<RecordSet> set =
                    Connection::openRecordSet(markOurs, {kMarkingQuery, {}});
                if (transaction) {
                    set->beginTransaction();
                }
                for (set->moveFirst(); !set->atEnd(); set->moveNext()) {
                    const bool present =
                        inFolder.contains(set->field(QStringLiteral("Groove1")).toString());
                    set->beginEdit();
                    set->setField(QStringLiteral("Temp"), present ? -1 : 0);
                    set->save();
                }
                if (transaction) {
                    set->commit();
                }
            }));
            r.tool.push_back(runScript(markTool, markUpdates).ms);
            r.lib.push_back(timeMs([&] {
                Lib db(markLib);
                db.exec("PRAGMA synchronous = OFF; BEGIN");
                // Binds each (Temp, Id) pair in list order to the same prepared statement.
                db.updateEach("UPDATE Songs SET Temp = ? WHERE Id = ?", markValues);
                db.exec("COMMIT");
            }));
            // Measured once per repetition of the one-transaction variant only.
            if (transaction) {
                // What the folder read would cost with one listing instead of one per row.
                setLookupMs.push_back(timeMs([&] {
                    const QStringList names = folderListing(genre);
                    const QSet<QString> present(names.cbegin(), names.cend());
                    int found = 0;
                    // Applies the query's filter, Loop = 0 and more than four characters in
                    // Groove1, to the generated songs rather than the database. A count that
                    // differs from songsPresent ends the whole run.
                    for (const GeneratedSong& song : *run.songs) {
                        if (song.loop == 0 && song.groove1.size() > 4) {
                            found += present.contains(song.groove1) ? 1 : 0;
                        }
                    }
                    if (found != run.songsPresent) {
                        die(QStringLiteral("listing found %1 songs").arg(found));
                    }
                }));
            }
        }
        // Compares only the state left by the last repetition of this variant.
        check(fingerprint(markOurs, QStringLiteral("Temp")) ==
                      fingerprint(markTool, QStringLiteral("Temp")) &&
                  fingerprint(markOurs, QStringLiteral("Temp")) ==
                      fingerprint(markLib, QStringLiteral("Temp")),
              QStringLiteral("Temp after the saves (%1)")
                  .arg(transaction ? QStringLiteral("one transaction")
                                   : QStringLiteral("autocommit")));
    }

    return {mp3Songs, lookupMs, writeMs, passes, playerLookupMs, playerWriteMs, setLookupMs};
}

// perRow turns a millisecond total into microseconds per row; e.g. 2 ms over 400 rows gives 5.0.
inline void printMarking(const MarkingFigures& figures, bool savesRun) {
    const double rows = static_cast<double>(figures.mp3Songs);
    const auto perRow = [&](double ms) { return ms / rows * 1000.0; };
    // Prints nothing only when neither the pass nor the saves ran.
    if (figures.passes == 0 && figures.playerLookupMs.empty() && !savesRun) {
        return;
    }
    std::printf("\nMarking pass, microseconds per row (%d MP3 rows):\n", figures.mp3Songs);
    if (!figures.playerLookupMs.empty()) {
        std::printf("  as the player marks: folder lookup                         %10.1f\n",
                    perRow(median(figures.playerLookupMs)));
        std::printf("  as the player marks: the two statements, one transaction  %10.1f\n",
                    perRow(median(figures.playerWriteMs)));
    }
    if (figures.passes > 0) {
        std::printf("  folder lookup, DiskFiles::lookup                         %10.1f\n",
                    perRow(figures.lookupMs / figures.passes));
        std::printf("  database write (beginEdit/setField/save) in the pass     %10.1f\n",
                    perRow(figures.writeMs / figures.passes));
    }
    // mid(4) drops the four-character "4w  " prefix from each saves row's name.
    for (const Result& r : results) {
        if (r.name.startsWith(QStringLiteral("4w"))) {
            std::printf("  %-55s %10.1f   (sqlite3 -startup %.1f, C API %.1f)\n",
                        qPrintable(r.name.mid(4)), perRow(median(r.ours)),
                        perRow(median(r.tool) - r.toolStartup), perRow(median(r.lib)));
        }
    }
    // Printed with three decimals because a hash-set lookup per row is far smaller than the other
    // figures.
    if (!figures.setLookupMs.empty()) {
        std::printf("  folder lookup from one listing in a hash set (for scale) %10.3f\n",
                    perRow(median(figures.setLookupMs)));
    }
}

}  // namespace bench::store
