#pragma once

// Counts of the calls the program's own code makes into SQLite, to tell how many statements an
// operation runs. The benchmark is linked with those calls wrapped (the linker's --wrap), so the
// store is counted as it is, without a hook of its own. On request the wrapped calls also write
// down what an operation did to the files (every statement, with its values, on its file, and the
// engine's copies of whole files), so that a reference can do the same.

#include <QString>

#include <vector>

namespace bench {

struct SqliteCalls {
    long long opens = 0;     // connections opened
    long long compiled = 0;  // statements compiled: the store's statement cache missed
    long long run = 0;       // statements run and reset for reuse, one per query or write
    long long steps = 0;     // steps, about one per row read
    long long execs = 0;     // SQL texts run whole (BEGIN, COMMIT, PRAGMA …)

    SqliteCalls operator-(const SqliteCalls& other) const {
        return {opens - other.opens, compiled - other.compiled, run - other.run,
                steps - other.steps, execs - other.execs};
    }
    long long total() const { return opens + compiled + run + steps + execs; }
};

// The counts since the program started.
SqliteCalls sqliteCalls();

// One thing done to the files: a statement run on a database file, a file copied over another
// (by the engine's backup or by the program) or removed.
struct FileEvent {
    enum class Kind { Sql, Copy, Remove };
    Kind kind = Kind::Sql;
    QString file;    // the database (Sql), the source (Copy), the file removed (Remove)
    QString target;  // the file written (Copy)
    QString sql;     // the statement as run, its bound values written in (Sql)
};

// Starts writing the events down (connections opened from now on are watched), or stops.
void recordFileEvents(bool on);
// For the program's own file operations, which the benchmark's file system notes.
void noteFileEvent(const FileEvent& event);
// The events written down since the last call.
std::vector<FileEvent> takeFileEvents();

}  // namespace bench
