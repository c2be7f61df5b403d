#include "archive/side_files.h"

#include "components/files.h"

#include <QFile>
#include <QFileInfo>

namespace vandrelo::side_files {

namespace {

// Where a file beside the database waits while the database is replaced. The engine never looks
// for files of this name.
QString asideName(const QString& sideFile) {
    return sideFile + QStringLiteral(".scartato");
}

}  // namespace

QStringList of(const QString& database) {
    return {database + QStringLiteral("-journal"), database + QStringLiteral("-wal"),
            database + QStringLiteral("-shm")};
}

bool present(const QString& database) {
    for (const QString& file : of(database)) {
        if (QFileInfo::exists(file)) {
            return true;
        }
    }
    return false;
}

bool replace(FileSystem& files, const QString& from, const QString& to) {
    QStringList movedAside;
    const auto putBack = [&movedAside] {
        for (const QString& file : std::as_const(movedAside)) {
            QFile::rename(asideName(file), file);
        }
    };
    for (const QString& file : of(to)) {
        if (!QFileInfo::exists(file)) {
            continue;
        }
        // One left aside by an earlier replacement that did not finish is of no use to anyone.
        QFile::remove(asideName(file));
        if (!QFile::rename(file, asideName(file))) {
            putBack();
            return false;
        }
        movedAside << file;
    }
    if (!files.copyOver(from, to)) {
        putBack();
        return false;
    }
    for (const QString& file : std::as_const(movedAside)) {
        QFile::remove(asideName(file));
    }
    return true;
}

bool remove(FileSystem& files, const QString& database) {
    // The files beside go first: one left behind would meet the next file of this name.
    bool removed = true;
    for (const QString& file : of(database)) {
        QFile::remove(file);
        removed = removed && !QFileInfo::exists(file);
    }
    return files.remove(database) && removed;
}

}  // namespace vandrelo::side_files
