/*
 * Records, through a JACK client of the test's own, what other clients send to chosen ports. The
 * process callback runs on the JACK thread and copies each cycle into buffers sized beforehand.
 * Test threads read frames(), port() and peak(), or block in waitForFrames until enough has
 * arrived. open() must come first. restart() only raises a flag, so that the callback itself does
 * the reset. connections() and portExists() just ask the server about its graph.
 */
#include "tests/audio/jack_test_support.h"

#include "tests/support/jack_server.h"

#include <jack/jack.h>

#include <algorithm>
#include <cmath>

namespace vandrelo::testing {

namespace {

using namespace std::chrono_literals;

}  // namespace

JackRecorder::~JackRecorder() {
    if (client_ != nullptr) {
        jack_deactivate(client_);
        jack_client_close(client_);
    }
}

bool JackRecorder::open(const std::vector<std::string>& sources, double seconds, int rate) {
    jack_status_t status{};
    // JackNoStartServer makes this fail when no server runs, rather than start one of its own.
    client_ = jack_client_open("sorvanta-recorder", JackNoStartServer, &status);
    if (client_ == nullptr) {
        return false;
    }
    // Every port gets the same capacity: 2.0 s at 48000 gives 96000 frames. `rate` only sizes the
    // buffers and is never compared with the server's rate. With no sources there are no buffers,
    // and the client serves only for queries.
    const auto capacity = static_cast<std::size_t>(seconds * rate);
    for (std::size_t i = 0; i < sources.size(); ++i) {
        const std::string name = "in_" + std::to_string(i + 1);
        ports_.push_back(
            jack_port_register(client_, name.c_str(), JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0));
        buffers_.emplace_back(capacity, 0.0f);
    }
    // Ports and buffers must exist before activation, because the callback may run as soon as the
    // client is active.
    if (jack_set_process_callback(client_, &JackRecorder::process, this) != 0 ||
        jack_activate(client_) != 0) {
        return false;
    }
    for (std::size_t i = 0; i < sources.size(); ++i) {
        if (jack_connect(client_, sources[i].c_str(), jack_port_name(ports_[i])) != 0) {
            return false;
        }
    }
    return true;
}

void JackRecorder::restart() {
    restart_.store(true, std::memory_order_release);
    // Waits, for at most 20 s, until the callback has cleared the flag. After that, frames()
    // counts only the new recording.
    waitFor([&] { return !restart_.load(std::memory_order_acquire); }, 20000ms);
}

bool JackRecorder::waitForFrames(std::size_t frames, std::chrono::milliseconds limit) const {
    return waitFor([&] { return this->frames() >= frames; }, limit);
}

float JackRecorder::peak(std::size_t index) const {
    const std::vector<float>& buffer = buffers_[index];
    float peak = 0.0f;
    for (std::size_t i = 0; i < std::min(frames(), buffer.size()); ++i) {
        peak = std::max(peak, std::abs(buffer[i]));
    }
    return peak;
}

int JackRecorder::process(unsigned frames, void* self) {
    auto& recorder = *static_cast<JackRecorder*>(self);
    std::size_t at = recorder.recorded_.load(std::memory_order_relaxed);
    // The reset happens here, on the JACK thread, so no cycle can write at the old offset after
    // it.
    if (recorder.restart_.load(std::memory_order_acquire)) {
        at = 0;
        recorder.recorded_.store(0, std::memory_order_release);
        recorder.restart_.store(false, std::memory_order_release);
    }
    // Capacity is read from the first buffer, since all buffers are the same size. With no ports
    // it is 0, so nothing is copied.
    const std::size_t capacity = recorder.buffers_.empty() ? 0 : recorder.buffers_[0].size();
    // Once the buffers are full, `count` is 0 and each further cycle is dropped: the recording
    // stops rather than wrapping round.
    const std::size_t count = std::min<std::size_t>(frames, capacity - at);
    for (std::size_t i = 0; i < recorder.ports_.size(); ++i) {
        const auto* in =
            static_cast<const float*>(jack_port_get_buffer(recorder.ports_[i], frames));
        std::copy_n(in, count, recorder.buffers_[i].data() + at);
    }
    // The count is stored with release after the copies. A reader that sees it through frames()
    // also sees those samples.
    recorder.recorded_.store(at + count, std::memory_order_release);
    return 0;
}

std::vector<std::string> JackRecorder::connections(const std::string& port) const {
    std::vector<std::string> names;
    jack_port_t* found = jack_port_by_name(client_, port.c_str());
    if (found == nullptr) {
        return names;
    }
    // The returned array belongs to the caller and is released with jack_free. The names are then
    // sorted, so tests can compare whole vectors.
    const char** connected = jack_port_get_all_connections(client_, found);
    if (connected != nullptr) {
        for (const char** name = connected; *name != nullptr; ++name) {
            names.emplace_back(*name);
        }
        jack_free(static_cast<void*>(connected));
    }
    std::sort(names.begin(), names.end());
    return names;
}

bool JackRecorder::portExists(const std::string& port) const {
    return jack_port_by_name(client_, port.c_str()) != nullptr;
}

}  // namespace vandrelo::testing
