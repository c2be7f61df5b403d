#pragma once

// The protocol of one write of the fault driver: its preparations, then "ready" on standard
// output, then the write itself, then "done". A harness kills the process after "ready".

#include "tests/faults/fault_layout.h"

#include <QString>
#include <QStringList>

namespace faults {

// Exit statuses of "write".
constexpr int kWritten = 0;         // the write was made and nothing was said
constexpr int kRefusedNothing = 2;  // the command line was wrong
constexpr int kNotPrepared = 3;     // the preparations failed: nothing was written
constexpr int kFailedAndSaid = 4;   // the write failed, and the program said so (messages)
constexpr int kFailedSilently = 5;  // the write failed and the program said nothing

// Saves the expectation, says "ready" and, with FAULT_HOLD in the environment, waits for a line
// on standard input (so that a harness can fill the disk first); then counts file operations.
void ready(const Layout& layout, const Expectation& expectation);
// Prints what the program said ("message: TITLE: TEXT", line ends shown as " / ") and "done";
// returns the exit status.
int finish(bool failed, const QStringList& messages);
// Prints the reason on standard error; returns kNotPrepared.
int notPrepared(const QString& why);

int writePlayerKind(Kind kind, const Layout& layout);
int writeEditorKind(Kind kind, const Layout& layout);
int preparePlayerKind(Kind kind, const Layout& layout);
int prepareEditorKind(Kind kind, const Layout& layout);
// The next start of the program after a write (the player's lists on a new working copy, the
// editor's start that keeps its last working copy); appends to `problems` what went wrong.
void nextPlayerStart(Kind kind, const Layout& layout, QStringList& problems);
void nextEditorStart(Kind kind, const Layout& layout, const QString& verdict,
                     QStringList& problems);

}  // namespace faults
