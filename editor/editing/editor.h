#pragma once

#include "archive/connection.h"
#include "components/user_dialogs.h"
#include "editor/editing/editor_state.h"
#include "editor/editing/song_editing.h"

#include <QLocale>
#include <QString>

#include <memory>

namespace vandrelo {

class ArchiveCommands;
class Clock;
class EditorView;
class FileSystem;
class ProgramLauncher;
class SettingsFile;
class WorkingCopy;

// The outside world as the editor uses it.
struct EditorDevices {
    const Clock& clock;
    FileSystem& files;
    UserDialogs& dialogs;
    ProgramLauncher& launcher;
};

// Where the editor looks for its archive template and keeps its working files, as the player
// does: the template's folder when it may be written, the per-user folder otherwise.
struct EditorFolders {
    QString current;        // the process's current folder
    QString installedData;  // the installed data folder
    QString executable;     // the folder of the running program, where the player lies too
    QString userData;       // per-user data, for working files when the template's is read-only
};

// The editor: its program-wide values, the main list DatSongs on the working copy "nuovo.vdr",
// the procedures of the main window and the archive commands, and the start of the program.
class Editor {
public:
    enum class Start { Ended, Ready };

    Editor(EditorDevices devices, EditorFolders folders, const SettingsFile& settingsFile,
           EditorView& view, QLocale locale = QLocale());
    ~Editor();
    Editor(const Editor&) = delete;
    Editor& operator=(const Editor&) = delete;

    // The Load event of the main window: runs once, when the editor starts. Ended: the program
    // ends (a message said why).
    Start load();

    const EditorDevices& devices() const { return devices_; }
    EditorState& state() { return state_; }
    Connection& datSongs() { return datSongs_; }
    SongEditing& editing() { return editing_; }
    // Made by load() once the working folder is known; null before.
    ArchiveCommands* commands() { return commands_.get(); }
    WorkingCopy* workingCopy() { return workingCopy_.get(); }
    // Where the working copy of the previous run is kept; empty before load().
    QString previousWorkingCopyPath() const;

private:
    bool findTemplateFolder();
    void chooseWorkFolder();
    // False when the user chose to end rather than lose a working copy that could not be kept.
    bool keepPreviousWorkingCopy();
    void message(const QString& text, MessageIcon icon);

    EditorDevices devices_;
    EditorFolders folders_;
    const SettingsFile& settingsFile_;
    EditorState state_;
    Connection datSongs_{QStringLiteral("DatSongs")};
    SongEditing editing_;
    std::unique_ptr<WorkingCopy> workingCopy_;
    std::unique_ptr<ArchiveCommands> commands_;
};

}  // namespace vandrelo
