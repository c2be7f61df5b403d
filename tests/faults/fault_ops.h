#pragma once

// The file operations that make a write durable or visible (fsync, fdatasync, rename, link,
// unlink, truncate), counted as the driver's process makes them, its libraries included (Qt's
// QSaveFile, SQLite): the driver's own definitions of these functions come before the C
// library's. With FAULT_STOP_AFTER=N in the environment the process kills itself with SIGKILL just
// before its Nth counted operation, so that a harness can stop a write at each of its steps in
// turn rather than only at random moments.

namespace faults {

// Counting starts here: the operations of the driver's own preparations are not counted.
void startCounting();
// The operations counted since startCounting().
int countedOperations();

}  // namespace faults
