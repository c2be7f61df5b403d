#pragma once

#include <QString>
#include <QStringList>

#include <sys/types.h>
#include <chrono>
#include <utility>
#include <vector>

namespace vandrelo::testing {

// A program the tests start (a tool that makes test files, a server), through posix_spawn.
//
// Not QProcess: QProcess starts its children in a way that ThreadSanitizer does not follow, and
// afterwards misses the synchronisation of the thread that started them, so that the threaded
// tests report races that are not there (scripts/test-tsan.sh). A plain spawn is followed.
class ChildProcess {
public:
    ChildProcess() = default;
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    // Kills the child if it still runs.
    ~ChildProcess();

    // Starts `program` (looked up on PATH) with `arguments`; what it prints, on both its outputs,
    // is appended to `outputFile`. `environment` adds or replaces variables of this process's.
    bool start(const QString& program, const QStringList& arguments, const QString& outputFile,
               const std::vector<std::pair<QString, QString>>& environment = {});
    bool running();
    pid_t pid() const { return pid_; }
    // Sends a signal to the running child.
    void signal(int number);
    // Waits up to `limit` for the child to end; true when it has, with its exit code in `code`
    // (-1 when a signal ended it).
    bool waitForFinished(std::chrono::milliseconds limit, int* code = nullptr);
    // SIGTERM, and SIGKILL if it has not ended within `limit`.
    void stop(std::chrono::milliseconds limit);

private:
    pid_t pid_ = -1;
    int code_ = -1;
};

// Runs `program` to its end within `limit`; true when it exited with code 0. What it printed is
// given in `output`.
bool runTool(const QString& program, const QStringList& arguments, std::chrono::milliseconds limit,
             QString* output = nullptr);

}  // namespace vandrelo::testing
