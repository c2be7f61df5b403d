/*
 * Carries one write of the fault driver through its protocol: ready saves the expectation, prints
 * "ready", optionally holds, then starts counting file operations; finish prints each message on
 * one line with the count and turns the outcome into an exit status.
 */
#include "tests/faults/fault_run.h"

#include "tests/faults/fault_ops.h"

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

namespace faults {

void ready(const Layout& layout, const Expectation& expectation) {
    if (!expectation.save(layout.expectation())) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(layout.expectation()));
        // std::_Exit does not flush stdio buffers, so stderr is flushed first or the reason could
        // be lost.
        std::fflush(stderr);
        std::_Exit(kNotPrepared);
    }
    std::printf("ready\n");
    std::fflush(stdout);
    if (std::getenv("FAULT_HOLD") != nullptr) {
        std::string line;
        std::getline(std::cin, line);
    }
    // Counting starts only after the expectation is saved and any hold ends, so those operations
    // stay out of "done ops=N".
    startCounting();
}

int finish(bool failed, const QStringList& messages) {
    for (const QString& message : messages) {
        QString shown = message;
        // "\r\n" goes before "\n"; the other order would leave "\r / " in the line.
        shown.replace(QStringLiteral("\r\n"), QStringLiteral(" / "));
        shown.replace(QLatin1Char('\n'), QStringLiteral(" / "));
        std::printf("message: %s\n", qPrintable(shown));
    }
    std::printf("done ops=%d\n", countedOperations());
    std::fflush(stdout);
    if (!failed) {
        return kWritten;
    }
    // A failed write with no messages exits 5, with messages 4.
    return messages.isEmpty() ? kFailedSilently : kFailedAndSaid;
}

int notPrepared(const QString& why) {
    std::fprintf(stderr, "not prepared: %s\n", qPrintable(why));
    std::fflush(stderr);
    return kNotPrepared;
}

}  // namespace faults
