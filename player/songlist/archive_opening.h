#pragma once

#include <QStringList>

namespace vandrelo {

class FileSystem;
class SongList;
class SongListView;
class UserDialogs;
class WorkingCopy;
struct PlayerValues;

// Opening an archive in the player: by the file dialog, by dropping files, or reloading the last
// one. The archive is copied over the working copy and the lists show it with the sources they
// had.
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

    // "Apri"
    void apri();
    // Files dropped on the main window, in the order of the drop.
    void drop(const QStringList& paths);
    // "Aggiorna"
    void aggiorna();
    // Whether a dropped file is taken as an archive.
    static bool isArchiveName(const QString& path);

private:
    // The reopening steps on ArchivePath; false when they stopped before replacing anything.
    bool reopen();

    SongList& songList_;
    PlayerValues& values_;
    FileSystem& files_;
    UserDialogs& dialogs_;
    View& view_;
    WorkingCopy* workingCopy_ = nullptr;
};

}  // namespace vandrelo
