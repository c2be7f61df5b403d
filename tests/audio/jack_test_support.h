#pragma once

#include <QProcess>
#include <QString>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

typedef struct _jack_client jack_client_t;
typedef struct _jack_port jack_port_t;

namespace vandrelo::testing {

// Polls `done` every few milliseconds until it holds or `limit` has passed.
template <typename Condition>
bool waitUntil(Condition done, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// A private JACK server on the dummy driver at a chosen rate and with a chosen number of
// playback ports, stopped at the end, found by the engine and by JackRecorder through
// JACK_DEFAULT_SERVER. JACK keeps a registry of at most eight servers in shared memory and frees
// a dead server's entry only when a server of the same name starts, so the names come from the
// same small pool as the other audio tests' (they never run at the same time).
class JackTestServer {
public:
    ~JackTestServer();
    static bool installed();

    bool start(int rate = 48000, int playbackPorts = 2);
    // Stops the server and starts it again under the same name at `rate`.
    bool restart(int rate);
    void stop();
    // Freezes and thaws the server process, as a machine too busy to schedule it would.
    void freeze();
    void thaw();
    QString output();

private:
    bool startAs(const QString& name, int rate, int playbackPorts);

    QProcess process_;
    QString name_;
    int playbackPorts_ = 2;
    QString output_;
};

// A JACK client of the test's own that records what arrives on its input ports, each connected
// from one port of another client. Recording fills buffers made beforehand; it stops when they
// are full.
class JackRecorder {
public:
    ~JackRecorder();
    // Null client on failure. `sources`: full port names ("Sorvanta:out_1", ...).
    bool open(const std::vector<std::string>& sources, double seconds, int rate);
    // Starts a new recording from the next process cycle.
    void restart();
    std::size_t frames() const { return recorded_.load(std::memory_order_acquire); }
    bool waitForFrames(std::size_t frames, std::chrono::milliseconds limit) const;
    const std::vector<float>& port(std::size_t index) const { return buffers_[index]; }
    float peak(std::size_t index) const;
    jack_client_t* client() const { return client_; }

    // The full names of the ports `port` is connected to.
    std::vector<std::string> connections(const std::string& port) const;
    bool portExists(const std::string& port) const;

private:
    static int process(unsigned frames, void* self);

    jack_client_t* client_ = nullptr;
    std::vector<jack_port_t*> ports_;
    std::vector<std::vector<float>> buffers_;
    std::atomic<std::size_t> recorded_{0};
    std::atomic<bool> restart_{false};
};

}  // namespace vandrelo::testing
