#pragma once

#include <QString>

namespace vandrelo {

enum class ArchiveFormat { Missing, Sqlite, Jet, Other };

// The format of a file, told by its first bytes, never by its extension.
ArchiveFormat detectArchiveFormat(const QString& path);

// Checks that an SQLite file is an archive (it has table Songs); throws ArchiveError otherwise.
void requireSqliteArchive(const QString& path);

// Writes a compacted copy of an archive under `destination`, which must not exist.
void compactArchive(const QString& source, const QString& destination);

}  // namespace vandrelo
