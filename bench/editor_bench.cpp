// The editor's operations on an archive of 20,000 songs, in its real main window on the offscreen
// platform, beside the sqlite3 tool doing to the same files what the operation did.
//
//   bench_editor [REPETITIONS] [FOLDER] [--sql]
//
// Defaults: 5 repetitions; the archive and the editor's folders go to a new folder under FOLDER
// (the system's temporary folder by default). --sql prints what each operation did to the files
// in its first repetition. The template vuoto.vdr is taken from beside the program.
//
// Each repetition opens the archive with Apri, shows it in the grid, types a title's first
// letters in the grid, confirms an edited song, deletes a song, saves under a name (a file of its
// own, so that the archive stays as generated), saves and saves and compacts.
//
// Figures, medians and maxima over the repetitions:
//   ours       from the event (the menu command, the button click, the key press) until the grid
//              has painted, with the events it posted handled; "proc" before the grid painted.
//   reference  what the operation did to the files, done again by the tools on copies of the
//              files as they were before it: every statement the store ran (written down as the
//              engine started it, with its values) run by the sqlite3 tool on the same file, one
//              run of the tool for each stretch of statements on one file, and every file copy
//              (the engine's backup of a file, the program's copies) made by cp; each run less
//              the tool's own start-up. "fsync" makes the copies with dd conv=fsync, as the
//              program flushes every copy it makes to the disk. For type-ahead, which runs no
//              SQL, the reference is the archive's index lookup of the typed text in the tool,
//              timed over 2,000 copies of the statement.
//   goal       100 ms until painted, and within 1.5 times the reference.

#include "archive/sqlite_db.h"
#include "archive/working_copy.h"
#include "bench/editor_harness.h"
#include "editor/editing/editor_state.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableView>

using namespace vandrelo;
using bench::FileEvent;

