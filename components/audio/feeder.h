#pragma once

#include "components/audio/pcm_source.h"
#include "components/audio/track.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct SRC_STATE_tag;

namespace vandrelo::audio {

// Turns what a source delivers into stereo frames at the engine's rate: mono on both channels,
// non-finite samples silenced, the rate converted with libsamplerate when it differs. The
// converter keeps its state across calls, so a stream cut into blocks converts as one piece
// (which is what makes a resampled loop seamless).
class StereoConverter {
public:
    explicit StereoConverter(int outputRate);
    ~StereoConverter();
    StereoConverter(const StereoConverter&) = delete;
    StereoConverter& operator=(const StereoConverter&) = delete;

    // Appends the converted frames of `block` (read into `samples`) to `out`.
    void convert(const float* samples, const PcmBlock& block, std::vector<float>& out);
    // Appends what the rate converter still holds once the input has ended.
    void flush(std::vector<float>& out);

private:
    void process(const float* stereo, std::size_t frames, bool last, std::vector<float>& out);

    const int outputRate_;
    int inputRate_ = 0;
    SRC_STATE_tag* state_ = nullptr;
    std::vector<float> stereo_;
};

// The worker thread of one voice: opens the current track's file, decodes and converts it to the
// track's rate into the track's ring ahead of the audio thread, and keeps the ring topped up. A
// new track given to it replaces the one it was working on at its next step.
class Feeder {
public:
    explicit Feeder(std::string threadName);
    ~Feeder();
    Feeder(const Feeder&) = delete;
    Feeder& operator=(const Feeder&) = delete;

    // Null leaves the feeder idle.
    void submit(std::shared_ptr<Track> track);

private:
    void run();
    void feed(Track& track);
    // True when the feeder should leave `track`: stopped, given another, or the track cancelled.
    bool leaving(const Track& track);
    // Waits up to `timeout` for a new track or the end; returns leaving(track).
    bool pause(const Track& track, std::chrono::milliseconds timeout);
    // Writes all of `frames` into the ring, waiting for room; false when leaving first.
    bool writeAll(Track& track, const std::vector<float>& frames);

    const std::string threadName_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::shared_ptr<Track> next_;
    // Read by the feeder between blocks without the mutex, so that a submit from the UI thread
    // never waits for a feeder that was preempted while holding it.
    std::atomic<bool> submitted_{false};
    std::atomic<bool> quit_{false};
    std::thread thread_;
};

}  // namespace vandrelo::audio
