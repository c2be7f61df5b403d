// The editor's import in its real windows on the offscreen platform: merging 5,000 imported songs
// into an archive of 20,000 with "Evita doppioni", and dropping 500 tagged MP3 files on the import
// window, each beside a reference in the same run.
//
//   bench_import [REPETITIONS] [FOLDER]
//
// Defaults: 5 repetitions; the files go to a new folder under FOLDER (the system's temporary
// folder by default). The template vuoto.vdr is taken from beside the program.
//
// Merge: the archive (bench_archive's 20,000 songs) is opened in the editor with Apri, the import
// archive (4,000 new songs and 1,000 of the archive's own) with "Importa Archivio"; "Unisci" is
// clicked and timed until the main list has painted. The reference is the sqlite3 tool running the
// same merge as one INSERT ... SELECT with the same duplicate test, in one transaction, on copies
// of the same two files made just before, less the tool's start-up. The archive has no index the
// tool can use for that test (its title index leads with the sort key), so the tool reads the
// archive once per imported song; "+index" is the same run on copies given an index on the title
// first (made before the timing), to show what the tool does when it can look titles up. Goals:
// under 2 s, and within 2 times the reference.
//
// Drop: 500 MP3 files made by lame and tagged by id3v2 are dropped on PictImport with a real drop
// event. The reference is a bare TagLib loop over the same files (FileRef, title, artist); ours is
// the time the drop spent in the tag reader, and the whole drop beside it.
// Goal: the tag reading within 1.5 times the bare loop.
//
// "Live": the longest time the event loop went without handling a timer that ticks every 5 ms
// while the command runs, so the longest the windows could not paint.

#include "archive/working_copy.h"
#include "bench/editor_harness.h"
#include "components/real/disk_files.h"
#include "components/real/taglib_tag_reader.h"
#include "editor/editing/archive_commands.h"
#include "editor/import/archive_import.h"
#include "editor/import/ui/frm_importa.h"
#include "editor/import/ui/import_window_opener.h"

#include <QAction>
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QUrl>

#include <taglib/fileref.h>
#include <taglib/tag.h>

using namespace vandrelo;

namespace {

constexpr int kSongs = bench::kEditorSongs;
constexpr int kNewSongs = 4000;
constexpr int kKnownSongs = 1000;
constexpr int kMp3s = 500;
constexpr std::uint64_t kSeed = bench::kEditorSeed;
constexpr double kMergeGoalMs = 2000.0;
constexpr double kMergeGoalRatio = 2.0;
constexpr double kTagGoalRatio = 1.5;

// The sqlite3 tool's merge: the songs of the import list not already in the archive by title (the
// column's own comparison, letter case aside) and audio file (trimmed, exact, or both null).
const char* const kReferenceMerge = R"(ATTACH '%1' AS imp;
BEGIN;
INSERT INTO main.Songs (Titoli, Autore, Pagina, Capotasto, Note, Groove1, Groove2, BPM, Loop)
SELECT i.Titoli, i.Autore, i.Pagina, i.Capotasto, i.Note, i.Groove1, i.Groove2, i.BPM, i.Loop
FROM imp.ListaTitoli AS i
WHERE NOT EXISTS (SELECT 1 FROM main.Songs AS s WHERE s.Titoli = trim(i.Titoli, ' ')
    AND (trim(s.Groove1, ' ') = trim(i.Groove1, ' ') OR (s.Groove1 IS NULL AND i.Groove1 IS NULL)));
COMMIT;
)";

// The tag reader of the program, with the time spent in it.
class TimedTagReader final : public TagReader {
public:
    bool analyse(const QString& path) override {
        QElapsedTimer timer;
        timer.start();
        const bool read = reader_.analyse(path);
        title_ = reader_.title();
        artist_ = reader_.artist();
        nanoseconds += timer.nsecsElapsed();
        return read;
    }
    QString title() const override { return title_; }
    QString artist() const override { return artist_; }

