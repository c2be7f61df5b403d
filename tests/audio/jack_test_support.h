#pragma once

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

typedef struct _jack_client jack_client_t;
typedef struct _jack_port jack_port_t;

namespace vandrelo::testing {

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
