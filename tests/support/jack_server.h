#pragma once

#include "tests/support/child_process.h"

#include <QString>
#include <QTemporaryDir>

#include <chrono>
#include <functional>

namespace vandrelo::testing {

// Real time, for the tests against a real server only: polls `done` every few milliseconds
// until it holds or `limit` has passed. The limits given are generous (tens of seconds): a busy
// machine must not make a test fail.
bool waitFor(const std::function<bool()>& done, std::chrono::milliseconds limit);

// A private JACK server on the dummy driver (256 frames; 48 kHz and two playback ports unless
// asked otherwise), stopped at the end; clients
// find it through JACK_DEFAULT_SERVER, set while it runs. Tests that start one run one at a time
// (the CTest resource lock "jack").
//
// JACK keeps a registry of at most eight servers in shared memory and frees a dead server's entry
// only when a server of the same name starts, so the names come from a small pool rather than
// being new every run. What the server prints goes to a file: a pipe that nobody reads fills up
// with its complaints about late clients on a busy machine, and a server blocked on writing to
// it stops serving its clients.
class DummyJackServer {
public:
    DummyJackServer() = default;
    DummyJackServer(const DummyJackServer&) = delete;
    DummyJackServer& operator=(const DummyJackServer&) = delete;
    ~DummyJackServer();

    // Whether jackd and jack_lsp are there to start and find a server.
    static bool installed();

    bool start(int rate = 48000, int playbackPorts = 2);
    // Starts the server again (stopping it first if it runs) under the name it last had, at
    // `rate`.
    bool restart(int rate);
    void stop();
    // SIGKILL, as a crash ends it: its clients are cut off and nothing is cleaned up. restart()
    // starts it again under the same name.
    void kill();
    // Stops and continues the whole server process (SIGSTOP, SIGCONT): no client gets a
    // callback meanwhile, as when a loaded machine stalls the sound server.
    void pause();
    void resume();

    QString name() const { return name_; }
    // What the server has printed, for a failure message.
    QString output() const;

private:
    bool startAs(const QString& name, int rate, int playbackPorts);

    QTemporaryDir folder_;
    ChildProcess process_;
    QString name_;
    QString lastName_;
    int playbackPorts_ = 2;
};

}  // namespace vandrelo::testing
