#pragma once

#include <QString>

namespace vandrelo {

// The installed data folder (the archive template, the help document) of the running programs.
// Its place is fixed at build time (`fixedFolder`), but an installation is not always where it was
// built for: a package installs under /usr what was configured for /usr/local, or is unpacked into
// another root. The programs then find their data at the same place relative to their own folder
// (`relativeFromPrograms`, such as "../share/vandrelo"), which wins when it exists: programs belong
// with the data installed beside them.
QString installedDataFolder(const QString& fixedFolder, const QString& programFolder,
                            const QString& relativeFromPrograms);

}  // namespace vandrelo
