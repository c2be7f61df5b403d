#pragma once

#include "archive/connection.h"
#include "editor/setlists/setlist_plan.h"
#include "editor/setlists/setlist_writer.h"

#include <QHash>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

namespace vandrelo {

// The setlist editor's two lists on the working copy: DtCanzoni, the songs offered for a setlist
// (SongBreTitN, or a filter shown in its place), and DtScaletta, the setlist (ScaBreN); how they
// are read again, and how a command's positions reach the file.
//
// A command's positions are written in one transaction: through the song list when it lists
// every song they change (each row saved in place, so that it shows the new positions without
// reading 20,000 songs again), else on a connection of its own. The song list is read again only
// when it could show something other than the file: a filter shown, a write by another window
// since it was read, a working copy replaced under it.
class SetlistLists {
public:
    explicit SetlistLists(QString workingCopy);

    Connection& songs() { return songs_; }
    Connection& setlist() { return setlist_; }
    const Connection& songs() const { return songs_; }
    const Connection& setlist() const { return setlist_; }
    const QString& workingCopy() const { return workingCopy_; }

    // Both lists on the working copy, and the record sources of setlist N (1 … 5).
    void open();
    void choose(int setlist);

    // Reads the lists again, each as far as it needs. Failures are skipped: the list is empty.
    void refresh();
    // Whether the lists were read from the file now at the working copy's path.
    bool showWorkingCopy() const;
    // Shows a record set of its own in place of the song list, until the next refresh.
    void showInSongList(std::unique_ptr<RecordSet> filter);

    // Writes the positions of the field ("Sca1" … "Sca5"): all of them or, on a failure, none.
    // True when the song list's rows changed in place, without telling its views row by row.
    // Throws ArchiveError; the song list is then read again at the next refresh.
    bool write(const QString& field, const QList<PositionChange>& changes);

private:
    // What the file was when the song list was read.
    struct Reading {
        FileIdentity file;
        std::optional<quint32> changes;  // the engine's count of the file's writes
    };
    // Whether the song list shows what the file holds now.
    bool songListCurrent() const;
    // The song list's row of each song, for a list read from the file.
    const QHash<qint64, int>& songRows();
    // False, with nothing written, when the song list does not list every song changed.
    bool writeThroughSongList(const QString& field, const QList<PositionChange>& changes);

    QString workingCopy_;
    Connection songs_{QStringLiteral("DtCanzoni")};
    Connection setlist_{QStringLiteral("DtScaletta")};
    FileIdentity listsFile_;
    std::optional<Reading> songsRead_;
    bool filterShown_ = false;
    QHash<qint64, int> songRows_;
    bool songRowsKnown_ = false;
    QObject watcher_;
};

}  // namespace vandrelo
