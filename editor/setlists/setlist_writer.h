#pragma once

#include "editor/setlists/setlist_plan.h"

#include <QString>

#include <optional>

namespace vandrelo {

// The identity of a file on its disk. A file replaced under its name (the working copy, when the
// main window opens or compacts an archive) has another one, while a connection that held the
// old file open still reads and writes the old one.
struct FileIdentity {
    bool exists = false;
    quint64 device = 0;
    quint64 inode = 0;
    bool operator==(const FileIdentity&) const = default;
};

FileIdentity fileIdentity(const QString& path);

// The engine's count of the write transactions a database file has seen, from its header; nothing
// when the file does not keep it (not a database, or in the write-ahead-log mode, where it stays).
std::optional<quint32> fileChangeCounter(const QString& path);

// Writes the positions a setlist command gives, in one transaction on a connection of its own to
// the archive: all of them or, when one fails, none. `field` is the position field ("Sca1" …
// "Sca5"). Throws ArchiveError with the store's message.
void writePositions(const QString& archive, const QString& field,
                    const QList<PositionChange>& changes);

}  // namespace vandrelo
