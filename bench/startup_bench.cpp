// Start-up of the player: from starting `sorvanta` until its main window is mapped, with a
// settings file in place, on a private Xvfb display; beside a minimal Qt Widgets program that
// shows one window (bench_startup_reference), started the same way in the same run.
//
//   bench_startup [RUNS]      (default 10)
//
// The two programs take turns, after one run of each that is not counted (the player makes its
// working copy of the archive on its first start). The moment of mapping is the X server's
// MapNotify for a top-level window with the program's title, watched on the root window, so that
// no polling grain is added. Whatever sound the machine has is what the player finds: the goal is
// its window within 300 ms whatever the devices do.

#include "bench/sqlite_tool.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <xcb/xcb.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kWaitMs = 30000;

// The dialog's defaults, as the player writes them.
constexpr char kSettings[] =
    "\"2.8\"\r\n\r\n5000,50,1,4\r\n\"MS Sans Serif\",10,#FALSE#,#FALSE#\r\n40,200,700,500\r\n"
    "12648447,-2147483641,16377542,-2147483641\r\n-1,-1,-1,0,0,0,-1\r\n\r\n\r\n\r\n\r\n\r\n\r\n"
    "\r\n\r\n\r\n\r\n170,55,41,40,40,100,100,100\r\n";

// Starts a program with its output appended to `log`. Descriptors without close-on-exec are
// inherited (Xvfb's -displayfd pipe).
pid_t spawn(const std::string& program, const std::vector<std::string>& arguments,
            const std::string& log) {
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = 0;
    const int error = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
        bench::die(
            QStringLiteral("cannot start %1: %2")
                .arg(QString::fromStdString(program), QString::fromLocal8Bit(strerror(error))));
    }
    return pid;
}

// Asks the program to end; one that has not ended after ten seconds is killed and named.
void stop(pid_t pid, const std::string& name) {
    kill(pid, SIGTERM);
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (Clock::now() > deadline) {
            std::fprintf(stderr, "%s did not end on SIGTERM within 10 s: killed\n", name.c_str());
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return;
        }
        usleep(10000);
    }
}

// A private X display, ended with the benchmark.
class Display {
public:
    explicit Display(const QString& folder) {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (xvfb.isEmpty()) {
            bench::die(QStringLiteral("Xvfb is not on PATH (Debian package xvfb)"));
        }
        int fds[2];
        if (pipe(fds) != 0 || fcntl(fds[0], F_SETFD, FD_CLOEXEC) != 0) {
            bench::die(QStringLiteral("no pipe"));
        }
        pid_ = spawn(xvfb.toStdString(),
                     {"-displayfd", std::to_string(fds[1]), "-screen", "0", "1024x768x24",
                      "-nolisten", "tcp", "-noreset"},
                     QDir(folder).filePath(QStringLiteral("xvfb.log")).toStdString());
        close(fds[1]);
        std::string number;
        char c = 0;
        while (read(fds[0], &c, 1) == 1 && c != '\n') {
            number += c;
        }
        close(fds[0]);
        if (number.empty()) {
            bench::die(QStringLiteral("Xvfb did not start"));
        }
        name_ = ":" + number;
        const auto deadline = Clock::now() + std::chrono::milliseconds(kWaitMs);
        while (true) {
            connection_ = xcb_connect(name_.c_str(), nullptr);
            if (xcb_connection_has_error(connection_) == 0) {
                break;
            }
            xcb_disconnect(connection_);
            if (Clock::now() > deadline) {
                bench::die(QStringLiteral("Xvfb takes no connections"));
            }
            usleep(20000);
        }
        root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(connection_);
    }

    ~Display() {
        xcb_disconnect(connection_);
        stop(pid_, "Xvfb");
    }

    const std::string& name() const { return name_; }

    // Drops the events of earlier runs.
    void drain() {
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
            free(event);
        }
    }

    // Waits until a top-level window titled `title` is mapped; false after kWaitMs.
    bool waitForMap(const std::string& title) {
        const auto deadline = Clock::now() + std::chrono::milliseconds(kWaitMs);
        pollfd fd{xcb_get_file_descriptor(connection_), POLLIN, 0};
        while (Clock::now() < deadline) {
            while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
                bool found = false;
                if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY) {
                    found =
                        titleOf(reinterpret_cast<xcb_map_notify_event_t*>(event)->window) == title;
                }
                free(event);
                if (found) {
                    return true;
                }
            }
            poll(&fd, 1, 50);
        }
        return false;
    }

