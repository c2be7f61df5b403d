#include "components/audio/outputs.h"

#include "components/audio/audio_system.h"
#include "components/audio/track.h"

#include <RtAudio.h>
#include <jack/jack.h>
#include <pthread.h>

#include <algorithm>
#include <chrono>

namespace vandrelo::audio {

namespace {

// With an error callback set, RtAudio reports failures on its callback thread to it instead of
// throwing there (which would end the program). The stream state tells the supervisor what
// happened, so there is nothing to do here.
void onStreamError(RtAudioError::Type, const std::string&) {}

void silentJackMessage(const char*) {}

// libjack prints a line for every failed connection attempt; with retries every few seconds
// while no server runs that would fill the log of a whole show.
void quietJack() {
    static std::once_flag once;
    std::call_once(once, [] {
        jack_set_error_function(silentJackMessage);
        jack_set_info_function(silentJackMessage);
    });
}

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

// Device rate to use when a back-end does not say: what PipeWire and most cards run at.
constexpr unsigned kFallbackRate = 48000;

}  // namespace

std::unique_ptr<DeviceOutput> DeviceOutput::open(unsigned rate, unsigned bufferFrames,
                                                 const std::string& clientName) {
    quietJack();
    for (const RtAudio::Api api : {RtAudio::UNIX_JACK, RtAudio::LINUX_PULSE, RtAudio::LINUX_ALSA}) {
        if (auto output = tryOpen(api, rate, bufferFrames, clientName)) {
            return output;
        }
    }
    return nullptr;
}

std::unique_ptr<DeviceOutput> DeviceOutput::tryOpen(int apiNumber, unsigned rate,
                                                    unsigned bufferFrames,
                                                    const std::string& clientName) {
    const auto api = static_cast<RtAudio::Api>(apiNumber);
    std::unique_ptr<DeviceOutput> output(new DeviceOutput());
    try {
        output->rt_ = std::make_unique<RtAudio>(api);
        RtAudio& rt = *output->rt_;
        rt.showWarnings(false);
        if (rt.getCurrentApi() != api) {
            return nullptr;
        }
        const unsigned count = rt.getDeviceCount();
        if (count == 0) {
            return nullptr;
        }
        unsigned device = rt.getDefaultOutputDevice();
        if (device >= count) {
            device = 0;
        }
        const RtAudio::DeviceInfo info = rt.getDeviceInfo(device);
        if (!info.probed || info.outputChannels < 1) {
            return nullptr;
        }
        const unsigned deviceRate =
            info.preferredSampleRate > 0 ? info.preferredSampleRate : kFallbackRate;
        if (api == RtAudio::UNIX_JACK && rate != 0 && rate != deviceRate) {
            return nullptr;  // the server runs at its own rate only
        }
        output->channels_ = std::min(info.outputChannels, 2u);
        RtAudio::StreamParameters parameters;
        parameters.deviceId = device;
        parameters.nChannels = output->channels_;
        parameters.firstChannel = 0;
        RtAudio::StreamOptions options;
        options.streamName = clientName;
        if (api == RtAudio::LINUX_ALSA) {
            options.flags |= RTAUDIO_ALSA_USE_DEFAULT;
            options.numberOfBuffers = 4;
        }
        if (api != RtAudio::UNIX_JACK) {
            // JACK runs its own real-time thread; the others need asking (refused quietly
            // without the rights, and then the thread runs at normal priority).
            options.flags |= RTAUDIO_SCHEDULE_REALTIME;
            options.priority = 70;
        }
        unsigned frames = bufferFrames;
        rt.openStream(&parameters, nullptr, RTAUDIO_FLOAT32, rate != 0 ? rate : deviceRate, &frames,
                      &DeviceOutput::callback, output.get(), &options, &onStreamError);
        if (!rt.isStreamOpen()) {
            return nullptr;
        }
        output->rate_ = rt.getStreamSampleRate();
        output->bufferFrames_ = frames;
        output->backend_ = backendName(api);
        output->device_ = info.name;
        output->jack_ = api == RtAudio::UNIX_JACK;
        return output;
    } catch (...) {
        // RtAudioError, or bad_alloc inside RtAudio: this back-end is not usable now.
        return nullptr;
    }
}

DeviceOutput::~DeviceOutput() {
    close(false);
}

namespace {

// Dead streams still being closed, process-wide.
std::mutex g_closingMutex;
std::condition_variable g_closingDone;
int g_closing = 0;

}  // namespace

void DeviceOutput::abandon(std::unique_ptr<DeviceOutput> device) {
    if (!device) {
        return;
    }
    device->attach(nullptr);
    {
        std::lock_guard lock(g_closingMutex);
        ++g_closing;
    }
    // Closing a dead stream can take long or, with a JACK server gone, block inside libjack: it
    // happens on a thread of its own that nobody waits for beyond a bound.
    std::thread([device = std::move(device)]() mutable {
        pthread_setname_np(pthread_self(), "sorvanta-close");
        device->close(true);
        device.reset();
        {
            std::lock_guard lock(g_closingMutex);
            --g_closing;
        }
        g_closingDone.notify_all();
    }).detach();
}

bool DeviceOutput::waitForAbandoned(std::chrono::milliseconds limit) {
    std::unique_lock lock(g_closingMutex);
    return g_closingDone.wait_for(lock, limit, [] { return g_closing == 0; });
}

void DeviceOutput::close(bool lost) {
    if (!rt_) {
        return;
    }
    target_.store(nullptr, std::memory_order_release);
    try {
        if (jack_ && lost) {
            // When the server shuts a client out, RtAudio closes the stream from a thread of its
            // own; a second close beside it deadlocks inside libjack, and deleting the object
            // under it would be fatal. Only a stream nobody else is closing (a frozen server)
            // is closed here, after a long wait.
            for (int i = 0; i < 1000 && rt_->isStreamOpen(); ++i) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        }
        if (rt_->isStreamOpen()) {
            rt_->closeStream();
        }
    } catch (...) {
        // Closing a stream whose server has gone may fail; there is nothing left to release.
    }
    try {
        rt_.reset();
    } catch (...) {
    }
}

bool DeviceOutput::start() {
    try {
        rt_->startStream();
        return rt_->isStreamRunning();
    } catch (...) {
        return false;
    }
}

bool DeviceOutput::running() const {
    try {
        return rt_ && rt_->isStreamOpen() && rt_->isStreamRunning();
    } catch (...) {
        return false;
    }
}

int DeviceOutput::callback(void* output, void*, unsigned frames, double, unsigned, void* self) {
    auto& device = *static_cast<DeviceOutput*>(self);
    auto* out = static_cast<float*>(output);
    const std::int64_t timeNs = steadyNowNs();
    device.lastCallbackNs_.store(timeNs, std::memory_order_relaxed);
    AudioSystem* target = device.target_.load(std::memory_order_acquire);
    if (target == nullptr) {
        std::fill_n(out, static_cast<std::size_t>(frames) * device.channels_, 0.0f);
    } else if (device.channels_ == 2) {
        target->render(out, static_cast<int>(frames), timeNs);
    } else {
        // A one-channel device gets both sides of the mix.
        for (unsigned done = 0; done < frames;) {
            const unsigned count = std::min<unsigned>(frames - done, kMaxBlock);
            target->render(device.mono_.data(), static_cast<int>(count),
                           timeNs + static_cast<std::int64_t>(done) * 1000000000 / device.rate_);
            for (unsigned i = 0; i < count; ++i) {
                out[done + i] = 0.5f * (device.mono_[i * 2] + device.mono_[i * 2 + 1]);
            }
            done += count;
        }
    }
    device.callbackFrames_.fetch_add(frames, std::memory_order_release);
    return 0;
}

// ---------------------------------------------------------------------------------------------

NullOutput::NullOutput(AudioSystem& target, int rate, int bufferFrames, std::int64_t startNs)
    : target_(target),
      rate_(rate),
      bufferFrames_(std::clamp(bufferFrames, 16, kMaxBlock * 16)),
      startNs_(startNs) {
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
    std::unique_lock lock(mutex_);
    while (!quit_) {
        lock.unlock();
        // Each block stands for its place on the steady timeline, not for the moment it is
        // computed, which is what positions are extrapolated from.
        target_.render(
            buffer.data(), bufferFrames_,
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
