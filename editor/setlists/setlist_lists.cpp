#include "editor/setlists/setlist_lists.h"

#include "archive/archive_error.h"

#include <QSignalBlocker>

namespace vandrelo {

namespace {

// Up to this many songs, a command finds their rows in the song list by looking through it.
constexpr int kFewChanges = 8;

}  // namespace

SetlistLists::SetlistLists(QString workingCopy) : workingCopy_(std::move(workingCopy)) {
    // A song list read anew, or another set shown in it, has rows of its own.
    QObject::connect(&songs_, &Connection::recordSetReplaced, &watcher_, [this] {
        songRowsKnown_ = false;
        songRows_.clear();
    });
}

void SetlistLists::open() {
    songs_.setDatabase(workingCopy_);
    setlist_.setDatabase(workingCopy_);
}

void SetlistLists::choose(int setlist) {
    setlist_.setRecordSource(QStringLiteral("ScaBre%1").arg(setlist));
    const QString songs = QStringLiteral("SongBreTit%1").arg(setlist);
    if (songs_.recordSource() != songs) {
        songs_.setRecordSource(songs);
        songsRead_.reset();
    }
}

bool SetlistLists::showWorkingCopy() const {
    return fileIdentity(workingCopy_) == listsFile_;
}

bool SetlistLists::songListCurrent() const {
    return !filterShown_ && songsRead_.has_value() && songsRead_->file == listsFile_ &&
           songsRead_->changes.has_value() &&
           fileChangeCounter(workingCopy_) == songsRead_->changes;
}

void SetlistLists::refresh() {
    const FileIdentity file = fileIdentity(workingCopy_);
    if (!(file == listsFile_)) {
        // The lists still hold the file they were read from: a working copy replaced since is
        // another file, read only once they let the old one go.
        for (Connection* list : {&songs_, &setlist_}) {
            list->setDatabase({});
            try {
                list->refresh();
            } catch (const ArchiveError&) {
                // without a file the list is just empty
            }
            list->setDatabase(workingCopy_);
        }
        listsFile_ = file;
        songsRead_.reset();
    }
    if (!songListCurrent()) {
        songsRead_.reset();
        filterShown_ = false;
        const Reading reading{file, fileChangeCounter(workingCopy_)};
        try {
            songs_.refresh();
            songsRead_ = reading;
        } catch (const ArchiveError&) {
            // skipped, as every step of the refresh that fails
        }
    }
    try {
        setlist_.refresh();
    } catch (const ArchiveError&) {
        // skipped
    }
}

void SetlistLists::showInSongList(std::unique_ptr<RecordSet> filter) {
    filterShown_ = true;
    songsRead_.reset();
    songs_.show(std::move(filter));
}

const QHash<qint64, int>& SetlistLists::songRows() {
    if (!songRowsKnown_) {
        const RecordSet& set = songs_.recordSet();
        songRows_.reserve(set.count());
        for (int row = 0; row < set.count(); ++row) {
            if (const std::optional<qint64> id = set.rowKey(row)) {
                songRows_.insert(*id, row);
            }
        }
        songRowsKnown_ = true;
    }
    return songRows_;
}

bool SetlistLists::writeThroughSongList(const QString& field,
                                        const QList<PositionChange>& changes) {
    RecordSet& set = songs_.recordSet();
    if (!songListCurrent() || !set.isUpdatable() || set.fieldIndex(field) < 0) {
        return false;
    }
    // The rows of a few songs are looked up one by one; for many the whole list is indexed once.
    QHash<qint64, int> few;
    if (changes.size() <= kFewChanges && !songRowsKnown_) {
        for (const PositionChange& change : changes) {
            for (int row = 0; row < set.count(); ++row) {
                if (set.rowKey(row) == change.id) {
                    few.insert(change.id, row);
                    break;
                }
            }
        }
    }
    const QHash<qint64, int>& rows = few.isEmpty() ? songRows() : few;
    for (const PositionChange& change : changes) {
        if (!rows.contains(change.id)) {
            return false;  // a song the list does not offer
        }
    }
    const std::optional<quint32> before = fileChangeCounter(workingCopy_);
    const int current = set.position();
    {
        // The grid follows the list once, when the list is back on its row.
        const QSignalBlocker quiet(&set);
        songs_.beginTransaction();
        try {
            for (const PositionChange& change : changes) {
                set.setPosition(rows.value(change.id));
                set.beginEdit();
                set.setField(field, change.position);
                set.save();
            }
            songs_.commit();
        } catch (const ArchiveError&) {
            try {
                songs_.rollback();
            } catch (const ArchiveError&) {
                // the engine rolled back by itself
            }
            set.cancelEdit();
            songsRead_.reset();  // its rows show what was not kept
            throw;
        }
    }
    set.setPosition(current);
    // The list shows the file as it is now, unless another window wrote it meanwhile.
    if (before.has_value() && before == songsRead_->changes) {
        songsRead_->changes = fileChangeCounter(workingCopy_);
    } else {
        songsRead_.reset();
    }
    return true;
}

bool SetlistLists::write(const QString& field, const QList<PositionChange>& changes) {
    if (changes.isEmpty()) {
        return false;
    }
    if (writeThroughSongList(field, changes)) {
        return true;
    }
    writePositions(workingCopy_, field, changes);
    return false;
}

}  // namespace vandrelo
