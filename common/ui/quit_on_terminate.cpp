/*
 * Turns SIGTERM and SIGINT into an orderly exit. The handler writes one byte into a socket pair,
 * and a notifier reading the other end inside the event loop records the request and exits the
 * running loop.
 */
#include "common/ui/quit_on_terminate.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <sys/socket.h>
#include <unistd.h>
#include <csignal>

namespace vandrelo {

namespace {

int signalPair[2] = {-1, -1};
bool terminated = false;

// Only write(), which is async-signal-safe, runs inside the handler; all Qt work waits for the
// notifier.
void onTerminate(int) {
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(signalPair[1], &byte, 1);
}

}  // namespace

void quitOnTerminateSignal(QCoreApplication& app) {
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPair) != 0) {
        return;
    }
    auto* notifier = new QSocketNotifier(signalPair[0], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [] {
        char byte = 0;
        [[maybe_unused]] const auto got = ::read(signalPair[0], &byte, 1);
        terminated = true;
        QCoreApplication::exit(0);  // not quit(): that would ask the windows first
    });
    struct sigaction action = {};
    action.sa_handler = onTerminate;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

bool terminateRequested() {
    return terminated;
}

}  // namespace vandrelo
