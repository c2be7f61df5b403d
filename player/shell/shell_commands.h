#pragma once

#include <QString>

namespace vandrelo {

class FileSystem;
class ProgramLauncher;
class UserDialogs;
struct SettingsRecord;

// The commands of the main window that only open something else: the help document, the user
// guide and the editor.
class ShellCommands {
public:
    ShellCommands(const SettingsRecord& settings, FileSystem& files, UserDialogs& dialogs,
                  ProgramLauncher& launcher, QString executableFolder);

    // `Istruzionidoc`: the help document beside the loop files, with the desktop's program for it;
    // a message when there is no such program, at once or when the desktop answers.
    void istruzionidoc();
    // The user guide of the About window's link: html/index.html of the installed data folder,
    // in the desktop's browser, or a message that says it is missing.
    void openUserGuide(const QString& dataFolder);
    // The editor, from the player's own folder; nothing when it is not there.
    void launchEditor();

private:
    const SettingsRecord& settings_;
    FileSystem& files_;
    UserDialogs& dialogs_;
    ProgramLauncher& launcher_;
    QString executableFolder_;
};

}  // namespace vandrelo
