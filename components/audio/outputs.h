#pragma once

#include "components/audio/mix_constants.h"

#include <array>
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

// A sound output stream through RtAudio: JACK when a JACK server runs, otherwise PulseAudio
// (PipeWire's Pulse service), otherwise ALSA's default device. Float32, interleaved, stereo (or
// mono on a one-channel device). RtAudio's exceptions stop here: nothing below throws.
class DeviceOutput {
public:
    // Opens the first back-end that works, at `rate` (0: the device's own rate); null when none
    // does. Takes as long as the back-ends take to answer: a worker thread's or start-up's job.
    static std::unique_ptr<DeviceOutput> open(unsigned rate, unsigned bufferFrames,
                                              const std::string& clientName);
    ~DeviceOutput();
    DeviceOutput(const DeviceOutput&) = delete;
    DeviceOutput& operator=(const DeviceOutput&) = delete;

    // Starts the callbacks, which play silence until a target is attached.
    bool start();
    // Where the callbacks take their frames; null for silence. Detaching does not wait for a
    // callback under way: the target's own guard keeps two outputs from rendering at once.
    void attach(AudioSystem* target) { target_.store(target, std::memory_order_release); }

    // Closes a stream found dead (server gone, device unplugged) on a thread of its own and
    // returns at once; the stream is silent from now on.
    static void abandon(std::unique_ptr<DeviceOutput> device);
    // Waits up to `limit` for the streams given up so far to be closed.
    static bool waitForAbandoned(std::chrono::milliseconds limit);
    // Steady-clock time of the last callback (0 before the first).
    std::int64_t lastCallbackNs() const { return lastCallbackNs_.load(std::memory_order_relaxed); }

    // Frames the device has asked for since the stream started (any thread).
    std::int64_t callbackFrames() const { return callbackFrames_.load(std::memory_order_acquire); }
    // Whether RtAudio still has the stream running (the supervising thread only).
    bool running() const;

    const std::string& backend() const { return backend_; }
    const std::string& device() const { return device_; }
    unsigned rate() const { return rate_; }
    unsigned bufferFrames() const { return bufferFrames_; }
    bool isJack() const { return jack_; }

private:
    DeviceOutput() = default;
    static std::unique_ptr<DeviceOutput> tryOpen(int api, unsigned rate, unsigned bufferFrames,
                                                 const std::string& clientName);
    static int callback(void* output, void* input, unsigned frames, double streamTime,
                        unsigned status, void* self);
    void close(bool lost);

    std::unique_ptr<RtAudio> rt_;
    std::atomic<AudioSystem*> target_{nullptr};
    std::atomic<std::int64_t> callbackFrames_{0};
    std::atomic<std::int64_t> lastCallbackNs_{0};
    std::string backend_;
    std::string device_;
    unsigned rate_ = 0;
    unsigned bufferFrames_ = 0;
    unsigned channels_ = 2;
    bool jack_ = false;
    std::array<float, kMaxBlock * 2> mono_{};
};

// The output used when no device can be opened: a thread that pulls buffers from the mix at
// the pace a device would, so that positions advance and song ends are seen in silence.
class NullOutput {
public:
    // `startNs`: steady-clock time from which the output takes over (0: now).
    NullOutput(AudioSystem& target, int rate, int bufferFrames, std::int64_t startNs = 0);
    ~NullOutput();
    NullOutput(const NullOutput&) = delete;
    NullOutput& operator=(const NullOutput&) = delete;

private:
    void run();

    AudioSystem& target_;
    const int rate_;
    const int bufferFrames_;
    const std::int64_t startNs_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool quit_ = false;
    std::thread thread_;
};

}  // namespace vandrelo::audio
