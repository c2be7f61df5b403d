/*
 * Runs a private jackd on the dummy driver as a ChildProcess and tells clients its name through
 * JACK_DEFAULT_SERVER. start() tries a fixed pool of names in order. startAs() skips a name a
 * server already answers to, launches jackd, then polls until jack_lsp reaches it or the process
 * dies. Only a successful start records the name, the port count and the variable. restart()
 * reuses the recorded name and ports, and stop() clears the name and the variable.
 */
#include "tests/support/jack_server.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <sys/types.h>
#include <csignal>
#include <cstdlib>
#include <thread>

namespace vandrelo::testing {

namespace {

using namespace std::chrono_literals;

bool serverAnswers(const QString& name) {
    return runTool(QStringLiteral("jack_lsp"), {QStringLiteral("-s"), name}, 30s);
}

}  // namespace

bool waitFor(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

DummyJackServer::~DummyJackServer() {
    stop();
}

bool DummyJackServer::installed() {
    return !QStandardPaths::findExecutable(QStringLiteral("jackd")).isEmpty() &&
           !QStandardPaths::findExecutable(QStringLiteral("jack_lsp")).isEmpty();
}

bool DummyJackServer::start(int rate, int playbackPorts) {
    // The first name that is free and starts wins; false when all four fail.
    for (const char* name :
         {"sorvanta-test-a", "sorvanta-test-b", "sorvanta-test-c", "sorvanta-test-d"}) {
        if (startAs(QString::fromLatin1(name), rate, playbackPorts)) {
            return true;
        }
    }
    return false;
}

bool DummyJackServer::restart(int rate) {
    stop();
    // Fails without starting when no start has ever succeeded, since lastName_ is then empty.
    return !lastName_.isEmpty() && startAs(lastName_, rate, playbackPorts_);
}

void DummyJackServer::stop() {
    process_.stop(20s);
    // After kill() the name and the variable stay set until this stop(), or the one inside
    // restart(), clears them.
    if (!name_.isEmpty()) {
        unsetenv("JACK_DEFAULT_SERVER");
        name_.clear();
    }
}

void DummyJackServer::kill() {
    process_.signal(SIGKILL);
    process_.waitForFinished(20s);
}

void DummyJackServer::pause() {
    process_.signal(SIGSTOP);
}

void DummyJackServer::resume() {
    process_.signal(SIGCONT);
}

QString DummyJackServer::output() const {
    // The log sits in this server's temporary folder and the child appends to it, so after a
    // restart it holds the output of every run.
    QFile log(QDir(folder_.path()).filePath(QStringLiteral("jackd.log")));
    return log.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(log.readAll()) : QString();
}

bool DummyJackServer::startAs(const QString& name, int rate, int playbackPorts) {
    if (serverAnswers(name)) {
        return false;  // taken by a server of another run
    }
    // A client timeout far above the default half second: a client of a loaded machine that
    // answers the server late must not be thrown out. Synchronous: a late cycle of a client is
    // waited for instead of being skipped, so that a test's recording client never misses what
    // the player wrote.
    const bool started =
        process_.start(QStringLiteral("jackd"),
                       {QStringLiteral("-n"), name, QStringLiteral("-r"), QStringLiteral("-S"),
                        QStringLiteral("-t"), QStringLiteral("20000"), QStringLiteral("-d"),
                        QStringLiteral("dummy"), QStringLiteral("-r"), QString::number(rate),
                        QStringLiteral("-p"), QStringLiteral("256"), QStringLiteral("-C"),
                        QStringLiteral("2"), QStringLiteral("-P"), QString::number(playbackPorts)},
                       QDir(folder_.path()).filePath(QStringLiteral("jackd.log")),
                       {{QStringLiteral("JACK_NO_AUDIO_RESERVATION"), QStringLiteral("1")}});
    if (!started) {
        return false;
    }
    // Stops waiting early when jackd exits, which the check below then treats as a failed start.
    const bool up = waitFor([&] { return !process_.running() || serverAnswers(name); }, 30s);
    if (!up || !process_.running()) {
        stop();
        return false;
    }
    name_ = name;
    lastName_ = name;
    playbackPorts_ = playbackPorts;
    setenv("JACK_DEFAULT_SERVER", name.toLocal8Bit().constData(), 1);
    return true;
}

}  // namespace vandrelo::testing
