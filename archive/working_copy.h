#pragma once

#include "archive/connection.h"

#include <QList>
#include <QString>

#include <functional>

namespace vandrelo {

class FileSystem;

// A program's private copy of the archive it shows, and the file steps around it. A user's
// archive is never opened in place: it is copied over the working copy to open it and the working
// copy is copied over it to save it. Before the working copy is replaced every connection on it
// is released (pointed at the scratch archive), so that no handle on it remains.
//
// Every step throws ArchiveError with the message for the user, and leaves the files as they were
// when it fails.
class WorkingCopy {
public:
    // Converts an archive of the older format into a new archive file at the second path.
    using Converter = std::function<void(const QString& from, const QString& to)>;

    WorkingCopy(FileSystem& files, QString templatePath, QString workFolder, QString workingName);

    const QString& templatePath() const { return templatePath_; }
    const QString& folder() const { return folder_; }
    QString path() const;
    QString scratchPath() const;
    QString filePath(const QString& name) const;

    void setConverter(Converter converter) { converter_ = std::move(converter); }

    // Makes the scratch archive from the template when it is missing.
    void ensureScratch();
    // Points the connections that use the working copy at the scratch archive and refreshes
    // them; returns the ones it moved.
    QList<Connection*> release(const QList<Connection*>& connections);
    // Points released connections back at the working copy and refreshes them.
    void reopen(const QList<Connection*>& connections);

    // Copies the template over the working copy (every start, a new archive).
    void copyTemplate();
    // Copies the template over the scratch archive.
    void resetScratch();
    // Copies a user's archive over the working copy. An archive of the older format is
    // converted; a file that is not an archive is refused and nothing is replaced.
    void copyFrom(const QString& archive);

    // copyFrom() in two halves, so that the slow one can run while the lists still show the
    // working copy (and on another thread):
    // Whether opening `archive` means converting it, which takes long.
    static bool needsConversion(const QString& archive);
    // Checks `archive` and converts one of the older format into a file beside the working copy;
    // touches neither the working copy nor any connection. Returns the file that copyStaged()
    // copies over the working copy.
    QString stage(const QString& archive);
    // Copies what stage() gave over the working copy. A converted file is removed afterwards,
    // whether the copy succeeded or not.
    void copyStaged(const QString& staged);
    // Removes what stage() made, when the working copy is not replaced after all.
    void discardStaged(const QString& staged);
    // Copies the working copy over a user's file.
    void copyTo(const QString& target);
    // Writes a compacted copy of the working copy to "compact.vdr" and copies it over the working
    // copy and over the user's file.
    void compactTo(const QString& target);

private:
    void addListIndexes();
    QString convertedPath() const;
    void copy(const QString& from, const QString& to);

    FileSystem& files_;
    QString templatePath_;
    QString folder_;
    QString workingName_;
    Converter converter_;
};

}  // namespace vandrelo
