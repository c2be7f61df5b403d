#pragma once

#include <QString>

namespace vandrelo {

// Joins a program folder (stored without a closing separator) and a file name.
// Folder values from the settings end with "/" and take a file name directly instead.
QString joinPath(const QString& folder, const QString& name);

// The part of a path after its last separator; all of it when it has none.
QString fileNamePart(const QString& path);

}  // namespace vandrelo
