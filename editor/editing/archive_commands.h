#pragma once

#include <QString>
#include <QStringList>

#include <functional>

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
    // The archive named when the editor was started (the desktop's "open with"): opened as "Apri"
    // opens the file chosen in its dialog, then the list laid out as after a drop. Unlike a name
    // from the dialog, this one may be stale, so a missing file is said.
    void openNamed(const QString& path);
    void salva();
    void salvaNome();
    void mncomprimi();
    void mnsorvanta();

    // Whether a dropped file is taken as an archive: its name ends in "vdr", in any letter case.
    static bool isArchiveName(const QString& path);
    // The name last given to the save dialog.
    const QString& saveAsName() const { return saveAsName_; }

private:
    // How a step run on the released working copy ended.
    struct Outcome {
        bool done = false;  // the step itself succeeded
        QString failure;    // what went wrong, for the user; empty when nothing did
    };

    // Releases DatSongs, runs `step` and puts DatSongs back on the working copy however the step
    // ended, so that the list goes on showing the edits whatever failed.
    Outcome onReleased(const std::function<void()>& step);
    // Checks (and converts) an archive, then copies it over the working copy; a file that is no
    // archive is refused before anything is replaced. True when it became ArchiveFile.
    bool openArchive(const QString& path);
    // "Salva con nome" up to the choice of the name; the empty text when the command ends there.
    QString askSaveName();
    // The common end of "Salva" and "Salva con nome"; ArchiveFile becomes `target` only when the
    // working copy reached it.
    void salvaArchivio(const QString& target);
    // The program's own files (the template, the working files) are never written as a user's
    // archive: the template would hand these songs to every new archive.
    bool refusesAsSaveTarget(const QString& target);
    // Why a file in `target`'s folder could not be written, when the folder tells it.
    QString folderProblem(const QString& target) const;
    void tellFailure(const QString& failure, const QString& title);

    EditorState& state_;
    Connection& datSongs_;
    WorkingCopy& workingCopy_;
    FileSystem& files_;
    UserDialogs& dialogs_;
    ProgramLauncher& launcher_;
    EditorSteps& steps_;
    QString playerFolder_;
    QString saveAsName_;
};

}  // namespace vandrelo
