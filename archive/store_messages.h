#pragma once

#include <QString>

namespace vandrelo {

// The Italian texts of the store's failures, by what went wrong rather than by the engine's code,
// so that the user learns what to do about it. `path` names the archive.
namespace store_message {

// The engine's answer to a failed call, told by its (extended) result code. `detail` is the
// engine's own text, kept for the cases the user cannot act on.
QString forResult(int extendedCode, const QString& path, const QString& detail);

QString damaged(const QString& path);
QString halfWritten(const QString& path);
QString inUse(const QString& path);
QString interrupted(const QString& path);
QString tooManyRows(const QString& path, int rows);
QString notAnArchive(const QString& path);
QString missingField(const QString& path, const QString& field);
QString unreadable(const QString& path);

}  // namespace store_message

}  // namespace vandrelo