    qint64 nanoseconds = 0;

private:
    TaglibTagReader reader_;
    QString title_;
    QString artist_;
};

// The longest stretch without a turn of the event loop while a command runs.
class Liveness : public QObject {
public:
    Liveness() {
        connect(&ticker_, &QTimer::timeout, this, [this] { tick(); });
    }
    void start() {
        longest_ = 0;
        timer_.start();
        last_ = 0;
        ticker_.start(5);
    }
    double stopMs() {
        ticker_.stop();
        tick();
        return static_cast<double>(longest_) / 1e6;
    }

private:
    void tick() {
        const qint64 now = timer_.nsecsElapsed();
        longest_ = std::max(longest_, now - last_);
        last_ = now;
    }

    QTimer ticker_{this};
    QElapsedTimer timer_;
    qint64 last_ = 0;
    qint64 longest_ = 0;
};

void makeImportArchive(const QString& path, const bench::EditorBenchFolder& folder) {
    std::vector<bench::GeneratedSong> songs = bench::generateSongs(kNewSongs, kSeed + 1);
    const std::vector<bench::GeneratedSong> archive = bench::generateSongs(kSongs, kSeed);
    for (int i = 0; i < kKnownSongs; ++i) {
        songs.push_back(archive.at(static_cast<size_t>(i * (kSongs / kKnownSongs))));
    }
    folder.copyTemplate(path);
    bench::fillArchive(path, songs);
}

// 500 tagged MP3 files: one tone encoded by lame, copied under each name, tagged by id3v2.
QStringList makeMp3s(const QString& folder) {
    QDir().mkpath(folder);
    const QString wav = QDir(folder).filePath(QStringLiteral("tono.wav"));
    bench::runTool(QStringLiteral("sox"),
                   {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("44100"),
                    QStringLiteral("-c"), QStringLiteral("1"), wav, QStringLiteral("synth"),
                    QStringLiteral("1"), QStringLiteral("sine"), QStringLiteral("440")});
    const QString tone = QDir(folder).filePath(QStringLiteral("tono.mp3.src"));
    bench::runTool(QStringLiteral("lame"), {QStringLiteral("--quiet"), wav, tone});
    bench::Random random(kSeed + 2);
    QStringList files;
    for (int i = 0; i < kMp3s; ++i) {
        const QString author = bench::author(random);
        const QString title = bench::italianTitle(random);
        const QString file =
            QDir(folder).filePath(QStringLiteral("%1 - %2 %3.mp3").arg(author, title).arg(i));
        QFile::copy(tone, file);
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
        // ID3v2.3 and ID3v1, as most players write them.
        bench::runTool(QStringLiteral("id3v2"),
                       {QStringLiteral("-t"), title, QStringLiteral("-a"), author, file});
        files << file;
    }
    return files;
}

// The bare TagLib loop: each file's title and artist.
double bareTaglibMs(const QStringList& files, int& titles) {
    QElapsedTimer timer;
    timer.start();
    titles = 0;
    for (const QString& file : files) {
        const QByteArray name = QFile::encodeName(file);
        TagLib::FileRef ref(name.constData());
        if (!ref.isNull() && ref.tag() != nullptr) {
            const TagLib::String title = ref.tag()->title();
            const TagLib::String artist = ref.tag()->artist();
            titles += title.isEmpty() || artist.isEmpty() ? 0 : 1;
        }
    }
    return bench::elapsedMs(timer);
}

void dropOn(QWidget* target, const QStringList& paths) {
    QMimeData mime;
    QList<QUrl> urls;
    for (const QString& path : paths) {
        urls << QUrl::fromLocalFile(path);
    }
    mime.setUrls(urls);
    const QPoint at = target->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    if (!drop.isAccepted()) {
        bench::die(QStringLiteral("the drop was refused"));
    }
}

