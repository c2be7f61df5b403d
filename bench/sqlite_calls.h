#pragma once

// Counts of the calls the program's own code makes into SQLite, to tell how many statements an
// operation runs. The benchmark is linked with those calls wrapped (the linker's --wrap), so the
// store is counted as it is, without a hook of its own.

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

}  // namespace bench
