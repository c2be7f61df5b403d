#pragma once

#include <QStringList>

namespace vandrelo {

class BackgroundWork;
class Connection;
class FileSystem;
class SongList;
class SongListView;
class UserDialogs;
class WorkingCopy;
struct PlayerValues;

// Opening an archive in the player: by the file dialog, by dropping files, or reloading the last
// one. The archive is copied over the working copy and the lists show it with the sources they
// had.
//
// An archive is copied and checked beside the working copy before it replaces anything; one of
// the older format is converted first. Both run in the background when a BackgroundWork is given
// and the work is long (a conversion, a large archive): the lists go on showing the working copy
// and the pedal goes on playing it until the new archive is ready. Meanwhile the commands that
// open an archive are refused.
class ArchiveOpening {
public:
    // What the commands show besides the lists.
    class View {
    public:
        virtual ~View() = default;
        virtual void setCaption(const QString& caption) = 0;
        virtual void setTappoVisible(bool visible) = 0;
    };

    ArchiveOpening(SongList& songList, PlayerValues& values, FileSystem& files,
                   UserDialogs& dialogs, View& view);

    void setWorkingCopy(WorkingCopy* workingCopy) { workingCopy_ = workingCopy; }
    // Without one, a conversion runs in the caller's thread.
    void setBackgroundWork(BackgroundWork* backgroundWork) { backgroundWork_ = backgroundWork; }

    // "Apri"
    void apri();
    // Files dropped on the main window, in the order of the drop.
    void drop(const QStringList& paths);
    // "Aggiorna"
    void aggiorna();
    // Whether a dropped file is taken as an archive.
    static bool isArchiveName(const QString& path);

    // A command is opening an archive (converting one, maybe, while the events go on).
    bool busy() const { return busy_; }

    static QString conversionCaption(const QString& path);
    static QString checkCaption(const QString& path);
    // An archive at least this large is checked in the background (about 5,000 songs).
    static constexpr qint64 kBackgroundCheckBytes = 1024 * 1024;

private:
    class Busy;

    // The reopening steps on ArchivePath; false when they stopped before replacing anything.
    bool reopen();
    // Checks the archive and converts it if it is of the older format; the file to copy.
    QString stage(const QString& path);
    void refuse(const QString& message);

    SongList& songList_;
    PlayerValues& values_;
    FileSystem& files_;
    UserDialogs& dialogs_;
    View& view_;
    WorkingCopy* workingCopy_ = nullptr;
    BackgroundWork* backgroundWork_ = nullptr;
    bool busy_ = false;
    QString shownPath_;  // the archive the working copy holds; empty for the template
};

}  // namespace vandrelo
