#pragma once

#include <QString>

namespace vandrelo {

// Makes a private copy of an archive fit to become a working copy, or refuses it before anything
// is replaced. `copy` is the program's own file (see makeReadingCopy()); `shownPath` is the
// user's archive it came from, which the messages name.
//
// - What the engine left to settle (the rows of a write-ahead log, a write interrupted in the
//   middle) is settled in the copy, which then keeps its journal only while it is written: a
//   working copy is never in the write-ahead-log mode.
// - The copy must pass the engine's quick check and hold table Songs.
// - The views, triggers and indexes are the program's, not data: whatever the archive holds is
//   dropped from the copy (but for those word for word the template's) and the template's are
//   made in their place, so that a list the program runs always runs the program's SQL. A table Songs not made by the program (an archive made by
//   hand) is rebuilt as the template's, with the rows and fields it has.
//
// Throws ArchiveError with the message for the user.
void prepareArchiveCopy(const QString& copy, const QString& templatePath, const QString& shownPath);

// Settles and checks a copy made by the program itself (the template, a compacted archive): the
// journal mode and the quick check only.
void checkArchiveCopy(const QString& copy, const QString& shownPath);

}  // namespace vandrelo
