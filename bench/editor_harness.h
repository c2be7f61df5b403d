#pragma once

// What the editor's benches share: their command line, a folder with the generated archive and the
// editor's program and settings folders, the editor started in its real main window on the
// offscreen platform, the rows of operations timed until painted with the columns every table
// starts with, an operation recorded for the tools' reference, and the checks.

#include "bench/archive_bench_data.h"
#include "bench/painted.h"
#include "bench/sqlite_calls.h"
#include "bench/sqlite_tool.h"
#include "bench/tool_replay.h"
#include "common/paths.h"
#include "components/fakes/fake_clock.h"
#include "components/fakes/fake_launcher.h"
#include "components/fakes/scripted_dialogs.h"
#include "components/fakes/virtual_clock.h"
#include "components/files.h"
#include "editor/editing/editor.h"
#include "editor/editing/ui/frm_archivio.h"
#include "settings/settings_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

namespace bench {

constexpr int kEditorSongs = 20000;
constexpr std::uint64_t kEditorSeed = 20240611;  // the archive bench_archive measures

// BENCH [REPETITIONS] [FOLDER] [--sql]: 5 repetitions, the system's temporary folder.
struct EditorBenchArguments {
    int repetitions = 5;
    QString base;
    bool showSql = false;
};

inline EditorBenchArguments editorBenchArguments() {
    QStringList arguments = QCoreApplication::arguments().mid(1);
    EditorBenchArguments parsed;
    parsed.showSql = arguments.removeAll(QStringLiteral("--sql")) > 0;
    parsed.repetitions = arguments.size() > 0 ? std::max(1, arguments.at(0).toInt()) : 5;
    parsed.base = arguments.size() > 1 ? arguments.at(1) : QDir::tempPath();
    return parsed;
}

// A new folder under the base, removed at the end, and in it (or in a folder of it, the root) what
// the editor needs to start: programma/ with the template vuoto.vdr taken from beside the bench,
// config/ with the settings file the editor checks, and archivio.vdr of 20,000 generated songs.
class EditorBenchFolder {
public:
    EditorBenchFolder(const QString& bench, const QString& base, const QString& rootName)
        : temp_(QDir(base).filePath(bench + QStringLiteral("-XXXXXX"))),
          templatePath_(
              QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("vuoto.vdr"))) {
        if (!QFileInfo(templatePath_).isFile()) {
            die(QStringLiteral("template %1 not found").arg(templatePath_));
        }
        if (!temp_.isValid()) {
            die(QStringLiteral("no temporary folder under %1").arg(base));
        }
        root_ = rootName.isEmpty() ? temp_.path() : temp_.filePath(rootName);
        QDir().mkpath(at(QStringLiteral("programma")));
        QDir().mkpath(at(QStringLiteral("config")));
        archive_ = at(QStringLiteral("archivio.vdr"));
        copyTemplate(archive_);
        fillArchive(archive_, generateSongs(kEditorSongs, kEditorSeed));
        QFile::copy(templatePath_, at(QStringLiteral("programma/vuoto.vdr")));
        settings_ = std::make_unique<vandrelo::SettingsFile>(at(QStringLiteral("config")));
        QFile settings(settings_->path());
        if (!settings.open(QIODevice::WriteOnly) || settings.write("[Sorvanta]\r\n") < 0) {
            die(QStringLiteral("cannot write %1").arg(settings_->path()));
        }
    }

    // A writable copy of the empty template.
    void copyTemplate(const QString& path) const {
        QFile::copy(templatePath_, path);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    }

    QString at(const QString& name) const { return vandrelo::joinPath(root_, name); }
    QString temporary(const QString& name) const { return temp_.filePath(name); }
    QString temporaryPath() const { return temp_.path(); }
    const QString& root() const { return root_; }
    const QString& templatePath() const { return templatePath_; }
    const QString& archive() const { return archive_; }
    const vandrelo::SettingsFile& settings() const { return *settings_; }

private:
    QTemporaryDir temp_;
    QString templatePath_;
    QString root_;
    QString archive_;
    std::unique_ptr<vandrelo::SettingsFile> settings_;
};

// The editor on fake dialogs, launcher and clock with the files it is given, in its real main
// window (not shown), started as the program starts it.
struct OffscreenEditor {
    OffscreenEditor(const EditorBenchFolder& folder, vandrelo::FileSystem& files)
        : editor(
              {clock, files, dialogs, launcher},
              {folder.at(QStringLiteral("programma")), {}, {}, folder.at(QStringLiteral("utente"))},
              folder.settings(), window, QLocale(QLocale::Italian, QLocale::Italy)) {
        window.attach(editor);
        if (editor.load() != vandrelo::Editor::Start::Ready) {
            die(QStringLiteral("the editor did not start"));
        }
    }

    vandrelo::VirtualClock time;
    vandrelo::FakeClock clock{time};
    vandrelo::ScriptedDialogs dialogs;
    vandrelo::FakeLauncher launcher;
    vandrelo::FrmArchivio window;
    vandrelo::Editor editor;
};

// The figures of one operation over the repetitions, timed until painted.
struct TimedRow {
    QString name;
    std::vector<double> ours;
    std::vector<double> procedure;
    SqliteCalls calls;
    long long paintCalls = 0;
    bool alwaysPainted = true;

    void add(const Sample& sample) {
        ours.push_back(sample.paintedMs);
        procedure.push_back(sample.procedureMs);
        calls = sample.calls;
        paintCalls = std::max(paintCalls, sample.paintCalls.total());
        alwaysPainted = alwaysPainted && sample.painted;
    }
};

// The row of that name, added at the end the first time.
template <typename Row>
Row& rowNamed(std::deque<Row>& rows, const QString& name) {
    for (Row& row : rows) {
        if (row.name == name) {
            return row;
        }
    }
    rows.push_back({});
    rows.back().name = name;
    return rows.back();
}

// The columns every table starts with: operation, n, ours, max, proc, and the goal met.
inline void printTimedHeader(int nameWidth, const char* goal) {
    std::printf("%-*s %2s %8s %8s %8s | %-4s | ", nameWidth, "operation", "n", "ours", "max",
                "proc", goal);
}

inline void printTimedCells(const TimedRow& row, int nameWidth, double goalMs) {
    std::printf("%-*s %2zu %8s %8s %8s | %-4s | ", nameWidth, qPrintable(row.name), row.ours.size(),
                qPrintable(figure(median(row.ours))), qPrintable(figure(maximum(row.ours))),
                qPrintable(figure(median(row.procedure))),
                maximum(row.ours) <= goalMs ? "ok" : "OVER");
}

inline QString callCounts(const SqliteCalls& calls) {
    return QStringLiteral("%1/%2/%3").arg(calls.run).arg(calls.compiled).arg(calls.opens);
}

// An operation timed until painted, with what it did to the files written down, after a snapshot
// of the files for the reference to do it again.
struct RecordedSample {
    Sample sample;
    std::vector<FileEvent> events;
};

inline RecordedSample measureRecorded(Reference& reference, PaintCounter& paints,
                                      const std::function<void()>& operation) {
    reference.snapshot();
    takeFileEvents();
    recordFileEvents(true);
    RecordedSample recorded{measure(paints, operation), {}};
    recordFileEvents(false);
    recorded.events = takeFileEvents();
    return recorded;
}

inline void check(bool condition, const QString& what) {
    std::printf("  check: %-100s %s\n", qPrintable(what), condition ? "ok" : "FAILED");
}

inline void printMisses(const QStringList& misses) {
    for (const QString& miss : misses) {
        std::printf("         not so: %s\n", qPrintable(miss));
    }
}

}  // namespace bench
