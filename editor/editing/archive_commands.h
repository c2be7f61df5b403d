#pragma once

#include <QString>
#include <QStringList>

namespace vandrelo {

class Connection;
class EditorSteps;
class FileSystem;
class ProgramLauncher;
class UserDialogs;
class WorkingCopy;
struct EditorState;

// The main window's commands that replace the working copy or write it to the user's archive:
// new archive, open, open by dropping, save, save under a name, save and compact, and the start
// of the player. Each works on the working copy through the main list's connection DatSongs and
// ends with the main window's steps. A failure of the store ends the command with its message;
// the user's file is then as it was and the working copy keeps every edit.
class ArchiveCommands {
public:
    ArchiveCommands(EditorState& state, Connection& datSongs, WorkingCopy& workingCopy,
                    FileSystem& files, UserDialogs& dialogs, ProgramLauncher& launcher,
                    EditorSteps& steps, QString playerFolder);

    void mnNuovo();
    void apri();
    // Whether a drag carrying these files is offered as a copy.
    static bool acceptsDrag(bool carriesFiles);
    void drop(const QStringList& paths);
    void salva();
    void salvaNome();
    void mncomprimi();
    void mnsorvanta();

private:
    EditorState& state_;
    Connection& datSongs_;
    WorkingCopy& workingCopy_;
    FileSystem& files_;
    UserDialogs& dialogs_;
    ProgramLauncher& launcher_;
    EditorSteps& steps_;
    QString playerFolder_;
};

}  // namespace vandrelo
