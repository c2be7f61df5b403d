#include "bench/kill_check.h"

#include "bench/kill_player.h"

#include "archive/archive_error.h"
#include "archive/connection.h"
#include "archive/sqlite_db.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QSet>

#include <cstdio>

namespace killbench {

namespace {

using vandrelo::ArchiveError;

// What a check found, by file: a file is counted once however many of its checks fail.
class Findings {
public:
    void damaged(const QString& file, const QString& why) {
        if (!damaged_.contains(file)) {
            order_ << file;
        }
        damaged_[file] << why;
    }
    void left(const QString& file) {
        std::printf("left: %s\n", qPrintable(file));
        ++left_;
    }
    int finish() const {
        for (const QString& file : order_) {
            std::printf("damaged: %s: %s\n", qPrintable(file),
                        qPrintable(damaged_.value(file).join(QStringLiteral("; "))));
        }
        std::printf("summary %d %d\n", static_cast<int>(order_.size()), left_);
        std::fflush(stdout);
        return order_.isEmpty() ? 0 : 1;
    }

private:
    QStringList order_;
    QMap<QString, QStringList> damaged_;
    int left_ = 0;
};

// The entries of a folder that are not among the names it is meant to hold.
QStringList strangers(const QString& folder, const QStringList& expected) {
    QStringList found;
    const QStringList names =
        QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        if (!expected.contains(name)) {
            found << name;
        }
    }
    return found;
}

// Moves a file a kill left out of the way, so that each kill counts only what it left itself.
void moveAside(const Layout& layout, const QString& folder, const QString& name) {
    const QDir aside(layout.at(QStringLiteral("left")));
    QDir().mkpath(aside.path());
    QFile::remove(aside.filePath(name));
    QFile::rename(QDir(folder).filePath(name), aside.filePath(name));
}

// SQLite's own verdict on every page and index of the file; empty when it is "ok".
QString integrityProblems(const QString& path) {
    vandrelo::SqliteDb db(path);
    vandrelo::SqliteStatement statement =
        db.prepare({QStringLiteral("PRAGMA integrity_check"), {}});
    QStringList lines;
    while (statement.step() && lines.size() < 3) {
        lines << statement.value(0).toString();
    }
    if (lines == QStringList{QStringLiteral("ok")}) {
        return {};
    }
    return lines.join(QStringLiteral("; "));
}

// The pages of the file past the end of the database its first page describes.
qint64 pagesPastEnd(const QString& path) {
    vandrelo::SqliteDb db(path);
    const auto pragma = [&db](const QString& name) {
        vandrelo::SqliteStatement statement = db.prepare({QStringLiteral("PRAGMA ") + name, {}});
        return statement.step() ? statement.value(0).toLongLong() : 0;
    };
    const qint64 pageSize = pragma(QStringLiteral("page_size"));
    const qint64 pages = pragma(QStringLiteral("page_count"));
    return pageSize > 0 ? QFileInfo(path).size() / pageSize - pages : 0;
}

// The songs the player's title list shows, read as the player reads them.
int listedSongs(vandrelo::Connection& connection) {
    connection.setRecordSource(QStringLiteral("ListaTitoli"));
    connection.refresh();
    return connection.recordSet().count();
}

void checkSettings(const Layout& layout, Findings& findings) {
    const QString ini = layout.config() + QStringLiteral("/Sorvanta.ini");
    const QString old = layout.config() + QStringLiteral("/Sorvanta.old");
    if (const std::optional<QByteArray> bytes = readAll(ini)) {
        if (*bytes != settingsBytes(0) && *bytes != settingsBytes(1)) {
            findings.damaged(QStringLiteral("Sorvanta.ini"),
                             QStringLiteral("neither record (%1 bytes)").arg(bytes->size()));
        } else if (!QFile::exists(layout.settingsSeen())) {
            writeAll(layout.settingsSeen(), {});
        }
    } else if (QFile::exists(layout.settingsSeen())) {
        findings.damaged(QStringLiteral("Sorvanta.ini"),
                         QStringLiteral("gone after it had been saved"));
    }
    if (readAll(old) != readAll(layout.earlierBackupExpected())) {
        findings.damaged(QStringLiteral("Sorvanta.old"),
                         QStringLiteral("the earlier backup was lost or changed"));
    }
    for (const QString& name : strangers(
             layout.config(), {QStringLiteral("Sorvanta.ini"), QStringLiteral("Sorvanta.old")})) {
        if (!name.startsWith(QStringLiteral("Sorvanta.old."))) {  // a later backup is no leftover
            findings.left(name);
            moveAside(layout, layout.config(), name);
        }
    }
}

void checkUserArchive(const Layout& layout, Findings& findings) {
    if (sha256Of(layout.userArchive()) != readAll(layout.userHashExpected())) {
        findings.damaged(QStringLiteral("the user's archive"),
                         QStringLiteral("%1 changed").arg(layout.userArchive()));
    }
}

// What the kill left beside the working copy: SQLite's journal, which stays for the next start
// to meet, and files of an unfinished copy.
void countLeftovers(const Layout& layout, Findings& findings) {
    const QString workingName = QFileInfo(layout.workingCopy()).fileName();
    for (const QString& name : strangers(
             layout.program(),
             {vandrelo::archive_file::kTemplate, workingName, vandrelo::archive_file::kScratch})) {
        findings.left(name);
        bool sqliteFile = false;
        for (const QString& suffix : sideSuffixes()) {
            sqliteFile = sqliteFile || name == workingName + suffix;
        }
        if (!sqliteFile) {
            moveAside(layout, layout.program(), name);
        }
    }
}

// The Id of every song whose Temp mark a genre filter on `folder` sets: the MP3 songs whose file
// is in the folder under its exact name.
QSet<qint64> marksFor(vandrelo::SqliteDb& db, const QString& folder) {
    vandrelo::DiskFiles files;
    QSet<qint64> marked;
    vandrelo::SqliteStatement songs = db.prepare(
        {QStringLiteral("SELECT Id, Groove1 FROM Songs WHERE Loop = 0 AND Len(Groove1) > 4"), {}});
    while (songs.step()) {
        const QString groove = songs.value(1).toString();
        if (files.lookup(folder + groove) == groove) {
            marked.insert(songs.value(0).toLongLong());
        }
    }
    return marked;
}

// The working copy as the kill left it, opened on a copy of it and of SQLite's files beside it:
// the journal must bring back the last committed filter, whole.
void checkKilledWorkingCopy(const Layout& layout, Findings& findings) {
    QDir(layout.snapshot()).removeRecursively();
    QDir().mkpath(layout.snapshot());
    const QString copy =
        QDir(layout.snapshot()).filePath(QFileInfo(layout.workingCopy()).fileName());
    for (const QString& suffix : QStringList{QString()} + sideSuffixes()) {
        if (QFile::exists(layout.workingCopy() + suffix) &&
            !QFile::copy(layout.workingCopy() + suffix, copy + suffix)) {
            throw ArchiveError(QStringLiteral("cannot copy %1").arg(layout.workingCopy() + suffix));
        }
    }
    const QString killed = QStringLiteral("the killed working copy");
    try {
        vandrelo::Connection list;
        list.setDatabase(copy);
        const int songs = listedSongs(list);
        if (songs != songCount(Kind::GenreFilter)) {
            findings.damaged(killed, QStringLiteral("lists %1 songs instead of %2")
                                         .arg(songs)
                                         .arg(songCount(Kind::GenreFilter)));
        }
        if (const QString problems = integrityProblems(copy); !problems.isEmpty()) {
            findings.damaged(killed, problems);
            return;
        }
        vandrelo::SqliteDb db(copy);
        QSet<qint64> marked;
        vandrelo::SqliteStatement rows =
            db.prepare({QStringLiteral("SELECT Id FROM Songs WHERE Temp = -1"), {}});
        while (rows.step()) {
            marked.insert(rows.value(0).toLongLong());
        }
        if (marked != marksFor(db, layout.genre(0)) && marked != marksFor(db, layout.genre(1))) {
            findings.damaged(
                killed, QStringLiteral("%1 marks, those of neither filter").arg(marked.size()));
        }
    } catch (const ArchiveError& error) {
        findings.damaged(killed, error.message());
    }
}

// The next start, as the player makes it: the template over the working copy, the lists on it.
void checkNextStart(const Layout& layout, Findings& findings) {
    const QString started = QStringLiteral("the working copy of the next start");
    PlayerLists player(layout);
    try {
        player.start();
        const int songs = listedSongs(player.songList.data1());
        if (songs != 0) {
            findings.damaged(started, QStringLiteral("lists %1 songs").arg(songs));
        }
        if (const QString problems = integrityProblems(layout.workingCopy()); !problems.isEmpty()) {
            findings.damaged(started, problems);
        }
        // A journal left by the kill and rolled back into the new copy writes the killed copy's
        // pages into it; those past the template's end are invisible to the checks above.
        if (const qint64 foreign = pagesPastEnd(layout.workingCopy()); foreign > 0) {
            findings.damaged(
                started, QStringLiteral("the killed working copy's journal was rolled back into "
                                        "it: %1 pages of it lie past the database's end")
                             .arg(foreign));
        }
    } catch (const ArchiveError& error) {
        findings.damaged(started, error.message());
    }
}

}  // namespace

int check(Kind kind, const Layout& layout) {
    Findings findings;
    try {
        switch (kind) {
            case Kind::Settings:
                checkSettings(layout, findings);
                break;
            case Kind::WorkingCopy:
                countLeftovers(layout, findings);
                checkUserArchive(layout, findings);
                checkNextStart(layout, findings);
                break;
            case Kind::GenreFilter:
                countLeftovers(layout, findings);
                checkUserArchive(layout, findings);
                checkKilledWorkingCopy(layout, findings);
                checkNextStart(layout, findings);
                break;
        }
    } catch (const ArchiveError& error) {
        std::fprintf(stderr, "check failed: %s\n", qPrintable(error.message()));
        return 2;
    }
    return findings.finish();
}

}  // namespace killbench
