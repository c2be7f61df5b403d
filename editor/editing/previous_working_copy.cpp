#include "editor/editing/previous_working_copy.h"

#include "archive/archive_error.h"
#include "archive/program_schema.h"
#include "archive/reading_copy.h"
#include "archive/side_files.h"
#include "archive/sqlite_db.h"
#include "components/files.h"

namespace vandrelo {

namespace {

// Whether an archive holds songs; true when it cannot tell, so that nothing is thrown away on a
// guess.
bool holdsSongs(const QString& archive) {
    try {
        SqliteDb db(archive, SqliteDb::Mode::ReadOnly);
        SqliteStatement count = db.prepare({QStringLiteral("SELECT count(*) FROM Songs"), {}});
        return !count.step() || count.value(0).toLongLong() > 0;
    } catch (const ArchiveError&) {
        return true;
    }
}

}  // namespace

std::optional<QString> keepPreviousWorkingCopy(FileSystem& files, const QString& working,
                                               const QString& kept) {
    if (!files.exists(working)) {
        return std::nullopt;
    }
    // Made beside the kept copy under a name of its own first: an older kept copy is replaced
    // only by a whole new one.
    const QString staged = kept + QStringLiteral(".nuova");
    try {
        // With the journal of a write the program's end interrupted, if one was left.
        makeReadingCopy(working, staged);
    } catch (const ArchiveError& error) {
        side_files::remove(files, staged);
        return error.message();
    }
    try {
        checkArchiveCopy(staged, working);
    } catch (const ArchiveError&) {
        // Damaged, maybe: still better kept than lost, for whoever can repair it.
    }
    if (!holdsSongs(staged)) {
        side_files::remove(files, staged);
        return std::nullopt;
    }
    const bool replaced = side_files::replace(files, staged, kept);
    side_files::remove(files, staged);
    if (!replaced) {
        return QStringLiteral("impossibile scrivere %1").arg(kept);
    }
    return std::nullopt;
}

}  // namespace vandrelo
