#pragma once

#include <QString>

namespace vandrelo {

class JetReader;
struct JetTable;
class SqliteDb;

// Writes the songs of an archive of the older Jet format into a new archive made from the
// template. Fails with ArchiveError, leaving nothing at `destination`, when the file cannot be
// read whole or holds no table Songs.
void convertJetArchive(const JetReader& reader, const QString& jetPath, const QString& templatePath,
                       const QString& destination);

// Adds the rows of a Songs table read from a Jet file to an archive: fields matched without regard
// to letter case, missing fields given their empty values, Yes/No as -1 and 0.
void insertJetSongs(SqliteDb& db, const JetTable& songs);

}  // namespace vandrelo
