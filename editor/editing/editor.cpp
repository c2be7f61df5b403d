/*
 * Starts the editor. load() finds the folder that holds the archive template, checks the player's
 * settings and picks a writable work folder. It keeps the working copy of the previous run before
 * a fresh template copy replaces it, then opens the song list on that copy. The working copy and
 * the archive commands exist only after load() has chosen the work folder; before that both
 * pointers are null.
 */
#include "editor/editing/editor.h"

#include "archive/archive_error.h"
#include "archive/archive_files.h"
#include "archive/jet/jet_reader.h"
#include "archive/jet_conversion.h"
#include "archive/working_copy.h"
#include "common/paths.h"
#include "components/files.h"
#include "editor/editing/archive_commands.h"
#include "editor/editing/editor_start.h"
#include "editor/editing/previous_working_copy.h"
#include "editor/editing/program_info.h"

#include <QDir>

namespace vandrelo {

Editor::Editor(EditorDevices devices, EditorFolders folders, const SettingsFile& settingsFile,
               EditorView& view, QLocale locale)
    : devices_(devices),
      folders_(std::move(folders)),
      settingsFile_(settingsFile),
      editing_(state_, datSongs_, devices.dialogs, devices.clock, view, std::move(locale)) {}

Editor::~Editor() = default;

void Editor::message(const QString& text, MessageIcon icon) {
    devices_.dialogs.message({text, editor_info::kTitle, icon, MessageButtons::Ok, 0});
}

QString Editor::previousWorkingCopyPath() const {
    return workingCopy_ != nullptr ? workingCopy_->filePath(kPreviousWorkingCopy) : QString();
}

bool Editor::findTemplateFolder() {
    // The first of these folders that holds the template wins; empty ones are skipped.
    const QString candidates[] = {folders_.current, folders_.installedData, folders_.executable};
    // This is set before the search, so that editorFolder still holds the installed data folder
    // when no folder has the template.
    state_.editorFolder = folders_.installedData;
    for (const QString& folder : candidates) {
        if (!folder.isEmpty() && devices_.files.exists(joinPath(folder, archive_file::kTemplate))) {
            state_.editorFolder = folder;
            return true;
        }
    }
    return false;
}

void Editor::chooseWorkFolder() {
    QString workFolder = state_.editorFolder;
    // The per-user folder is used only when the template's folder cannot be written and a per-user
    // folder is known; it is created first.
    if (!devices_.files.isWritableFolder(workFolder) && !folders_.userData.isEmpty()) {
        QDir().mkpath(folders_.userData);
        workFolder = folders_.userData;
    }
    workingCopy_ = std::make_unique<WorkingCopy>(
        devices_.files, joinPath(state_.editorFolder, archive_file::kTemplate), workFolder,
        archive_file::kEditorWorkingCopy);
    // Archives of the older format are converted by the reading helper installed with the
    // programs.
    workingCopy_->setConverter(
        [templatePath = workingCopy_->templatePath()](const QString& from, const QString& to) {
            convertJetArchive(JetReader(), from, templatePath, to);
        });
    // This is made after the working copy, which it receives by reference.
    commands_ = std::make_unique<ArchiveCommands>(state_, datSongs_, *workingCopy_, devices_.files,
                                                  devices_.dialogs, devices_.launcher, editing_,
                                                  folders_.executable);
}

bool Editor::keepPreviousWorkingCopy() {
    const std::optional<QString> problem = vandrelo::keepPreviousWorkingCopy(
        devices_.files, workingCopy_->path(), previousWorkingCopyPath());
    if (!problem.has_value()) {
        return true;
    }
    const QString text =
        QStringLiteral(
            "ATTENZIONE! La copia di lavoro %1 della volta precedente non può essere "
            "conservata come %2 (%3).\r\nSe si continua, verrà sostituita da un "
            "archivio vuoto e le modifiche non salvate andranno perse.\r\nContinuare?")
            .arg(QDir::toNativeSeparators(workingCopy_->path()),
                 QDir::toNativeSeparators(previousWorkingCopyPath()), *problem);
    // Only Yes goes on, and the start then lets the template replace the copy that could not be
    // kept.
    return devices_.dialogs.message({text, editor_info::kTitle, MessageIcon::Exclamation,
                                     MessageButtons::YesNo, 1}) == MessageAnswer::Yes;
}

Editor::Start Editor::load() {
    // The template is searched first, but its absence is reported only after the settings check,
    // so a missing configuration is told first.
    const bool templateFound = findTemplateFolder();
    if (!editorSettingsCheck(settingsFile_, devices_.dialogs)) {
        return Start::Ended;
    }
    if (!templateFound) {
        message(QStringLiteral("ATTENZIONE! Impossibile trovare l'archivio vuoto %1: deve stare "
                               "nella cartella del programma Brimolta oppure in %2.")
                    .arg(archive_file::kTemplate, QDir::toNativeSeparators(folders_.installedData)),
                MessageIcon::Critical);
        return Start::Ended;
    }
    chooseWorkFolder();
    state_.archiveFile.clear();

    // The working copy of the previous run is kept before the template goes over it.
    if (!keepPreviousWorkingCopy()) {
        return Start::Ended;
    }
    try {
        // A failed template copy ends the start. A failed refresh below only warns, and the editor
        // goes on with the list as it is.
        workingCopy_->copyTemplate();
    } catch (const ArchiveError& error) {
        message(error.message(), MessageIcon::Critical);
        return Start::Ended;
    }
    datSongs_.setDatabase(workingCopy_->path());
    try {
        datSongs_.refresh();
    } catch (const ArchiveError& error) {
        message(error.message(), MessageIcon::Exclamation);
    }
    editing_.showSongCount();
    editing_.showArchiveName();
    editing_.beginNewSong();
    // The MP3 import options go back to their defaults on every load.
    state_.mp3ReadTags = 1;
    state_.mp3NameOrder = true;
    state_.mp3NameSeparator = QStringLiteral("-");
    return Start::Ready;
}

}  // namespace vandrelo
