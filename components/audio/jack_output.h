#pragma once

#include "components/audio/outputs.h"

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

typedef struct _jack_client jack_client_t;
typedef struct _jack_port jack_port_t;

namespace vandrelo::audio {

// The port names other programs and the performer's patchbay see.
inline constexpr const char* kSongsPorts[2] = {"out_1", "out_2"};
inline constexpr const char* kClickPorts[2] = {"click_1", "click_2"};

// The songs' output on a JACK server, through libjack: one client with the songs on two ports and
// the click on two ports of its own. The songs' ports are connected to the first two physical
// playback ports; the click's to physical playback ports 3 and 4 when the machine has them, else
// to the same first two (where only one stereo output exists the click is heard as before). The
// stream runs at the server's rate; the stage converts from the mix rate when the two differ.
class JackOutput final : public DeviceStream {
public:
    // Makes the stage once the server's rate is known.
    using MakeStage = std::function<std::unique_ptr<OutputStage>(int rate)>;

    // Null when no server runs or the client cannot be made. Never starts a server.
    static std::unique_ptr<JackOutput> open(const std::string& clientName,
                                            const MakeStage& makeStage);
    ~JackOutput() override;

    // Activates the client and connects its ports.
    bool start() override;
    bool failed() const override;

    OutputStage& stage() { return *stage_; }
    int bufferFrames() const { return bufferFrames_.load(std::memory_order_relaxed); }
    // The physical playback ports of the server (full names), as it lists them now.
    std::vector<std::string> physicalPlaybackPorts() const;
    // The full names of the ports a port of ours is connected to.
    std::vector<std::string> connections(const char* port) const;

private:
    JackOutput() = default;
    static int process(unsigned frames, void* self);
    static int bufferSizeChanged(unsigned frames, void* self);
    static void shutDown(int code, const char* reason, void* self);

    jack_client_t* client_ = nullptr;
    std::array<jack_port_t*, 4> ports_{};  // out_1, out_2, click_1, click_2
    OutputStage* stage_ = nullptr;         // owned by source_
    std::atomic<bool> shutDown_{false};
    std::atomic<int> bufferFrames_{0};
    bool active_ = false;
};

}  // namespace vandrelo::audio
