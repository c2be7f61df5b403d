#include "editor/editing/archive_commands.h"

#include "archive/archive_error.h"
#include "archive/archive_files.h"
#include "archive/working_copy.h"
#include "common/paths.h"
#include "common/text_rules.h"
#include "components/files.h"
#include "components/program_launcher.h"
#include "components/user_dialogs.h"
#include "editor/editing/editor_state.h"
#include "editor/editing/editor_steps.h"
#include "editor/editing/previous_working_copy.h"
#include "editor/editing/program_info.h"

#include <QFileInfo>

#include <exception>
#include <utility>

namespace vandrelo {

namespace {

// The dialogs offer archives in any letter case (names from the old Windows machines are often
// written in capitals, and the desktop's own dialogs compare patterns by case), and the archives
// of the older format, which are converted when they are opened.
const QString kArchiveFilter = QStringLiteral("Music Vandrelo (*.[vV][dD][rR])|*.[vV][dD][rR]");
const QString kOpenFilter =
    kArchiveFilter + QStringLiteral("|Archivi precedenti (*.[mM][dD][bB])|*.[mM][dD][bB]");

const QString kPlayerProgram = QStringLiteral("sorvanta");
// Where the store checks (and converts) an archive being opened before it replaces the working
// copy; the next opening removes it.
const QString kStagedCopy = QStringLiteral("convertito.vdr");

const QString kNewTitle = QStringLiteral("Nuovo Archivio");
const QString kSaveTitle = QStringLiteral("Salva Archivio");
const QString kCompactTitle = QStringLiteral("Salva e Compatta");

// Said after every failed write, so that nobody throws the evening's work away thinking it lost.
const QString kEditsKept = QStringLiteral(
    "Le modifiche non sono andate perse: restano nell'archivio aperto in Brimolta e si possono "
    "salvare in un'altra cartella o su un altro disco con \"Salva con nome\".");

QString withLine(const QString& text, const QString& line) {
    if (line.isEmpty()) {
        return text;
    }
    return text.isEmpty() ? line : text + QStringLiteral("\r\n") + line;
}

// One path for a file, whichever way it was written (a link, "..", a relative folder), so that
// two names of the same file compare equal.
QString samePath(const QString& path) {
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    if (!canonical.isEmpty()) {
        return canonical;
    }
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    return folder.isEmpty() ? info.absoluteFilePath() : joinPath(folder, info.fileName());
}

}  // namespace

ArchiveCommands::ArchiveCommands(EditorState& state, Connection& datSongs, WorkingCopy& workingCopy,
                                 FileSystem& files, UserDialogs& dialogs, ProgramLauncher& launcher,
                                 EditorSteps& steps, QString playerFolder)
    : state_(state),
      datSongs_(datSongs),
      workingCopy_(workingCopy),
      files_(files),
      dialogs_(dialogs),
      launcher_(launcher),
      steps_(steps),
      playerFolder_(std::move(playerFolder)) {}

bool ArchiveCommands::acceptsDrag(bool carriesFiles) {
    return carriesFiles;
}

bool ArchiveCommands::isArchiveName(const QString& path) {
    return fileNamePart(path).right(3).toUpper() == QStringLiteral("VDR");
}

ArchiveCommands::Outcome ArchiveCommands::onReleased(const std::function<void()>& step) {
    Outcome outcome;
    try {
        workingCopy_.release({&datSongs_});
        step();
        outcome.done = true;
    } catch (const ArchiveError& error) {
        outcome.failure = error.message();
    } catch (const std::exception&) {
        // Whatever else broke on the way (no memory, most likely) ends the command alike.
        outcome.failure = QStringLiteral("Operazione non riuscita per un errore inatteso.");
    }
    // Back on the working copy in every case: after a failure it holds what it held before.
    try {
        workingCopy_.reopen({&datSongs_});
    } catch (const ArchiveError& error) {
        outcome.failure = withLine(outcome.failure, error.message());
    } catch (const std::exception&) {
        outcome.failure =
            withLine(outcome.failure, QStringLiteral("Impossibile mostrare l'archivio di lavoro."));
    }
    return outcome;
}

void ArchiveCommands::tellFailure(const QString& failure, const QString& title) {
    dialogs_.message({failure, title, MessageIcon::Critical, MessageButtons::Ok, 0});
}

void ArchiveCommands::mnNuovo() {
    const MessageAnswer answer =
        dialogs_.message({QStringLiteral(" Vuoi iniziare un nuovo progetto? "), kNewTitle,
                          MessageIcon::Exclamation, MessageButtons::YesNo, 1});
    if (answer != MessageAnswer::Yes) {
        return;
    }
    const Outcome outcome = onReleased([this] { workingCopy_.copyTemplate(); });
    if (outcome.done) {
        state_.archiveFile.clear();
    }
    steps_.showSongCount();
    steps_.showArchiveName();
    if (!outcome.failure.isEmpty()) {
        tellFailure(outcome.done ? outcome.failure
                                 : withLine(outcome.failure,
                                            QStringLiteral("L'archivio aperto resta com'era.")),
                    kNewTitle);
    }
    if (outcome.done) {
        steps_.beginNewSong();
    }
}

bool ArchiveCommands::openArchive(const QString& path) {
    // Checked, and converted when of the older format, beside the working copy while the list
    // still shows it: a file that is no archive is refused before anything is replaced.
    QString staged;
    try {
        staged = workingCopy_.stage(path);
    } catch (const ArchiveError& error) {
        dialogs_.message({error.message(), editor_info::kTitle, MessageIcon::Exclamation,
                          MessageButtons::Ok, 0});
        return false;
    } catch (const std::exception&) {
        dialogs_.message({QStringLiteral("Impossibile aprire l'archivio %1.").arg(path),
                          editor_info::kTitle, MessageIcon::Exclamation, MessageButtons::Ok, 0});
        return false;
    }
    const Outcome outcome = onReleased([this, &staged] { workingCopy_.copyStaged(staged); });
    workingCopy_.discardStaged(staged);  // when the release itself failed
    if (outcome.done) {
        state_.archiveFile = path;
    }
    steps_.showSongCount();
    steps_.showArchiveName();
    if (!outcome.failure.isEmpty()) {
        tellFailure(outcome.failure, editor_info::kTitle);
    }
    return outcome.done;
}

void ArchiveCommands::apri() {
    try {
        workingCopy_.resetScratch();
    } catch (const ArchiveError&) {
        // the release makes it again when it is missing
    }
    FileDialogRequest request;
    request.defaultSuffix = archive_file::kExtension;
    request.filter = kOpenFilter;
    const QString path = dialogs_.openFile(request);
    if (path.isEmpty() || !files_.exists(path)) {
        return;
    }
    openArchive(path);
}

void ArchiveCommands::drop(const QStringList& paths) {
    for (const QString& path : paths) {
        if (!isArchiveName(path) || path.isEmpty() || !files_.exists(path)) {
            continue;
        }
        openArchive(path);
    }
    steps_.aggiornaDBG();
}

void ArchiveCommands::openNamed(const QString& path) {
    if (isBlank(path)) {
        return;
    }
    if (!files_.exists(path)) {
        dialogs_.message({QStringLiteral("Impossibile trovare l'archivio %1.").arg(path),
                          editor_info::kTitle, MessageIcon::Exclamation, MessageButtons::Ok, 0});
        return;
    }
    try {
        workingCopy_.resetScratch();
    } catch (const ArchiveError&) {
        // the release makes it again when it is missing
    }
    openArchive(path);
    steps_.aggiornaDBG();
}

QString ArchiveCommands::askSaveName() {
    FileDialogRequest request;
    request.defaultSuffix = archive_file::kExtension;
    request.filter = kArchiveFilter;
    saveAsName_ = dialogs_.saveFile(request);
    if (isBlank(saveAsName_)) {
        return {};
    }
    if (files_.exists(saveAsName_)) {
        const MessageAnswer answer = dialogs_.message(
            {QStringLiteral(" Esiste un Archivio con questo nome. Vuoi sovrascriverlo? "),
             kSaveTitle, MessageIcon::Exclamation, MessageButtons::YesNo, 1});
        if (answer != MessageAnswer::Yes) {
            return {};
        }
    }
    return saveAsName_;
}

bool ArchiveCommands::refusesAsSaveTarget(const QString& target) {
    const QString wanted = samePath(target);
    for (const QString& own :
         {workingCopy_.templatePath(), workingCopy_.path(), workingCopy_.scratchPath(),
          workingCopy_.filePath(archive_file::kCompacted),
          workingCopy_.filePath(archive_file::kImportCopy), workingCopy_.filePath(kStagedCopy),
          // The next start replaces it with the working copy of this run.
          workingCopy_.filePath(kPreviousWorkingCopy)}) {
        if (samePath(own) == wanted) {
            dialogs_.message(
                {QStringLiteral("%1 è un file di lavoro di Brimolta e non può essere usato come "
                                "archivio. Salvare con un altro nome.")
                     .arg(target),
                 kSaveTitle, MessageIcon::Exclamation, MessageButtons::Ok, 0});
            return true;
        }
    }
    return false;
}

QString ArchiveCommands::folderProblem(const QString& target) const {
    const QString folder = QFileInfo(target).absolutePath();
    if (!QFileInfo(folder).isDir()) {
        return QStringLiteral("La cartella %1 non esiste.").arg(folder);
    }
    if (!files_.isWritableFolder(folder)) {
        return QStringLiteral("Nella cartella %1 non si può scrivere.").arg(folder);
    }
    return {};
}

void ArchiveCommands::salvaArchivio(const QString& target) {
    if (refusesAsSaveTarget(target)) {
        return;
    }
    const Outcome outcome = onReleased([this, &target] { workingCopy_.copyTo(target); });
    if (outcome.done) {
        state_.archiveFile = target;
    }
    steps_.showSongCount();
    steps_.showArchiveName();
    if (!outcome.done) {
        tellFailure(withLine(withLine(outcome.failure, folderProblem(target)), kEditsKept),
                    kSaveTitle);
    } else if (!outcome.failure.isEmpty()) {
        tellFailure(outcome.failure, kSaveTitle);
    }
}

void ArchiveCommands::salva() {
    QString target = state_.archiveFile;
    if (isBlank(target)) {
        target = askSaveName();
        if (target.isEmpty()) {
            return;
        }
    }
    salvaArchivio(target);
}

void ArchiveCommands::salvaNome() {
    const QString target = askSaveName();
    if (target.isEmpty()) {
        return;
    }
    salvaArchivio(target);
}

void ArchiveCommands::mncomprimi() {
    if (isBlank(state_.archiveFile)) {
        dialogs_.message(
            {QStringLiteral(" L'archivio non può essere compattato, prima deve essere salvato. "),
             QStringLiteral(" Avviso"), MessageIcon::Critical, MessageButtons::Ok, 0});
        return;
    }
    const QString target = state_.archiveFile;
    if (refusesAsSaveTarget(target)) {
        return;
    }
    // The store checks the compacted copy before it goes over the working copy and the user's
    // file, each replaced whole or not at all.
    const Outcome outcome = onReleased([this, &target] { workingCopy_.compactTo(target); });
    steps_.showSongCount();
    steps_.showArchiveName();
    if (!outcome.done) {
        tellFailure(withLine(withLine(outcome.failure, folderProblem(target)), kEditsKept),
                    kCompactTitle);
    } else if (!outcome.failure.isEmpty()) {
        tellFailure(outcome.failure, kCompactTitle);
    }
}

void ArchiveCommands::mnsorvanta() {
    const QString player = joinPath(playerFolder_, kPlayerProgram);
    if (!files_.exists(player)) {
        return;
    }
    if (!launcher_.startProgram(player)) {
        dialogs_.message({QStringLiteral("Impossibile avviare %1.").arg(player),
                          editor_info::kTitle, MessageIcon::Exclamation, MessageButtons::Ok, 0});
    }
}

}  // namespace vandrelo
