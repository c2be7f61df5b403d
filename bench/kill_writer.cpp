// Writes the way the player writes, in an endless loop, so that bench/kill_loop.sh can kill it at
// a random moment and then ask whether any file was damaged.
//
//   bench_kill_writer prepare KIND FOLDER [TEMPLATE]   lay out FOLDER for KIND
//   bench_kill_writer write KIND FOLDER                write until killed
//   bench_kill_writer check KIND FOLDER                are the files sound after the kill?
//
// KIND is one of
//   settings       the settings save: SettingsFile::write with the bytes of writeSettings,
//                  alternating between two records;
//   working-copy   the replacement of the working copy while the lists hold it: the user's
//                  archive dropped on the player (checked, released, copied, reopened) and the
//                  template copied over it, alternately;
//   genre-filter   the genre filter of the song list on a working copy of 3,000 songs,
//                  alternating between two genre folders.
//
// "write" prints "ready PERIOD_MS" on its standard output once the loop is running, PERIOD_MS
// being the time one pass of the loop took, and nothing afterwards; it never ends by itself
// unless a write fails (exit status 3, the reason on standard error). "check" prints a line
// "left: NAME" for each file the kill left beside the ones it was writing (a journal, a temporary
// file), one line "damaged: FILE: WHY" per damaged file and a last line "summary DAMAGED LEFT";
// its exit status is 0 when all is sound, 1 when a file is damaged, 2 when the check itself could
// not run. What "sound" means for each kind is told in kill_check.h.

#include "bench/archive_bench_data.h"
#include "bench/kill_check.h"
#include "bench/kill_folders.h"
#include "bench/kill_player.h"
#include "settings/settings_file.h"

#include "archive/archive_error.h"
#include "archive/sqlite_db.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

#include <cstdio>
#include <cstdlib>
#include <functional>

namespace killbench {

namespace {

using vandrelo::ArchiveError;

[[noreturn]] void failWrite(const QString& what) {
    std::fprintf(stderr, "write failed: %s\n", qPrintable(what));
    std::fflush(stderr);
    std::_Exit(3);
}

int prepare(Kind kind, const Layout& layout, const QString& templatePath) {
    const auto fail = [](const QString& what) {
        std::fprintf(stderr, "prepare: %s\n", qPrintable(what));
        return 2;
    };
    if (kind == Kind::Settings) {
        // An earlier backup, as an upgrade of a file of the first releases left it.
        if (!QDir().mkpath(layout.config()) ||
            !writeAll(layout.config() + QStringLiteral("/Sorvanta.old"), earlierBackupBytes()) ||
            !writeAll(layout.earlierBackupExpected(), earlierBackupBytes())) {
            return fail(QStringLiteral("cannot write the earlier backup"));
        }
        return 0;
    }
    QDir().mkpath(layout.program());
    QDir().mkpath(QFileInfo(layout.userArchive()).absolutePath());
    if (!QFile::copy(templatePath, layout.templatePath()) ||
        !QFile::copy(templatePath, layout.userArchive())) {
        return fail(QStringLiteral("cannot copy the template %1").arg(templatePath));
    }
    QFile::setPermissions(layout.templatePath(), QFile::ReadOwner | QFile::WriteOwner);
    QFile::setPermissions(layout.userArchive(), QFile::ReadOwner | QFile::WriteOwner);
    const std::vector<bench::GeneratedSong> songs = bench::generateSongs(songCount(kind), 1515);
    try {
        bench::fillArchive(layout.userArchive(), songs);
        if (kind == Kind::WorkingCopy) {
            // As archives of the releases before the author list had an index of its own: the
            // working copy gets it after each copy, so that every opening also writes.
            vandrelo::SqliteDb db(layout.userArchive());
            db.exec(QStringLiteral("DROP INDEX SongsByAuthorTitle"));
            db.exec(QStringLiteral("VACUUM"));
        }
    } catch (const ArchiveError& error) {
        return fail(error.message());
    }
    if (kind == Kind::GenreFilter) {
        bench::makeGenreFolder(layout.genre(0), songs, 1200, 7);
        bench::makeGenreFolder(layout.genre(1), songs, 1200, 8);
    }
    if (!writeAll(layout.userHashExpected(), sha256Of(layout.userArchive()))) {
        return fail(QStringLiteral("cannot write the archive's hash"));
    }
    return 0;
}

// Runs one pass to time it, says so, and then runs passes until the process is killed.
[[noreturn]] void loop(const std::function<void(int)>& pass) {
    QElapsedTimer timer;
    timer.start();
    pass(0);
    pass(1);
    std::printf("ready %lld\n", static_cast<long long>((timer.elapsed() + 1) / 2));
    std::fflush(stdout);
    for (int i = 2;; ++i) {
        pass(i);
    }
}

[[noreturn]] void writeSettingsLoop(const Layout& layout) {
    vandrelo::SettingsFile file(layout.config());
    const QByteArray records[2] = {settingsBytes(0), settingsBytes(1)};
    loop([&](int i) {
        if (const std::optional<QString> failure = file.write(records[i % 2])) {
            failWrite(*failure);
        }
    });
}

[[noreturn]] void writeWorkingCopyLoop(const Layout& layout) {
    PlayerLists player(layout);
    try {
        player.start();
    } catch (const ArchiveError& error) {
        failWrite(error.message());
    }
    loop([&](int i) {
        if (i % 2 == 0) {
            if (const QString refused = player.open(layout.userArchive()); !refused.isEmpty()) {
                failWrite(refused);
            }
            return;
        }
        try {
            player.startOver();
        } catch (const ArchiveError& error) {
            failWrite(error.message());
        }
    });
}

[[noreturn]] void writeGenreFilterLoop(const Layout& layout) {
    PlayerLists player(layout);
    try {
        player.start();
    } catch (const ArchiveError& error) {
        failWrite(error.message());
    }
    if (const QString refused = player.open(layout.userArchive()); !refused.isEmpty()) {
        failWrite(refused);
    }
    loop([&](int i) { player.songList.genreFilter(i % 2); });
}

int usage() {
    std::fprintf(stderr,
                 "usage: bench_kill_writer prepare|write|check "
                 "settings|working-copy|genre-filter FOLDER [TEMPLATE]\n");
    return 2;
}

}  // namespace

}  // namespace killbench

int main(int argc, char* argv[]) {
    using namespace killbench;
    QCoreApplication app(argc, argv);
    if (argc < 4) {
        return usage();
    }
    const QString mode = QString::fromLocal8Bit(argv[1]);
    const std::optional<Kind> kind = kindNamed(QString::fromLocal8Bit(argv[2]));
    if (!kind) {
        return usage();
    }
    const Layout layout(QDir(QString::fromLocal8Bit(argv[3])).absolutePath());
    if (mode == QStringLiteral("prepare")) {
        const QString templatePath = argc > 4 ? QString::fromLocal8Bit(argv[4])
                                              : QDir(QCoreApplication::applicationDirPath())
                                                    .filePath(vandrelo::archive_file::kTemplate);
        return prepare(*kind, layout, templatePath);
    }
    if (mode == QStringLiteral("write")) {
        switch (*kind) {
            case Kind::Settings:
                writeSettingsLoop(layout);
            case Kind::WorkingCopy:
                writeWorkingCopyLoop(layout);
            case Kind::GenreFilter:
                writeGenreFilterLoop(layout);
        }
    }
    if (mode == QStringLiteral("check")) {
        return check(*kind, layout);
    }
    return usage();
}
