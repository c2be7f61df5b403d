/*
 * Runs the mix as a JACK client with four output ports: two for the songs and two for the click.
 * open connects without starting a server, registers the ports, builds the output stage at the
 * server's rate and installs the callbacks. start then activates the client and wires the ports to
 * physical playback ports. process runs on JACK's real-time thread and pulls planar audio from the
 * stage. Shutdown and buffer-size changes reported by libjack reach the other threads only through
 * atomics.
 */
#include "components/audio/jack_output.h"

#include <jack/jack.h>

#include <algorithm>
#include <cstring>

namespace vandrelo::audio {

std::unique_ptr<JackOutput> JackOutput::open(const std::string& clientName,
                                             const MakeStage& makeStage) {
    jack_status_t status{};
    // With JackNoStartServer this returns null when no server is running.
    jack_client_t* client = jack_client_open(clientName.c_str(), JackNoStartServer, &status);
    if (client == nullptr) {
        return nullptr;
    }
    // From here, every early return drops output, and its destructor closes the client.
    std::unique_ptr<JackOutput> output(new JackOutput());
    output->client_ = client;
    const char* names[4] = {kSongsPorts[0], kSongsPorts[1], kClickPorts[0], kClickPorts[1]};
    for (std::size_t i = 0; i < 4; ++i) {
        output->ports_[i] = jack_port_register(client, names[i], JACK_DEFAULT_AUDIO_TYPE,
                                               JackPortIsOutput | JackPortIsTerminal, 0);
        if (output->ports_[i] == nullptr) {
            return nullptr;
        }
    }
    const auto rate = static_cast<int>(jack_get_sample_rate(client));
    const auto buffer = static_cast<int>(jack_get_buffer_size(client));
    output->bufferFrames_.store(buffer, std::memory_order_relaxed);
    output->info_ = StreamInfo{"JACK", jack_get_client_name(client), rate, buffer, 4, 4};
    // The stage is built at the server's rate. source_ owns it; stage_ is the plain pointer the
    // process callback uses.
    std::unique_ptr<OutputStage> stage = makeStage(rate);
    output->stage_ = stage.get();
    output->source_ = std::move(stage);
    // Both callbacks are installed before start activates the client.
    if (jack_set_process_callback(client, &JackOutput::process, output.get()) != 0 ||
        jack_set_buffer_size_callback(client, &JackOutput::bufferSizeChanged, output.get()) != 0) {
        return nullptr;
    }
    jack_on_info_shutdown(
        client,
        [](jack_status_t code, const char* reason, void* self) {
            shutDown(static_cast<int>(code), reason, self);
        },
        output.get());
    return output;
}

JackOutput::~JackOutput() {
    // With output disabled, any further process call writes silence instead of pulling from the
    // stage.
    enable(false);
    if (client_ != nullptr) {
        // After the server has shut the client out this only frees what is left of it.
        if (active_ && !shutDown_.load(std::memory_order_acquire)) {
            jack_deactivate(client_);
        }
        jack_client_close(client_);
    }
}

bool JackOutput::start() {
    if (jack_activate(client_) != 0) {
        return false;
    }
    active_ = true;
    // Connections are made from this thread, never from the process callback.
    const std::vector<std::string> playback = physicalPlaybackPorts();
    if (!playback.empty()) {
        // The index is clamped to the last physical port. With two ports, the songs and the click
        // share ports 1 and 2. With one port, everything goes to it. With four or more, the click
        // gets ports 3 and 4.
        auto target = [&](std::size_t index) {
            return playback[std::min(index, playback.size() - 1)];
        };
        const bool ownPair = playback.size() >= 4;
        const std::size_t clickFirst = ownPair ? 2 : 0;
        for (std::size_t i = 0; i < 2; ++i) {
            jack_connect(client_, jack_port_name(ports_[i]), target(i).c_str());
            jack_connect(client_, jack_port_name(ports_[2 + i]), target(clickFirst + i).c_str());
        }
    }
    return true;
}

bool JackOutput::failed() const {
    return shutDown_.load(std::memory_order_acquire);
}

std::vector<std::string> JackOutput::physicalPlaybackPorts() const {
    std::vector<std::string> names;
    if (client_ == nullptr || shutDown_.load(std::memory_order_acquire)) {
        return names;
    }
    // The returned array ends in null and is released with jack_free.
    const char** ports = jack_get_ports(client_, nullptr, JACK_DEFAULT_AUDIO_TYPE,
                                        JackPortIsPhysical | JackPortIsInput);
    if (ports != nullptr) {
        for (const char** port = ports; *port != nullptr; ++port) {
            names.emplace_back(*port);
        }
        jack_free(static_cast<void*>(ports));
    }
    return names;
}

std::vector<std::string> JackOutput::connections(const char* port) const {
    std::vector<std::string> names;
    if (client_ == nullptr || shutDown_.load(std::memory_order_acquire)) {
        return names;
    }
    for (std::size_t i = 0; i < 4; ++i) {
        // Ports are matched by their short name, as registered in open.
        if (std::strcmp(jack_port_short_name(ports_[i]), port) != 0) {
            continue;
        }
        const char** connected = jack_port_get_all_connections(client_, ports_[i]);
        if (connected != nullptr) {
            for (const char** name = connected; *name != nullptr; ++name) {
                names.emplace_back(*name);
            }
            jack_free(static_cast<void*>(connected));
        }
    }
    return names;
}

int JackOutput::process(unsigned frames, void* self) {
    auto& output = *static_cast<JackOutput*>(self);
    float* buffers[4];
    for (std::size_t i = 0; i < 4; ++i) {
        buffers[i] = static_cast<float*>(jack_port_get_buffer(output.ports_[i], frames));
    }
    // The time that noteCallback returns is handed to the stage along with this buffer.
    const std::int64_t timeNs = output.noteCallback(frames);
    if (!output.enabled()) {
        // All four buffers are zeroed so the ports carry silence rather than whatever the buffers
        // held before.
        for (float* buffer : buffers) {
            std::fill_n(buffer, frames, 0.0f);
        }
        return 0;
    }
    output.stage_->pullPlanar(buffers[0], buffers[1], buffers[2], buffers[3],
                              static_cast<int>(frames), timeNs);
    return 0;
}

int JackOutput::bufferSizeChanged(unsigned frames, void* self) {
    auto& output = *static_cast<JackOutput*>(self);
    // The new size is only recorded here; readers on other threads take it from the atomic.
    output.bufferFrames_.store(static_cast<int>(frames), std::memory_order_relaxed);
    return 0;
}

void JackOutput::shutDown(int, const char*, void* self) {
    // Called on a thread of libjack's: only the flag; the supervisor does the rest.
    static_cast<JackOutput*>(self)->shutDown_.store(true, std::memory_order_release);
}

}  // namespace vandrelo::audio