private:
    std::string titleOf(xcb_window_t window) {
        const xcb_get_property_cookie_t cookie = xcb_get_property(
            connection_, 0, window, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, 256);
        xcb_get_property_reply_t* reply = xcb_get_property_reply(connection_, cookie, nullptr);
        std::string title;
        if (reply != nullptr) {
            title.assign(static_cast<const char*>(xcb_get_property_value(reply)),
                         static_cast<size_t>(xcb_get_property_value_length(reply)));
            free(reply);
        }
        return title;
    }

    pid_t pid_ = 0;
    std::string name_;
    xcb_connection_t* connection_ = nullptr;
    xcb_window_t root_ = 0;
};

struct Program {
    const char* label;
    std::string path;
    std::string title;
    std::vector<double> ms;
};

double timeOneStart(Display& display, const Program& program, const std::string& log) {
    display.drain();
    const auto start = Clock::now();
    const pid_t pid = spawn(program.path, {}, log);
    const bool mapped = display.waitForMap(program.title);
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    stop(pid, program.path);
    if (!mapped) {
        bench::die(QStringLiteral("%1 showed no window titled \"%2\" (see %3)")
                       .arg(QString::fromStdString(program.path),
                            QString::fromStdString(program.title), QString::fromStdString(log)));
    }
    return ms;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    const QDir bin(QCoreApplication::applicationDirPath());
    Program player{
        "sorvanta", bin.filePath(QStringLiteral("sorvanta")).toStdString(), "Sorvanta", {}};
    Program reference{"Qt reference window",
                      bin.filePath(QStringLiteral("bench_startup_reference")).toStdString(),
                      "Riferimento",
                      {}};
    for (const Program* program : {&player, &reference}) {
        if (!QFile::exists(QString::fromStdString(program->path))) {
            bench::die(
                QStringLiteral("%1 is not built").arg(QString::fromStdString(program->path)));
        }
    }

    QTemporaryDir folder;
    if (!folder.isValid()) {
        bench::die(QStringLiteral("no temporary folder"));
    }
    const QDir work(folder.path());
    for (const char* sub : {"config", "data", "runtime"}) {
        work.mkpath(QString::fromLatin1(sub));
    }
    QFile::setPermissions(work.filePath(QStringLiteral("runtime")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile settings(work.filePath(QStringLiteral("config/Sorvanta.ini")));
    if (!settings.open(QIODevice::WriteOnly) || settings.write(kSettings) < 0) {
        bench::die(QStringLiteral("cannot write the settings file"));
    }
    settings.close();

    Display display(folder.path());
    setenv("DISPLAY", display.name().c_str(), 1);
    setenv("XDG_CONFIG_HOME", work.filePath(QStringLiteral("config")).toLocal8Bit().constData(), 1);
    setenv("XDG_DATA_HOME", work.filePath(QStringLiteral("data")).toLocal8Bit().constData(), 1);
    setenv("XDG_RUNTIME_DIR", work.filePath(QStringLiteral("runtime")).toLocal8Bit().constData(),
           1);
    unsetenv("QT_QPA_PLATFORM");
    // A session bus that does not answer, as on a desktop whose bus is busy: with no address at
    // all libdbus would start a bus by forking from Qt's D-Bus thread, and in a sanitizer build
    // the child can hang on the allocator's lock, and the program with it at its end.
    setenv("DBUS_SESSION_BUS_ADDRESS",
           ("unix:path=" + work.filePath(QStringLiteral("no-bus")).toStdString()).c_str(), 1);
    // The sanitizers' leak scan at exit is no part of the start-up.
    setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
    if (chdir(folder.path().toLocal8Bit().constData()) != 0) {
        bench::die(QStringLiteral("cannot enter the temporary folder"));
    }
    const std::string log = work.filePath(QStringLiteral("programs.log")).toStdString();

    timeOneStart(display, player, log);
    timeOneStart(display, reference, log);
    for (int i = 0; i < runs; ++i) {
        player.ms.push_back(timeOneStart(display, player, log));
        reference.ms.push_back(timeOneStart(display, reference, log));
    }

    std::printf(
        "From start to the main window mapped, median of %d runs on Xvfb, settings present:\n",
        runs);
    for (const Program* program : {&player, &reference}) {
        std::printf(
            "  %-20s %6s ms   (fastest %s, slowest %s)\n", program->label,
            qPrintable(bench::figure(bench::median(program->ms))),
            qPrintable(bench::figure(*std::min_element(program->ms.begin(), program->ms.end()))),
            qPrintable(bench::figure(bench::maximum(program->ms))));
    }
    std::printf("  sorvanta / reference: %s; goal: sorvanta within 300 ms\n",
                qPrintable(bench::ratio(bench::median(player.ms), bench::median(reference.ms), 1)));
    return 0;
}