QString verdict(bool met) {
    return met ? QStringLiteral("ok") : QStringLiteral("OVER");
}

}  // namespace

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const bench::EditorBenchArguments arguments = bench::editorBenchArguments();
    const int repetitions = arguments.repetitions;
    const bench::EditorBenchFolder folder(QStringLiteral("bench_import"), arguments.base, {});
    const auto at = [&folder](const QString& name) { return folder.at(name); };
    QDir().mkpath(at(QStringLiteral("riferimento")));
    const QString& archive = folder.archive();
    const QString imported = at(QStringLiteral("da-unire.vdr"));
    makeImportArchive(imported, folder);
    std::printf("Making %d tagged MP3 files (lame, id3v2)...\n", kMp3s);
    std::fflush(stdout);
    const QStringList mp3s = makeMp3s(at(QStringLiteral("mp3")));
    bench::SqliteTool tool(folder.temporaryPath());
    const double toolStartup = tool.startupMs(archive, 7);

    // The editor with the real disk, in its real windows.
    DiskFiles files;
    bench::OffscreenEditor started(folder, files);
    ScriptedDialogs& dialogs = started.dialogs;
    FrmArchivio& window = started.window;
    Editor& editor = started.editor;
    window.show();
    QApplication::processEvents();
    TimedTagReader tags;
    ImportWindowOpener opener(editor, tags, &window);
    QObject::connect(&window, &FrmArchivio::importWindowRequested, &opener,
                     &ImportWindowOpener::open);
    bench::PaintCounter mainPaints;
    window.grid()->viewport()->installEventFilter(&mainPaints);
    Liveness live;

    std::printf(
        "Archive: %d songs; import list: %d songs, %d of them already in the archive; "
        "%d MP3 files.\nsqlite3 %s, start-up %.2f ms; %d repetitions.\n\n",
        kSongs, kNewSongs + kKnownSongs, kKnownSongs, kMp3s, qPrintable(tool.program()),
        toolStartup, repetitions);
    std::printf("%4s | %9s %9s %7s %8s %7s %7s %6s %7s | %8s %8s %7s %7s %6s\n", "rep", "merge ms",
                "sqlite3", "ratio", "+index", "ratio", "live ms", "added", "sqlite", "tags ms",
                "TagLib", "ratio", "drop ms", "live");
    std::vector<double> merges, references, indexed, tagTimes, bareTimes, drops, mergeLive,
        dropLive;
    for (int rep = 0; rep < repetitions; ++rep) {
        // A fresh import window each time: an empty list on a new import copy.
        if (FrmImporta* open = opener.window()) {
            delete open;
        }
        dialogs.chooseFileNext(archive);
        editor.commands()->apri();
        window.action(QStringLiteral("Importax"))->trigger();
        FrmImporta* form = opener.window();
        dialogs.chooseFileNext(imported);
        form->findChild<QPushButton*>(QStringLiteral("Importa"))->click();
        QApplication::processEvents();
        if (!dialogs.messages().isEmpty()) {
            bench::die(dialogs.messages().front().text);
        }
        // The reference's copies of the files as they are before the merge.
        const QString refMain = at(QStringLiteral("riferimento/archivio.vdr"));
        const QString refImport = at(QStringLiteral("riferimento/importa.vdr"));
        const QString refIndexed = at(QStringLiteral("riferimento/archivio-indice.vdr"));
        for (const QString& copy : {refMain, refImport, refIndexed}) {
            QFile::remove(copy);
        }
        QFile::copy(editor.workingCopy()->path(), refMain);
        QFile::copy(editor.workingCopy()->path(), refIndexed);
        QFile::copy(form->import().importCopy().path(), refImport);
        tool.wallMs(refIndexed, QStringLiteral("CREATE INDEX Titolo ON Songs (Titoli);\n"));

        const int before = editor.datSongs().recordSet().count();
        live.start();
        const bench::Sample merged = bench::measure(mainPaints, [form] {
            form->findChild<QPushButton*>(QStringLiteral("Unisci"))->click();
        });
        mergeLive.push_back(live.stopMs());
        const int added = editor.datSongs().recordSet().count() - before;
        merges.push_back(merged.paintedMs);
        const double reference =
            tool.wallMs(refMain, QString::fromLatin1(kReferenceMerge).arg(refImport)) - toolStartup;
        references.push_back(reference);
        indexed.push_back(
            tool.wallMs(refIndexed, QString::fromLatin1(kReferenceMerge).arg(refImport)) -
            toolStartup);
        const int referenceAdded =
            tool.firstValue(refMain, QStringLiteral("SELECT count(*) FROM Songs")).toInt() - before;

        // The drop, and the bare loop over the same files alternately.
        int titles = 0;
        bareTimes.push_back(bareTaglibMs(mp3s, titles));
        if (titles != kMp3s) {
            bench::die(QStringLiteral("TagLib read %1 tags of %2").arg(titles).arg(kMp3s));
        }
        delete form;
        window.action(QStringLiteral("Importax"))->trigger();
        form = opener.window();
        QApplication::processEvents();
        tags.nanoseconds = 0;
        live.start();
        QElapsedTimer dropTimer;
        dropTimer.start();
        dropOn(form->findChild<QWidget*>(QStringLiteral("PictImport")), mp3s);
        drops.push_back(bench::elapsedMs(dropTimer));
        dropLive.push_back(live.stopMs());
        tagTimes.push_back(static_cast<double>(tags.nanoseconds) / 1e6);
        if (form->import().datImport().recordSet().count() != kMp3s) {
            bench::die(QStringLiteral("the drop added %1 songs")
                           .arg(form->import().datImport().recordSet().count()));
        }
        std::printf("%4d | %9.1f %9.1f %7s %8.1f %7s %7.1f %6d %7d | %8.1f %8.1f %7s %7.1f %6.1f\n",
                    rep + 1, merges.back(), reference,
                    qPrintable(bench::ratio(merges.back(), reference, 2)), indexed.back(),
                    qPrintable(bench::ratio(merges.back(), indexed.back(), 2)), mergeLive.back(),
                    added, referenceAdded, tagTimes.back(), bareTimes.back(),
                    qPrintable(bench::ratio(tagTimes.back(), bareTimes.back(), 2)), drops.back(),
                    dropLive.back());
        std::fflush(stdout);
    }
    const double merge = bench::median(merges);
    const double reference = bench::median(references);
    const double tagging = bench::median(tagTimes);
    const double bare = bench::median(bareTimes);
    const double withIndex = bench::median(indexed);
    std::printf(
        "\nMedians. Merge of %d songs into %d, Evita doppioni: %.0f ms (max %.0f), "
        "sqlite3 %.0f ms, %s (with an index on the title %.0f ms, %s); under %.0f ms: %s, "
        "within %.1fx: %s. Longest stall %.1f ms.\n",
        kNewSongs + kKnownSongs, kSongs, merge, bench::maximum(merges), reference,
        qPrintable(bench::ratio(merge, reference, 2)), withIndex,
        qPrintable(bench::ratio(merge, withIndex, 2)), kMergeGoalMs,
        qPrintable(verdict(bench::maximum(merges) <= kMergeGoalMs)), kMergeGoalRatio,
        qPrintable(verdict(merge <= kMergeGoalRatio * reference)), bench::maximum(mergeLive));
    std::printf(
        "Drop of %d MP3 files: tag reading %.1f ms, bare TagLib loop %.1f ms, %s; within "
        "%.1fx: %s. Whole drop %.0f ms. Longest stall %.1f ms.\n",
        kMp3s, tagging, bare, qPrintable(bench::ratio(tagging, bare, 2)), kTagGoalRatio,
        qPrintable(verdict(tagging <= kTagGoalRatio * bare)), bench::median(drops),
        bench::maximum(dropLive));
    return 0;
}
