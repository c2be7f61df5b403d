#pragma once

#include <QString>

#include <optional>

namespace vandrelo {

class FileSystem;

// The working copy that the last run of the editor left behind holds its edits that were never
// saved: the program may have ended by a crash, a power cut or a quit answered Yes. Before a
// start replaces it with the empty template, it is kept under this name beside it, where "Apri"
// can bring it back.
inline const QString kPreviousWorkingCopy = QStringLiteral("nuovo-precedente.vdr");

// Keeps `working` as `kept`, replacing an older one. The copy is settled as the engine would
// settle the working copy itself (a write that the program's end interrupted is undone), so that
// it opens like any archive. A working copy without songs has nothing to bring back: it does not
// replace an older kept copy. Returns the reason, in Italian, when the copy could not be kept;
// `working` is then as it was.
std::optional<QString> keepPreviousWorkingCopy(FileSystem& files, const QString& working,
                                               const QString& kept);

}  // namespace vandrelo
