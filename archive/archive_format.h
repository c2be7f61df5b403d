#pragma once

#include <QString>

namespace vandrelo {

// Unreadable: a file is there but may not be read (its permissions, a failing disk).
enum class ArchiveFormat { Missing, Unreadable, Sqlite, Jet, Other };

// The format of a file, told by its first bytes, never by its extension.
ArchiveFormat detectArchiveFormat(const QString& path);

// Writes a compacted copy of an archive under `destination`, which must not exist.
void compactArchive(const QString& source, const QString& destination);

}  // namespace vandrelo
