#pragma once

#include <QString>

namespace vandrelo {

// The file operations the programs use. Every path is absolute.
class FileSystem {
public:
    virtual ~FileSystem() = default;

    // The name of the file as stored on disk when a file exists at `path`, or the empty text.
    // The name is compared by the caller, so a name that differs only in letter case (as a
    // case-insensitive volume would accept) does not count as the same file. Folders are found
    // only when `includeFolders` is true.
    virtual QString lookup(const QString& path, bool includeFolders = false) const = 0;

    // Copies `from` over `to`, replacing it. The target is written to a temporary file in its
    // folder and renamed into place, so it is never left half written. False on any failure, with
    // the target as it was.
    virtual bool copyOver(const QString& from, const QString& to) = 0;

    // Deletes a file; true when it is gone afterwards (also when it was not there).
    virtual bool remove(const QString& path) = 0;

    // Whether new files can be created in `folder`.
    virtual bool isWritableFolder(const QString& folder) const = 0;

    bool exists(const QString& path) const { return !lookup(path).isEmpty(); }
};

}  // namespace vandrelo
