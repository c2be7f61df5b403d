/*
 * Counts the program's calls into SQLite and, on request, records what they did to the files. Each
 * __wrap_ function adds one to a field of the file-wide counts, then hands the call to the
 * library's own function. The open wrapper also attaches a statement trace to each connection it
 * opens successfully. While recording is on, that trace and the backup wrapper append events to a
 * shared list, which takeFileEvents hands over and empties. The counts only grow, so a caller
 * measures an operation by subtracting two sqliteCalls() results.
 */
#include "bench/sqlite_calls.h"

#include <sqlite3.h>

namespace {

bench::SqliteCalls counts;
bool recording = false;
std::vector<bench::FileEvent> events;

QString fileOf(sqlite3* db) {
    const char* name = sqlite3_db_filename(db, "main");
    return name == nullptr ? QString() : QString::fromUtf8(name);
}

// Each statement as it starts, with its values; the statements of triggers come as comments and
// are left out, since running the statement runs them again.
int onTrace(unsigned int, void*, void* statement, void* text) {
    // The trace is attached to every connection when it opens, whatever the flag says, so this
    // check alone decides whether a statement is kept.
    if (!recording || statement == nullptr) {
        return 0;
    }
    const char* sql = static_cast<const char*>(text);
    // Trigger statements arrive with text starting with "--". sql[1] is read only when sql[0] is
    // '-', so it is at most the string's terminator.
    if (sql != nullptr && sql[0] == '-' && sql[1] == '-') {
        return 0;
    }
    auto* stmt = static_cast<sqlite3_stmt*>(statement);
    // The expanded text has the bound values written in. When it comes back null, the unexpanded
    // text is used instead, and freeing the null result does nothing.
    char* expanded = sqlite3_expanded_sql(stmt);
    bench::FileEvent event;
    event.kind = bench::FileEvent::Kind::Sql;
    event.file = fileOf(sqlite3_db_handle(stmt));
    event.sql = QString::fromUtf8(expanded != nullptr ? expanded : sql);
    sqlite3_free(expanded);
    events.push_back(event);
    return 0;
}

}  // namespace

namespace bench {

SqliteCalls sqliteCalls() {
    return counts;
}

void recordFileEvents(bool on) {
    recording = on;
}

void noteFileEvent(const FileEvent& event) {
    if (recording) {
        events.push_back(event);
    }
}

std::vector<FileEvent> takeFileEvents() {
    std::vector<FileEvent> taken;
    // Swapping leaves the list empty, so the next take returns only events recorded after this
    // one.
    taken.swap(events);
    return taken;
}

}  // namespace bench

// The linker sends the program's calls of these functions here (--wrap=NAME makes NAME resolve
// to __wrap_NAME and __real_NAME to the library's own); all run on the UI thread.
extern "C" {

int __real_sqlite3_open_v2(const char* file, sqlite3** db, int flags, const char* vfs);
int __real_sqlite3_prepare_v2(sqlite3* db, const char* sql, int bytes, sqlite3_stmt** statement,
                              const char** tail);
int __real_sqlite3_prepare_v3(sqlite3* db, const char* sql, int bytes, unsigned int flags,
                              sqlite3_stmt** statement, const char** tail);
int __real_sqlite3_step(sqlite3_stmt* statement);
int __real_sqlite3_reset(sqlite3_stmt* statement);
int __real_sqlite3_exec(sqlite3* db, const char* sql, int (*callback)(void*, int, char**, char**),
                        void* argument, char** error);
sqlite3_backup* __real_sqlite3_backup_init(sqlite3* target, const char* targetName, sqlite3* source,
                                           const char* sourceName);

int __wrap_sqlite3_open_v2(const char* file, sqlite3** db, int flags, const char* vfs) {
    ++counts.opens;
    const int rc = __real_sqlite3_open_v2(file, db, flags, vfs);
    // The trace is attached only when the open succeeded and produced a handle.
    if (rc == SQLITE_OK && *db != nullptr) {
        sqlite3_trace_v2(*db, SQLITE_TRACE_STMT, onTrace, nullptr);
    }
    return rc;
}

int __wrap_sqlite3_prepare_v2(sqlite3* db, const char* sql, int bytes, sqlite3_stmt** statement,
                              const char** tail) {
    ++counts.compiled;
    return __real_sqlite3_prepare_v2(db, sql, bytes, statement, tail);
}

int __wrap_sqlite3_prepare_v3(sqlite3* db, const char* sql, int bytes, unsigned int flags,
                              sqlite3_stmt** statement, const char** tail) {
    ++counts.compiled;
    return __real_sqlite3_prepare_v3(db, sql, bytes, flags, statement, tail);
}

int __wrap_sqlite3_step(sqlite3_stmt* statement) {
    ++counts.steps;
    return __real_sqlite3_step(statement);
}

int __wrap_sqlite3_reset(sqlite3_stmt* statement) {
    // A statement counts as run when it is reset. One stepped and then finalized without a reset
    // adds steps but no run.
    ++counts.run;
    return __real_sqlite3_reset(statement);
}

int __wrap_sqlite3_exec(sqlite3* db, const char* sql, int (*callback)(void*, int, char**, char**),
                        void* argument, char** error) {
    ++counts.execs;
    return __real_sqlite3_exec(db, sql, callback, argument, error);
}

sqlite3_backup* __wrap_sqlite3_backup_init(sqlite3* target, const char* targetName, sqlite3* source,
                                           const char* sourceName) {
    // The copy is recorded before the real call, so it is noted even if the backup fails to start.
    if (recording) {
        bench::FileEvent event;
        event.kind = bench::FileEvent::Kind::Copy;
        event.file = fileOf(source);
        event.target = fileOf(target);
        events.push_back(event);
    }
    return __real_sqlite3_backup_init(target, targetName, source, sourceName);
}

}  // extern "C"
