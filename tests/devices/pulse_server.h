#pragma once

#include "tests/support/child_process.h"

#include <QString>
#include <QTemporaryDir>

#include <chrono>
#include <vector>

namespace vandrelo::testing {

// A PulseAudio server of the test's own: one null sink at 48 kHz whose monitor a test records,
// and a socket in a private folder that clients find through PULSE_SERVER, set while it runs.
// It runs as whoever runs the tests (root too), loads no configuration of the machine, never
// exits by itself, and asks for no real-time scheduling. Tests that start one run one at a time
// with the other sound servers (the CTest resource lock "jack").
class PrivatePulseServer {
public:
    PrivatePulseServer() = default;
    PrivatePulseServer(const PrivatePulseServer&) = delete;
    PrivatePulseServer& operator=(const PrivatePulseServer&) = delete;
    ~PrivatePulseServer();

    // Whether the pulseaudio daemon is installed.
    static bool installed();

    bool start();
    // SIGKILL, as a crash or the OOM killer ends it: nothing is cleaned up, clients are cut off.
    void kill();
    // Starts it again on the same socket.
    bool restart();
    void stop();

    QString socket() const;
    // What the server has printed, for a failure message.
    QString output() const;

private:
    bool answers() const;

    QTemporaryDir folder_;
    ChildProcess process_;
};

// Records the sink's monitor: what the clients of the server play, mixed, one channel of floats
// at 48 kHz. Empty when the server cannot be reached.
std::vector<float> recordPulseMonitor(const QString& socket, std::chrono::milliseconds length);

}  // namespace vandrelo::testing
