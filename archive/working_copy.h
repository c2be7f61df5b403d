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

    // Every step that replaces a file here first moves aside what the engine kept beside the old
    // one (its journal, its log), so that the engine never applies it to the new file.

    // Copies the template over the working copy (every start, a new archive) and checks it.
    void copyTemplate();
    // Copies the template over the scratch archive and checks it.
    void resetScratch();
    // Copies a user's archive over the working copy. An archive of the older format is
    // converted; a file that is not an archive, or a damaged one, is refused and nothing is
    // replaced. The working copy gets the program's views, whatever the archive holds.
    void copyFrom(const QString& archive);

    // copyFrom() in two halves, so that the slow one can run while the lists still show the
    // working copy (and on another thread):
    // Whether opening `archive` means converting it, which takes long.
    static bool needsConversion(const QString& archive);
    // Copies `archive` beside the working copy (converting one of the older format), checks the
    // copy and gives it the program's views; touches neither the working copy, nor any
    // connection, nor the user's file. Returns the file that copyStaged() copies over the working
    // copy.
    QString stage(const QString& archive);
    // Copies what stage() gave over the working copy, and removes it, whether the copy succeeded
    // or not.
    void copyStaged(const QString& staged);
    // Removes what stage() made, when the working copy is not replaced after all.
    void discardStaged(const QString& staged);
    // Copies the working copy over a user's file.
    void copyTo(const QString& target);
    // Writes a compacted copy of the working copy to "compact.vdr", checks it and copies it over
    // the working copy and over the user's file.
    void compactTo(const QString& target);

private:
    QString stagedPath() const;
    void replace(const QString& from, const QString& to);
    void replaceFromTemplate(const QString& target);

    FileSystem& files_;
    QString templatePath_;
    QString folder_;
    QString workingName_;
    Converter converter_;
};

}  // namespace vandrelo
