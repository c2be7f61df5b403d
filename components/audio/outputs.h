#pragma once

#include "components/audio/output_stage.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

class RtAudio;

namespace vandrelo::audio {

class AudioSystem;

// What a stream is, for the system information and the supervisor.
struct StreamInfo {
    std::string backend;  // "JACK", "PulseAudio", "ALSA"
    std::string device;   // device or JACK client name
    int rate = 0;         // the device's rate
    int bufferFrames = 0;
    int channels = 2;        // the stream's
    int deviceChannels = 2;  // the most the device has
};

// The sign that an enabled stream is playing the mix: the time of its last callback and the
// length of its blocks. Shared, so that the silent output can watch a stream that may be given up
// and freed meanwhile.
struct Heartbeat {
    std::atomic<std::int64_t> lastNs{0};
    std::atomic<std::int64_t> periodNs{0};
};

// A device stream that something plays through: the songs' output (JACK or RtAudio) or the
// click's own stream on another device. Its source is set before start() and lives as long as
// the stream, so that a callback still under way when the stream is given up never reads freed
// memory; enable(false) makes the callbacks play silence without touching the source.
class DeviceStream {
public:
    virtual ~DeviceStream() = default;
    DeviceStream(const DeviceStream&) = delete;
    DeviceStream& operator=(const DeviceStream&) = delete;

    // Starts the callbacks; false when the back-end refuses.
    virtual bool start() = 0;
    // The back-end says the stream is gone (server shut down, device unplugged, stream stopped).
    virtual bool failed() const = 0;

    void enable(bool on) { enabled_.store(on, std::memory_order_release); }
    bool enabled() const { return enabled_.load(std::memory_order_acquire); }
    // Frames the device has asked for since the stream started (any thread).
    std::int64_t callbackFrames() const { return callbackFrames_.load(std::memory_order_acquire); }
    // Steady-clock time of the last callback (0 before the first).
    std::int64_t lastCallbackNs() const { return lastCallbackNs_.load(std::memory_order_relaxed); }
    const StreamInfo& info() const { return info_; }
    std::shared_ptr<const Heartbeat> heartbeat() const { return heartbeat_; }

    // Gives a stream found dead to a thread of its own that closes it, and returns at once:
    // closing can take long or block inside the back-end while its server is gone.
    static void abandon(std::unique_ptr<DeviceStream> stream);
    // Whether streams given up are still being closed.
    static int closing();
    // Waits up to `limit` for the streams given up so far to be closed.
    static bool waitForAbandoned(std::chrono::milliseconds limit);

protected:
    DeviceStream() = default;
    // Callback bookkeeping; returns the steady-clock time of this callback. An enabled stream's
    // callback is a heartbeat.
    std::int64_t noteCallback(std::int64_t frames);

    StreamInfo info_;
    const std::shared_ptr<Heartbeat> heartbeat_ = std::make_shared<Heartbeat>();
    std::unique_ptr<StreamSource> source_;
    std::atomic<bool> enabled_{true};
    std::atomic<std::int64_t> callbackFrames_{0};
    std::atomic<std::int64_t> lastCallbackNs_{0};
};

// Which RtAudio device to open.
struct RtDevice {
    int api = 0;       // RtAudio::Api
    std::string name;  // as RtAudio lists it; empty: the back-end's default output
};

// A stream through RtAudio (PulseAudio or ALSA). Float32, interleaved. RtAudio's exceptions
// stop here: nothing below throws.
class RtStream final : public DeviceStream {
public:
    // Opens `device` with `channels` channels at `rate` (0: the device's own), or null. When the
    // device refuses `rate` and `anyRate` is set, it is opened at its own rate instead.
    // `makeSource` is given the stream's real rate, buffer and channels and returns its source.
    template <typename MakeSource>
    static std::unique_ptr<RtStream> open(const RtDevice& device, int channels, int rate,
                                          bool anyRate, int bufferFrames,
                                          const std::string& streamName, MakeSource makeSource) {
        auto stream = openStream(device, channels, rate, anyRate, bufferFrames, streamName);
        if (stream) {
            stream->source_ = makeSource(stream->info_);
        }
        return stream;
    }
    ~RtStream() override;

    bool start() override;
    bool failed() const override;

    // The most output channels `device` has (0 when it cannot be asked).
    static int outputChannels(const RtDevice& device);

private:
    RtStream() = default;
    static std::unique_ptr<RtStream> openStream(const RtDevice& device, int channels, int rate,
                                                bool anyRate, int bufferFrames,
                                                const std::string& streamName);
    bool tryOpen(int api, unsigned deviceId, int channels, unsigned rate, int bufferFrames,
                 const std::string& streamName);
    static int callback(void* output, void* input, unsigned frames, double streamTime,
                        unsigned status, void* self);

    std::unique_ptr<RtAudio> rt_;
};

// The output used when no device plays: a thread that pulls buffers through its own stage at
// the pace a device would, so that positions advance, song ends are seen and the click ring is
// fed, in silence.
//
// Covering for a device (one just started, or one that stopped calling back), it steps aside as
// soon as the device's heartbeat is fresh, so that the device takes the mix over at its very
// next callback; and when the heartbeat stops it takes over again from the device's last block.
class NullOutput {
public:
    // `startNs`: steady-clock time from which the output takes over (0: now). `device`: the
    // stream to give way to while it plays (none: always render).
    NullOutput(AudioSystem& target, const std::atomic<ClickRoute>& route, int bufferFrames,
               std::int64_t startNs = 0, std::shared_ptr<const Heartbeat> device = nullptr);
    ~NullOutput();
    NullOutput(const NullOutput&) = delete;
    NullOutput& operator=(const NullOutput&) = delete;

private:
    void run();

    OutputStage stage_;
    const int rate_;
    const int bufferFrames_;
    const std::int64_t startNs_;
    const std::shared_ptr<const Heartbeat> device_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool quit_ = false;
    std::thread thread_;
};

}  // namespace vandrelo::audio
