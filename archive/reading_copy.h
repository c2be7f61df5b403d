#pragma once

#include <QString>

namespace vandrelo {

// Copies a user's SQLite archive to `destination`, a file of the program's own, so that opening
// the copy shows what the archive holds: its last committed content.
//
// Nothing is ever written beside the user's file, not even the engine's lock files. An archive in
// the rollback-journal mode is copied through the engine, under its read lock, so that a program
// writing it meanwhile cannot leave a copy half old and half new. An archive whose rows lie partly
// in its write-ahead log, or that was left half written (a hot rollback journal beside it: the
// program that wrote it ended in the middle), is copied together with that file; the engine then
// settles it in the copy at its first opening, as it would have in the user's file, which stays
// as it is.
//
// Throws ArchiveError: the archive is in use by a program that is writing it, or cannot be read.
// The copy may still be damaged: the caller checks it (prepareArchiveCopy()).
void makeReadingCopy(const QString& archive, const QString& destination);

}  // namespace vandrelo
