#include "bench/sqlite_calls.h"

#include <sqlite3.h>

namespace {

bench::SqliteCalls counts;

}  // namespace

namespace bench {

SqliteCalls sqliteCalls() {
    return counts;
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

int __wrap_sqlite3_open_v2(const char* file, sqlite3** db, int flags, const char* vfs) {
    ++counts.opens;
    return __real_sqlite3_open_v2(file, db, flags, vfs);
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
    ++counts.run;
    return __real_sqlite3_reset(statement);
}

int __wrap_sqlite3_exec(sqlite3* db, const char* sql, int (*callback)(void*, int, char**, char**),
                        void* argument, char** error) {
    ++counts.execs;
    return __real_sqlite3_exec(db, sql, callback, argument, error);
}

}  // extern "C"
