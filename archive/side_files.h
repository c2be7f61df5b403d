#pragma once

#include <QString>
#include <QStringList>

namespace vandrelo {

class FileSystem;

// The files SQLite keeps beside a database while it is written: the rollback journal, the
// write-ahead log and the log's shared index. They belong to the database file they were made
// for. Left beside a file that has since been replaced, the engine would apply them to the new
// one at its next opening and so damage it: a file is never replaced with them in place.
namespace side_files {

// The names the engine uses beside `database`, whether they exist or not.
QStringList of(const QString& database);
// Whether any of them exists.
bool present(const QString& database);

// Replaces `to` with a copy of `from`, written beside it and renamed into place. What the engine
// kept beside the old `to` is moved aside first, put back when the copy fails, and removed once
// the copy is in place. False on any failure, with `to` and the files beside it as they were.
bool replace(FileSystem& files, const QString& from, const QString& to);

// Removes a database file and the files beside it; false when any of them is still there.
bool remove(FileSystem& files, const QString& database);

}  // namespace side_files

}  // namespace vandrelo
