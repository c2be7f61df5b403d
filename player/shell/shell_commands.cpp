/*
 * Opens the help document, the user guide and the editor through the desktop launcher, after first
 * checking through the file system that each target exists. A missing help file or guide, or a
 * failed open, becomes a message box with the player's title; a missing editor is passed over
 * silently. The launcher's open calls can fail in two ways: by returning false at once, or by
 * later calling the given callback with false. Each open therefore hands one callback that covers
 * both cases.
 */
#include "player/shell/shell_commands.h"

#include "common/paths.h"
#include "components/files.h"
#include "components/program_launcher.h"
#include "components/user_dialogs.h"
#include "player/core/program_title.h"
#include "settings/settings_record.h"

#include <QUrl>

namespace vandrelo {

ShellCommands::ShellCommands(const SettingsRecord& settings, FileSystem& files,
                             UserDialogs& dialogs, ProgramLauncher& launcher,
                             QString executableFolder)
    : settings_(settings),
      files_(files),
      dialogs_(dialogs),
      launcher_(launcher),
      executableFolder_(std::move(executableFolder)) {}

void ShellCommands::istruzionidoc() {
    // The file name is appended to the folder text as it stands, with no separator added.
    const QString help = settings_.loopFolder.toText() + QStringLiteral("Sorvanta.wri");
    if (!files_.exists(help)) {
        dialogs_.message(
            {QStringLiteral("Impossibile trovare il file di help Sorvanta.wri. Il file deve essere "
                            "collocato nella stessa cartella dove si trova il database."),
             kPlayerMessageTitle, MessageIcon::None, MessageButtons::Ok, 0});
        return;
    }
    // No program for the document, whether the desktop's opener is missing or it found none.
    const auto answer = [&dialogs = dialogs_](bool opened) {
        if (!opened) {
            dialogs.message({QStringLiteral("Impossibile trovare il programma WordPad.exe"),
                             kPlayerMessageTitle, MessageIcon::None, MessageButtons::Ok, 0});
        }
    };
    // The path goes to the desktop as one argument, never through a shell.
    if (!launcher_.openDocument(help, answer)) {
        // A refusal at once shows the same message as a late failed answer.
        answer(false);
    }
}

void ShellCommands::openUserGuide(const QString& dataFolder) {
    const QString page = QStringLiteral("html/index.html");
    // With no data folder the message names just the relative page, since there is nothing to join
    // it to.
    const QString guide = dataFolder.isEmpty() ? page : joinPath(dataFolder, page);
    if (dataFolder.isEmpty() || !files_.exists(guide)) {
        dialogs_.message(
            {QStringLiteral("Impossibile trovare la guida dell'utente %1. La stessa guida si apre "
                            "con il pulsante Help (Sorvanta.wri).")
                 .arg(guide),
             kPlayerMessageTitle, MessageIcon::None, MessageButtons::Ok, 0});
        return;
    }
    // The guide path is captured by value because the answer may come after this method has
    // returned.
    const auto answer = [&dialogs = dialogs_, guide](bool opened) {
        if (!opened) {
            dialogs.message(
                {QStringLiteral("Impossibile aprire la guida dell'utente %1: nessun programma del "
                                "desktop mostra le pagine HTML.")
                     .arg(guide),
                 kPlayerMessageTitle, MessageIcon::None, MessageButtons::Ok, 0});
        }
    };
    // The guide goes out as a file URL, so the desktop opens it as a web page.
    if (!launcher_.openAddress(QUrl::fromLocalFile(guide).toString(), answer)) {
        answer(false);
    }
}

void ShellCommands::launchEditor() {
    const QString editor = joinPath(executableFolder_, QStringLiteral("brimolta"));
    // A missing editor gives no message, and the result of startProgram is not checked.
    if (files_.exists(editor)) {
        launcher_.startProgram(editor);
    }
}

}  // namespace vandrelo