namespace {

constexpr int kSongs = bench::kEditorSongs;
constexpr double kGoalMs = 100.0;
constexpr double kGoalRatio = 1.5;
constexpr int kBatched = 2000;
const QStringList kTyped{QStringLiteral("MAR"), QStringLiteral("PER"), QStringLiteral("ZUC"),
                         QStringLiteral("BEL"), QStringLiteral("TEM"), QStringLiteral("AMO")};

struct Result : bench::TimedRow {
    std::vector<double> reference;
    std::vector<double> flushed;
    QString steps;  // what the reference did, in its last run
};

void printEvents(const QString& name, const std::vector<FileEvent>& events, const QString& root) {
    std::printf("\n%s:\n", qPrintable(name));
    const auto shown = [&root](QString path) { return path.replace(root, QStringLiteral("R")); };
    for (const FileEvent& event : events) {
        switch (event.kind) {
            case FileEvent::Kind::Sql:
                std::printf("  %-22s %s\n", qPrintable(shown(event.file)),
                            qPrintable(shown(event.sql).left(150)));
                break;
            case FileEvent::Kind::Copy:
                std::printf("  copy %s -> %s\n", qPrintable(shown(event.file)),
                            qPrintable(shown(event.target)));
                break;
            case FileEvent::Kind::Remove:
                std::printf("  remove %s\n", qPrintable(shown(event.file)));
                break;
        }
    }
}

void printTable(const std::deque<Result>& results) {
    std::printf(
        "\nMilliseconds; ours until the grid has painted (proc: before it painted). reference: "
        "the same SQL\nby sqlite3 and the same copies by cp, each less its start-up; fsync: the "
        "copies flushed (dd).\nSQL: statements run/compiled/connections opened by the operation; "
        "paint: SQL calls while painting.\n\n");
    bench::printTimedHeader(32, "100");
    std::printf("%9s %7s | %9s %7s | %-4s | %-18s | %-12s %5s\n", "reference", "ratio", "fsync",
                "ratio", "1.5x", "reference steps", "SQL", "paint");
    std::printf("%s\n", QString(156, QLatin1Char('-')).toUtf8().constData());
    for (const Result& r : results) {
        const double ours = bench::median(r.ours);
        const double reference = bench::median(r.reference);
        const double flushed = bench::median(r.flushed);
        const bool compared = !r.reference.empty();
        bench::printTimedCells(r, 32, kGoalMs);
        std::printf("%9s %7s | %9s %7s | %-4s | %-18s | %-12s %5s\n",
                    compared ? qPrintable(bench::figure(reference)) : "-",
                    compared ? qPrintable(bench::ratio(ours, reference, 2)) : "-",
                    r.flushed.empty() ? "-" : qPrintable(bench::figure(flushed)),
                    r.flushed.empty() ? "-" : qPrintable(bench::ratio(ours, flushed, 2)),
                    !compared ? "-" : (ours <= kGoalRatio * reference ? "ok" : "OVER"),
                    qPrintable(r.steps), qPrintable(bench::callCounts(r.calls)),
                    r.alwaysPainted ? qPrintable(QString::number(r.paintCalls)) : "no paint");
    }
}

QString firstValue(const QString& archive, const QString& sql) {
    SqliteDb db(archive, SqliteDb::Mode::ReadOnly);
    SqliteStatement query = db.prepare({sql, {}});
    return query.step() ? query.value(0).toString() : QString();
}

}  // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const bench::EditorBenchArguments arguments = bench::editorBenchArguments();
    const int repetitions = arguments.repetitions;
    const bench::EditorBenchFolder folder(QStringLiteral("bench_editor"), arguments.base,
                                          QStringLiteral("editore"));
    const QString& root = folder.root();
    const QString& archive = folder.archive();
    const QString saved = folder.at(QStringLiteral("salvato.vdr"));
    bench::SqliteTool tool(folder.temporaryPath());
    bench::Reference reference(root, folder.temporary(QStringLiteral("riferimento")), tool);
    std::printf(
        "Archive: %d songs, %lld KiB, under %s.\nsqlite3: %s; start-up: sqlite3 \"SELECT 1\" "
        "%.2f ms, cp of an empty file %.2f ms; %d repetitions.\n",
        kSongs, static_cast<long long>(QFileInfo(archive).size() / 1024), qPrintable(root),
        qPrintable(tool.program()), reference.sqliteStartup(), reference.cpStartup(), repetitions);
    std::fflush(stdout);

    // The editor with the real disk, in its real window, shown.
    bench::RecordingFiles files;
    bench::OffscreenEditor started(folder, files);
    VirtualClock& time = started.time;
    ScriptedDialogs& dialogs = started.dialogs;
    FrmArchivio& window = started.window;
    Editor& editor = started.editor;
    window.show();
    window.activateWindow();
    QApplication::processEvents();
    QTableView* grid = window.grid();
    bench::PaintCounter paints;
    grid->viewport()->installEventFilter(&paints);
    RecordSet* list = nullptr;
    const auto current = [&] {
        list = &editor.datSongs().recordSet();
        return list;
    };
    const QString workingCopy = editor.workingCopy()->path();
    const auto button = [&](const char* name) {
        return window.findChild<QPushButton*>(QString::fromLatin1(name));
    };
    const auto sendKeys = [](QWidget* target, const QString& text) {
        for (const QChar c : text) {
            const int key = c.isLetter() ? Qt::Key_A + (c.toUpper().unicode() - u'A') : c.unicode();
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(c));
            QApplication::sendEvent(target, &press);
            QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(c));
            QApplication::sendEvent(target, &release);
        }
    };

    std::deque<Result> results;
    const auto row = [&results](const QString& name) -> Result& {
        return bench::rowNamed(results, name);
    };
    // An operation measured, and done again by the tools on the files as they were before it.
    const auto measured = [&](const QString& name, int rep,
                              const std::function<void()>& operation) {
        const bench::RecordedSample recorded = bench::measureRecorded(reference, paints, operation);
        Result& r = row(name);
        r.add(recorded.sample);
        const auto [plain, flushed] = reference.replay(recorded.events, &r.steps);
        r.reference.push_back(plain);
        r.flushed.push_back(flushed);
        if (arguments.showSql && rep == 0) {
            printEvents(name, recorded.events, root);
        }
    };

    int typeAheadChecks = 0;
    int typeAheadMisses = 0;
    int writeChecks = 0;
    QStringList writeMisses;
    const auto expectWritten = [&](bool written, const QString& what) {
        ++writeChecks;
        if (!written) {
            writeMisses << what;
        }
    };
    for (int rep = 0; rep < repetitions; ++rep) {
        dialogs.chooseFileNext(archive);
        measured(QStringLiteral("1 open (Apri)"), rep,
                 [&] { window.action(QStringLiteral("Apri"))->trigger(); });
        if (current()->count() != kSongs) {
            bench::die(QStringLiteral("the archive shows %1 songs").arg(list->count()));
        }
        measured(QStringLiteral("2 show the grid (refresh)"), rep, [&] {
            editor.datSongs().refresh();
            editor.editing().aggiornaDBG();
        });

        // Type-ahead: the letters of a title's beginning, within two seconds of each other.
        grid->setFocus();
        QApplication::processEvents();
        time.advance(3000.0);
        const QString typed = kTyped.at(rep % kTyped.size());
        for (int i = 0; i < typed.size(); ++i) {
            Result& r = row(QStringLiteral("3 type-ahead, letter %1 of 3").arg(i + 1));
            const int before = current()->position();
            bench::Sample sample = bench::measure(paints, [&] { sendKeys(grid, typed.mid(i, 1)); });
            // A letter that leaves the list on its row leaves nothing to paint.
            sample.painted = sample.painted || current()->position() == before;
            r.add(sample);
            time.advance(300.0);
            const QString sql = QStringLiteral(
                                    "SELECT Id FROM Songs WHERE TitoliKey >= '%1' ORDER BY "
                                    "TitoliKey, Titoli, Id LIMIT 1")
                                    .arg(typed.left(i + 1).toLower());
            const double lookup = tool.batchedMs(workingCopy, sql, kBatched);
            r.steps = QStringLiteral("no SQL: see 3'");
            ++typeAheadChecks;
            const bool same =
                current()->hasCurrentRow() &&
                list->field(QStringLiteral("Id")).toString() == firstValue(workingCopy, sql) &&
                grid->currentIndex().row() == list->position();
            typeAheadMisses += same ? 0 : 1;
            // The search alone, without the boxes and the grid that follow the list's row.
            Result& find = row(QStringLiteral("3' its search alone (findFirst)"));
            const Criterion criterion =
                Criterion::atLeast(QStringLiteral("Titoli"), typed.left(i + 1));
            constexpr int kFinds = 200;
            const QSignalBlocker quiet(list);  // it lands where the key press left the list
            QElapsedTimer timer;
            timer.start();
            for (int n = 0; n < kFinds; ++n) {
                list->findFirst(criterion);
            }
            find.ours.push_back(bench::elapsedMs(timer) / kFinds);
            find.procedure.push_back(find.ours.back());
            find.reference.push_back(lookup);
            find.steps = QStringLiteral("index lookup");
        }

        // An edited song confirmed: a row chosen in the grid, its author typed anew.
        grid->setCurrentIndex(grid->model()->index(kSongs / 2 + rep * 17, 0));
        QApplication::processEvents();
        const QString editedId = current()->field(QStringLiteral("Id")).toString();
        const QString author = QStringLiteral("Autore cambiato %1").arg(rep);
        QLineEdit* authorBox = window.box(EditBox::Autore);
        authorBox->setFocus();
        authorBox->selectAll();
        sendKeys(authorBox, author);
        measured(QStringLiteral("4 confirm an edited song"), rep,
                 [&] { button("cmdConferma")->click(); });
        expectWritten(
            firstValue(workingCopy,
                       QStringLiteral("SELECT Autore FROM Songs WHERE Id = %1").arg(editedId)) ==
                author,
            QStringLiteral("the confirmed author of song %1").arg(editedId));

        // A song deleted, answering the question with OK.
        grid->setCurrentIndex(grid->model()->index(kSongs / 3 + rep * 13, 0));
        QApplication::processEvents();
        const QString deletedId = current()->field(QStringLiteral("Id")).toString();
        dialogs.answerNext(MessageAnswer::Ok);
        measured(QStringLiteral("5 delete a song (Elimina)"), rep,
                 [&] { button("CmdDel")->click(); });
        dialogs.clear();  // the question; any message from here on tells of a failure
        expectWritten(
            current()->count() == kSongs - 1 &&
                firstValue(
                    workingCopy,
                    QStringLiteral("SELECT count(*) FROM Songs WHERE Id = %1").arg(deletedId)) ==
                    QStringLiteral("0"),
            QStringLiteral("song %1 deleted").arg(deletedId));

        // Saved under a name of its own, then saved, then saved and compacted.
        dialogs.chooseFileNext(saved);
        if (QFileInfo::exists(saved)) {
            dialogs.answerNext(MessageAnswer::Yes);
        }
        measured(QStringLiteral("6 Salva con nome"), rep,
                 [&] { window.action(QStringLiteral("SalvaNome"))->trigger(); });
        dialogs.clear();  // the question about the file saved in the repetition before
        measured(QStringLiteral("7 Salva"), rep,
                 [&] { window.action(QStringLiteral("Salva"))->trigger(); });
        measured(QStringLiteral("8 Salva e Compatta"), rep,
                 [&] { window.action(QStringLiteral("mncomprimi"))->trigger(); });
        expectWritten(editor.state().archiveFile == saved &&
                          firstValue(saved, QStringLiteral("SELECT count(*) FROM Songs")) ==
                              QString::number(kSongs - 1),
                      QStringLiteral("the songs saved in %1").arg(saved));
        for (const MessageRequest& message : dialogs.messages()) {
            expectWritten(false, QStringLiteral("message \"%1\"").arg(message.text));
        }
        dialogs.clear();
    }

    printTable(results);
    std::printf("\nChecks:\n");
    bench::check(
        typeAheadMisses == 0,
        QStringLiteral("type-ahead lands on the row sqlite3 finds, grid row current (%1 of %2)")
            .arg(typeAheadChecks - typeAheadMisses)
            .arg(typeAheadChecks));
    bench::check(writeMisses.isEmpty(),
                 QStringLiteral("confirmed, deleted and saved songs are in the files as sqlite3 "
                                "reads them, no message (%1 of %2)")
                     .arg(writeChecks - writeMisses.size())
                     .arg(writeChecks));
    bench::printMisses(writeMisses);
    bool noPaintSql = true;
    bool everyPaint = true;
    for (const Result& r : results) {
        noPaintSql = noPaintSql && r.paintCalls == 0;
        everyPaint = everyPaint && r.alwaysPainted;
    }
    bench::check(everyPaint, QStringLiteral("the grid painted after every operation"));
    bench::check(noPaintSql, QStringLiteral("no SQL while the grid lays out and paints"));
    return 0;
}
