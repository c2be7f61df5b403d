#include "editor/editing/archive_commands.h"

#include <utility>

namespace vandrelo {

ArchiveCommands::ArchiveCommands(EditorState& state, Connection& datSongs,
                                 WorkingCopy& workingCopy, FileSystem& files, UserDialogs& dialogs,
                                 ProgramLauncher& launcher, EditorSteps& steps,
                                 QString playerFolder)
    : state_(state),
      datSongs_(datSongs),
      workingCopy_(workingCopy),
      files_(files),
      dialogs_(dialogs),
      launcher_(launcher),
      steps_(steps),
      playerFolder_(std::move(playerFolder)) {}

void ArchiveCommands::mnNuovo() {}
void ArchiveCommands::apri() {}
bool ArchiveCommands::acceptsDrag(bool carriesFiles) {
    return carriesFiles;
}
void ArchiveCommands::drop(const QStringList&) {}
void ArchiveCommands::salva() {}
void ArchiveCommands::salvaNome() {}
void ArchiveCommands::mncomprimi() {}
void ArchiveCommands::mnsorvanta() {}

}  // namespace vandrelo
