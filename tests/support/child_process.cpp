/*
 * Starts test programs through posix_spawnp and follows them by pid. start() builds
 * null-terminated argument and environment lists and sends the child's stdout and stderr to one
 * file opened for appending. running() is where the child is reaped: signal(), waitForFinished(),
 * stop() and the destructor all go through it. Once the child is gone, running() stores the exit
 * code in code_ and sets pid_ to -1. runTool() runs a command to its end, with its output in a
 * temporary file.
 */
#include "tests/support/child_process.h"

#include <QFile>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <csignal>
#include <cstring>
#include <string>
#include <thread>

extern char** environ;

namespace vandrelo::testing {

namespace {

// Drops each inherited entry that begins with a changed name and '=', then appends every change,
// so a change both adds and replaces: with FOO=1 inherited and {FOO, 2} requested, only FOO=2 is
// left.
std::vector<std::string> environmentWith(const std::vector<std::pair<QString, QString>>& changes) {
    std::vector<std::string> entries;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text(*entry);
        bool replaced = false;
        for (const auto& [name, value] : changes) {
            const std::string prefix = name.toStdString() + "=";
            replaced = replaced || text.rfind(prefix, 0) == 0;
        }
        if (!replaced) {
            entries.push_back(text);
        }
    }
    for (const auto& [name, value] : changes) {
        entries.push_back((name + QLatin1Char('=') + value).toStdString());
    }
    return entries;
}

// The pointers point into `texts`, which must outlive the spawn unchanged; the final null ends the
// list.
std::vector<char*> pointersTo(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (std::string& text : texts) {
        pointers.push_back(text.data());
    }
    pointers.push_back(nullptr);
    return pointers;
}

}  // namespace

ChildProcess::~ChildProcess() {
    if (running()) {
        signal(SIGKILL);
        waitForFinished(std::chrono::seconds(10));
    }
}

bool ChildProcess::start(const QString& program, const QStringList& arguments,
                         const QString& outputFile,
                         const std::vector<std::pair<QString, QString>>& environment) {
    std::vector<std::string> argumentTexts;
    // A child that outlived a test program ended abruptly (by a sanitizer, a crash, a time
    // limit) would go on holding what it holds, a JACK server its name; the kernel ends it with
    // its parent instead.
    static const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
    if (!setpriv.isEmpty()) {
        argumentTexts = {setpriv.toStdString(), "--pdeathsig", "KILL"};
    }
    argumentTexts.push_back(program.toStdString());
    for (const QString& argument : arguments) {
        argumentTexts.push_back(argument.toStdString());
    }
    std::vector<std::string> environmentTexts = environmentWith(environment);
    std::vector<char*> argv = pointersTo(argumentTexts);
    std::vector<char*> envp = pointersTo(environmentTexts);
    const QByteArray output = QFile::encodeName(outputFile);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.constData(),
                                     O_WRONLY | O_CREAT | O_APPEND, 0600);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
    // argv[0] is setpriv when it was found, else the program itself, looked up on PATH.
    const int failed = posix_spawnp(&pid_, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) {
        pid_ = -1;
        return false;
    }
    // Clears the code of an earlier child, so a child ended by a signal reports -1 rather than an
    // old exit code.
    code_ = -1;
    return true;
}

bool ChildProcess::running() {
    if (pid_ <= 0) {
        return false;
    }
    int status = 0;
    // 0 means still running; the pid means the child was reaped here and its status is read; an
    // error also counts as ended, with code_ left as it was.
    const pid_t done = ::waitpid(pid_, &status, WNOHANG);
    if (done == 0) {
        return true;
    }
    if (done == pid_) {
        code_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    pid_ = -1;
    return false;
}

void ChildProcess::signal(int number) {
    if (running()) {
        ::kill(pid_, number);
    }
}

bool ChildProcess::waitForFinished(std::chrono::milliseconds limit, int* code) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    // The deadline is checked only after running() finds the child alive, polling every 5 ms; with
    // no child it returns true at once with the last recorded code.
    while (running()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (code != nullptr) {
        *code = code_;
    }
    return true;
}

void ChildProcess::stop(std::chrono::milliseconds limit) {
    if (!running()) {
        return;
    }
    signal(SIGCONT);  // a stopped process acts on SIGTERM only once it continues
    signal(SIGTERM);
    // At worst stop() takes twice `limit`.
    if (!waitForFinished(limit)) {
        signal(SIGKILL);
        waitForFinished(limit);
    }
}

bool runTool(const QString& program, const QStringList& arguments, std::chrono::milliseconds limit,
             QString* output) {
    // Declared before child, so child is destroyed first and kills a child still running before
    // the temporary file is removed.
    QTemporaryFile log;
    if (!log.open()) {
        return false;
    }
    ChildProcess child;
    if (!child.start(program, arguments, log.fileName())) {
        return false;
    }
    int code = -1;
    const bool finished = child.waitForFinished(limit, &code);
    if (output != nullptr) {
        log.seek(0);
        *output = QString::fromLocal8Bit(log.readAll());
    }
    return finished && code == 0;
}

}  // namespace vandrelo::testing
