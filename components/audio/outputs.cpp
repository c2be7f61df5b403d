#include "components/audio/outputs.h"

#include "components/audio/audio_system.h"
#include "components/audio/track.h"

#include <RtAudio.h>
#include <pthread.h>

#include <algorithm>
#include <chrono>
#include <vector>

namespace vandrelo::audio {

namespace {

// With an error callback set, RtAudio reports failures on its callback thread to it instead of
// throwing there (which would end the program) or printing them. The stream state tells the
// supervisor what happened, so there is nothing to do here.
void onStreamError(RtAudioError::Type, const std::string&) {}

const char* backendName(RtAudio::Api api) {
    switch (api) {
        case RtAudio::UNIX_JACK:
            return "JACK";
        case RtAudio::LINUX_PULSE:
            return "PulseAudio";
        case RtAudio::LINUX_ALSA:
            return "ALSA";
        default:
            return "?";
    }
}

// The most a silent output renders at once to catch up with real time.
constexpr std::chrono::seconds kMaxCatchUp{1};
// Scheduling slack allowed to a device's callbacks before the silent output takes over again.
constexpr std::int64_t kGiveWayMarginNs = 20'000'000;

// Device rate to use when a back-end does not say: what PipeWire and most cards run at.
constexpr unsigned kFallbackRate = 48000;

// Dead streams still being closed, process-wide. A closing thread is detached and may still be
// at its last step when the program ends, so this state is never destroyed: it outlives them all.
struct ClosingStreams {
    std::mutex mutex;
    std::condition_variable done;
    int count = 0;
};

ClosingStreams& closingStreams() {
    static ClosingStreams* const streams = new ClosingStreams;
    return *streams;
}

}  // namespace

std::int64_t DeviceStream::noteCallback(std::int64_t frames) {
    const std::int64_t timeNs = steadyNowNs();
    lastCallbackNs_.store(timeNs, std::memory_order_relaxed);
    callbackFrames_.fetch_add(frames, std::memory_order_release);
    if (enabled() && info_.rate > 0) {
        heartbeat_->periodNs.store(frames * 1000000000 / info_.rate, std::memory_order_relaxed);
        heartbeat_->lastNs.store(timeNs, std::memory_order_release);
    }
    return timeNs;
}

void DeviceStream::abandon(std::unique_ptr<DeviceStream> stream) {
    if (!stream) {
        return;
    }
    stream->enable(false);
    ClosingStreams& closing = closingStreams();
    {
        std::lock_guard lock(closing.mutex);
        ++closing.count;
    }
    std::thread([stream = std::move(stream), &closing]() mutable {
        pthread_setname_np(pthread_self(), "sorvanta-close");
        stream.reset();
        std::lock_guard lock(closing.mutex);
        --closing.count;
        closing.done.notify_all();
    }).detach();
}

int DeviceStream::closing() {
    ClosingStreams& closing = closingStreams();
    std::lock_guard lock(closing.mutex);
    return closing.count;
}

bool DeviceStream::waitForAbandoned(std::chrono::milliseconds limit) {
    ClosingStreams& closing = closingStreams();
    std::unique_lock lock(closing.mutex);
    return closing.done.wait_for(lock, limit, [&closing] { return closing.count == 0; });
}

// ---------------------------------------------------------------------------------------------

std::unique_ptr<RtStream> RtStream::openStream(const RtDevice& device, int channels, int rate,
                                               bool anyRate, int bufferFrames,
                                               const std::string& streamName) {
    std::unique_ptr<RtStream> stream(new RtStream());
    try {
        const auto api = static_cast<RtAudio::Api>(device.api);
        stream->rt_ = std::make_unique<RtAudio>(api);
        RtAudio& rt = *stream->rt_;
        rt.showWarnings(false);
        if (rt.getCurrentApi() != api) {
            return nullptr;
        }
        const unsigned count = rt.getDeviceCount();
        if (count == 0) {
            return nullptr;
        }
        unsigned id = count;
        if (device.name.empty()) {
            id = rt.getDefaultOutputDevice();
            if (id >= count) {
                id = 0;
            }
        } else {
            for (unsigned i = 0; i < count && id == count; ++i) {
                if (rt.getDeviceInfo(i).name == device.name) {
                    id = i;
                }
            }
            if (id == count) {
                return nullptr;
            }
        }
        if (rate > 0 && stream->tryOpen(device.api, id, channels, static_cast<unsigned>(rate),
                                        bufferFrames, streamName)) {
            return stream;
        }
        if (rate <= 0 || anyRate) {
            const RtAudio::DeviceInfo info = rt.getDeviceInfo(id);
            const unsigned own =
                info.preferredSampleRate > 0 ? info.preferredSampleRate : kFallbackRate;
            if (own != static_cast<unsigned>(rate) &&
                stream->tryOpen(device.api, id, channels, own, bufferFrames, streamName)) {
                return stream;
            }
        }
        return nullptr;
    } catch (...) {
        // RtAudioError, or bad_alloc inside RtAudio: this back-end is not usable now.
        return nullptr;
    }
}

bool RtStream::tryOpen(int apiNumber, unsigned deviceId, int channels, unsigned rate,
                       int bufferFrames, const std::string& streamName) {
    const auto api = static_cast<RtAudio::Api>(apiNumber);
    try {
        RtAudio& rt = *rt_;
        const RtAudio::DeviceInfo info = rt.getDeviceInfo(deviceId);
        if (!info.probed || info.outputChannels < 1) {
            return false;
        }
        const auto wanted = static_cast<unsigned>(std::max(1, channels));
        RtAudio::StreamParameters parameters;
        parameters.deviceId = deviceId;
        parameters.nChannels = std::min(info.outputChannels, wanted);
        parameters.firstChannel = 0;
        RtAudio::StreamOptions options;
        options.streamName = streamName;
        if (api == RtAudio::LINUX_ALSA) {
            if (deviceId == rt.getDefaultOutputDevice()) {
                options.flags |= RTAUDIO_ALSA_USE_DEFAULT;
            }
            options.numberOfBuffers = 4;
        }
        // The back-ends' threads need asking for real-time priority (refused quietly without the
        // rights, and then the thread runs at normal priority).
        options.flags |= RTAUDIO_SCHEDULE_REALTIME;
        options.priority = 70;
        auto frames = static_cast<unsigned>(bufferFrames);
        rt.openStream(&parameters, nullptr, RTAUDIO_FLOAT32, rate, &frames, &RtStream::callback,
                      this, &options, &onStreamError);
        if (!rt.isStreamOpen()) {
            return false;
        }
        info_.backend = backendName(api);
        info_.device = info.name;
        info_.rate = static_cast<int>(rt.getStreamSampleRate());
        info_.bufferFrames = static_cast<int>(frames);
        info_.channels = static_cast<int>(parameters.nChannels);
        info_.deviceChannels = static_cast<int>(info.outputChannels);
        return true;
    } catch (...) {
        return false;
    }
}

int RtStream::outputChannels(const RtDevice& device) {
    try {
        RtAudio rt(static_cast<RtAudio::Api>(device.api));
        rt.showWarnings(false);
        const unsigned count = rt.getDeviceCount();
        for (unsigned i = 0; i < count; ++i) {
            const bool match = device.name.empty() ? i == rt.getDefaultOutputDevice()
                                                   : rt.getDeviceInfo(i).name == device.name;
            if (match) {
                return static_cast<int>(rt.getDeviceInfo(i).outputChannels);
            }
        }
    } catch (...) {
    }
    return 0;
}

RtStream::~RtStream() {
    enable(false);
    try {
        if (rt_ && rt_->isStreamOpen()) {
            rt_->closeStream();
        }
    } catch (...) {
        // Closing a stream whose device has gone may fail; there is nothing left to release.
    }
    try {
        rt_.reset();
    } catch (...) {
    }
}

bool RtStream::start() {
    try {
        rt_->startStream();
        return rt_->isStreamRunning();
    } catch (...) {
        return false;
    }
}

bool RtStream::failed() const {
    try {
        return !rt_ || !rt_->isStreamOpen() || !rt_->isStreamRunning();
    } catch (...) {
        return true;
    }
}

int RtStream::callback(void* output, void*, unsigned frames, double, unsigned, void* self) {
    auto& stream = *static_cast<RtStream*>(self);
    auto* out = static_cast<float*>(output);
    const std::int64_t timeNs = stream.noteCallback(frames);
    if (!stream.enabled() || !stream.source_) {
        std::fill_n(out, static_cast<std::size_t>(frames) * stream.info_.channels, 0.0f);
    } else {
        stream.source_->pull(out, static_cast<int>(frames), stream.info_.channels, timeNs);
    }
    return 0;
}

// ---------------------------------------------------------------------------------------------

NullOutput::NullOutput(AudioSystem& target, const std::atomic<ClickRoute>& route, int bufferFrames,
                       std::int64_t startNs, std::shared_ptr<const Heartbeat> device)
    : stage_(target, route, target.rate(), StageChannels{}),
      rate_(target.rate()),
      bufferFrames_(std::clamp(bufferFrames, 16, kMaxBlock * 16)),
      startNs_(startNs),
      device_(std::move(device)) {
    thread_ = std::thread([this] { run(); });
}

NullOutput::~NullOutput() {
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void NullOutput::run() {
    pthread_setname_np(pthread_self(), "sorvanta-null");
    using Clock = std::chrono::steady_clock;
    const auto period =
        std::chrono::nanoseconds(static_cast<std::int64_t>(bufferFrames_) * 1000000000 / rate_);
    std::vector<float> buffer(static_cast<std::size_t>(bufferFrames_) * 2);
    // Taking over from a device that stopped, the blocks it missed are rendered at once, so
    // that what plays stays where real time has got to.
    auto next = Clock::now();
    if (startNs_ != 0) {
        next = std::min(next, Clock::time_point(std::chrono::nanoseconds(startNs_)));
    }
    bool gaveWay = false;
    std::unique_lock lock(mutex_);
    while (!quit_) {
        if (device_) {
            // The device plays while its heartbeat is younger than two of its blocks and a
            // little scheduling.
            const std::int64_t beat = device_->lastNs.load(std::memory_order_acquire);
            const std::int64_t block = device_->periodNs.load(std::memory_order_relaxed);
            if (beat != 0 && steadyNowNs() - beat < 2 * block + kGiveWayMarginNs) {
                gaveWay = true;
                wake_.wait_for(lock, std::chrono::nanoseconds(std::max(block, kGiveWayMarginNs)),
                               [this] { return quit_; });
                continue;
            }
            if (gaveWay) {
                // Taking over again: from where the device's last block ended.
                gaveWay = false;
                next = Clock::time_point(std::chrono::nanoseconds(beat + block));
            }
        }
        lock.unlock();
        // Each block stands for its place on the steady timeline, not for the moment it is
        // computed, which is what positions are extrapolated from.
        stage_.pull(
            buffer.data(), bufferFrames_, 2,
            std::chrono::duration_cast<std::chrono::nanoseconds>(next.time_since_epoch()).count());
        lock.lock();
        next += period;
        const auto now = Clock::now();
        if (now > next + kMaxCatchUp) {
            // Far behind (the machine was suspended or starved): carry on from now instead of
            // rushing through all the missed time, as a device would after an underrun.
            next = now;
        }
        wake_.wait_until(lock, next, [this] { return quit_; });
    }
}

}  // namespace vandrelo::audio
