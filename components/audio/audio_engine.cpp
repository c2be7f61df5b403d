#include "components/audio/audio_engine.h"

#include "components/audio/audio_system.h"
#include "components/audio/outputs.h"

#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace vandrelo {

namespace {

// Rate and buffer of the silent output when no device ever opened.
constexpr int kSilentRate = 48000;

// How often the supervisor looks at the output and frees what the mix let go of.
constexpr std::chrono::milliseconds kSupervisorTick{100};
// A device that has not asked for audio for this long is gone.
constexpr std::chrono::milliseconds kStallLimit{300};
// Time a new stream is given to start its callbacks before stalls count.
constexpr std::chrono::milliseconds kStartGrace{2000};
// A device that takes frames much faster than real time is failing on every write (ALSA and
// Pulse report write errors as warnings and go on calling back at once).
constexpr double kRunawayFactor = 2.0;
constexpr std::chrono::milliseconds kRateWindow{1000};

// How long the engine's end waits for dead streams to finish closing.
constexpr std::chrono::milliseconds kClosingWait{3000};

// libpulse's own latency is two seconds without this; RtAudio 5 gives Pulse no buffer
// attributes, but libpulse honours the variable for every stream it creates.
void limitPulseLatency() {
    static std::once_flag once;
    std::call_once(once, [] { setenv("PULSE_LATENCY_MSEC", "30", 0); });
}

}  // namespace

class AudioEngine::Impl {
public:
    explicit Impl(const AudioEngine::Options& options) : options_(options) {
        limitPulseLatency();
        std::unique_ptr<audio::DeviceOutput> device;
        if (options_.openDevice) {
            device = audio::DeviceOutput::open(0, options_.bufferFrames,
                                               options_.clientName.toStdString());
        }
        const int rate = device ? static_cast<int>(device->rate()) : kSilentRate;
        system_ = std::make_unique<audio::AudioSystem>(rate, true);
        if (device) {
            device->attach(system_.get());
            if (device->start()) {
                useDevice(std::move(device));
            } else {
                device.reset();
            }
        }
        if (!device_) {
            useSilence();
        }
        lastAttempt_ = std::chrono::steady_clock::now();
        supervisor_ = std::thread([this] { supervise(); });
    }

    ~Impl() {
        {
            std::lock_guard lock(mutex_);
            quit_ = true;
        }
        wake_.notify_all();
        supervisor_.join();
        silent_.reset();
        device_.reset();
        // A stream given up during the show may still be closing; it no longer touches the mix,
        // but a clean exit waits a little for it.
        audio::DeviceOutput::waitForAbandoned(kClosingWait);
        system_.reset();
    }

    audio::AudioSystem& system() { return *system_; }

    bool hasDevice() const {
        std::lock_guard lock(infoMutex_);
        return info_.hasDevice;
    }

    AudioOutputInfo info() const {
        std::lock_guard lock(infoMutex_);
        return info_;
    }

private:
    void useDevice(std::unique_ptr<audio::DeviceOutput> device) {
        device_ = std::move(device);
        deviceStarted_ = std::chrono::steady_clock::now();
        lastFrames_ = device_->callbackFrames();
        lastProgress_ = deviceStarted_;
        windowStart_ = deviceStarted_;
        windowFrames_ = lastFrames_;
        std::lock_guard lock(infoMutex_);
        info_ = AudioOutputInfo{
            QString::fromStdString(device_->backend()), QString::fromStdString(device_->device()),
            static_cast<int>(device_->rate()), static_cast<int>(device_->bufferFrames()), true};
    }

    void useSilence(std::int64_t fromNs = 0) {
        silent_ = std::make_unique<audio::NullOutput>(
            *system_, system_->rate(), static_cast<int>(options_.bufferFrames), fromNs);
        std::lock_guard lock(infoMutex_);
        info_ = AudioOutputInfo{QStringLiteral("nessuno"), QString(), system_->rate(),
                                static_cast<int>(options_.bufferFrames), false};
    }

    void supervise() {
        std::unique_lock lock(mutex_);
        while (!quit_) {
            wake_.wait_for(lock, kSupervisorTick, [this] { return quit_; });
            if (quit_) {
                return;
            }
            lock.unlock();
            system_->collectGarbage();
            if (device_) {
                if (deviceLost()) {
                    dropDevice();
                }
            } else if (options_.openDevice &&
                       std::chrono::steady_clock::now() - lastAttempt_ >= options_.reopenInterval) {
                reopen();
            }
            lock.lock();
        }
    }

    bool deviceLost() {
        const auto now = std::chrono::steady_clock::now();
        const std::int64_t frames = device_->callbackFrames();
        // RtAudio stops or closes a stream itself on a fatal error or when the JACK server
        // shuts it out.
        if (!device_->running()) {
            return true;
        }
        if (frames != lastFrames_) {
            lastFrames_ = frames;
            lastProgress_ = now;
        } else if (now - lastProgress_ > kStallLimit && now - deviceStarted_ > kStartGrace) {
            return true;
        }
        const auto window = now - windowStart_;
        if (window >= kRateWindow) {
            const double seconds = std::chrono::duration<double>(window).count();
            const double pace = static_cast<double>(frames - windowFrames_) / seconds;
            windowStart_ = now;
            windowFrames_ = frames;
            if (pace > kRunawayFactor * device_->rate()) {
                return true;
            }
        }
        return false;
    }

    void dropDevice() {
        // Silence takes over first, from the moment the device stopped, so that the mix goes on
        // at once and keeps real time; the dead stream is closed on a thread of its own.
        device_->attach(nullptr);
        useSilence(device_->lastCallbackNs());
        audio::DeviceOutput::abandon(std::move(device_));
        lastAttempt_ = std::chrono::steady_clock::now();
    }

    void reopen() {
        lastAttempt_ = std::chrono::steady_clock::now();
        auto device =
            audio::DeviceOutput::open(static_cast<unsigned>(system_->rate()), options_.bufferFrames,
                                      options_.clientName.toStdString());
        // A device at another rate would need every track decoded again; the silent output
        // keeps going until one at the engine's rate is found.
        if (!device || static_cast<int>(device->rate()) != system_->rate() || !device->start()) {
            return;
        }
        silent_.reset();
        device->attach(system_.get());
        useDevice(std::move(device));
    }

    const AudioEngine::Options options_;
    std::unique_ptr<audio::AudioSystem> system_;
    std::unique_ptr<audio::DeviceOutput> device_;
    std::unique_ptr<audio::NullOutput> silent_;

    mutable std::mutex infoMutex_;
    AudioOutputInfo info_;

    std::chrono::steady_clock::time_point lastAttempt_;
    std::chrono::steady_clock::time_point deviceStarted_;
    std::chrono::steady_clock::time_point lastProgress_;
    std::chrono::steady_clock::time_point windowStart_;
    std::int64_t lastFrames_ = 0;
    std::int64_t windowFrames_ = 0;

    std::mutex mutex_;
    std::condition_variable wake_;
    bool quit_ = false;
    std::thread supervisor_;
};

AudioEngine::AudioEngine() : AudioEngine(Options{}) {}

AudioEngine::AudioEngine(const Options& options) : impl_(std::make_unique<Impl>(options)) {}

AudioEngine::~AudioEngine() = default;

AudioMediaPlayer& AudioEngine::mediaPlayer1() {
    return impl_->system().mediaPlayer1();
}
AudioMediaPlayer& AudioEngine::mediaPlayer2() {
    return impl_->system().mediaPlayer2();
}
AudioMasterVolume& AudioEngine::masterVolume() {
    return impl_->system().masterVolume();
}
AudioLoopSound& AudioEngine::loopSound() {
    return impl_->system().loopSound();
}
AudioClickTone& AudioEngine::clickTone() {
    return impl_->system().clickTone();
}

bool AudioEngine::hasDevice() const {
    return impl_->hasDevice();
}

AudioOutputInfo AudioEngine::outputInfo() const {
    return impl_->info();
}

QString AudioEngine::description() const {
    const AudioOutputInfo info = impl_->info();
    const QString where = info.hasDevice ? QStringLiteral("%1 (%2)").arg(info.backend, info.device)
                                         : QStringLiteral("nessuno (riproduzione silenziosa)");
    return QStringLiteral("%1, %2 Hz, buffer di %3 campioni")
        .arg(where)
        .arg(info.sampleRate)
        .arg(info.bufferFrames);
}

std::int64_t AudioEngine::renderedFrames() const {
    return impl_->system().renderedFrames();
}
void AudioEngine::armOnsetProbe() {
    impl_->system().armOnsetProbe();
}
std::int64_t AudioEngine::onsetFrames() const {
    return impl_->system().onsetFrames();
}
std::int64_t AudioEngine::onsetTimeNs() const {
    return impl_->system().onsetTimeNs();
}

// ---------------------------------------------------------------------------------------------

OfflineAudioEngine::OfflineAudioEngine(int sampleRate)
    : system_(std::make_unique<audio::AudioSystem>(sampleRate, false)) {}

OfflineAudioEngine::~OfflineAudioEngine() = default;

AudioMediaPlayer& OfflineAudioEngine::mediaPlayer1() {
    return system_->mediaPlayer1();
}
AudioMediaPlayer& OfflineAudioEngine::mediaPlayer2() {
    return system_->mediaPlayer2();
}
AudioMasterVolume& OfflineAudioEngine::masterVolume() {
    return system_->masterVolume();
}
AudioLoopSound& OfflineAudioEngine::loopSound() {
    return system_->loopSound();
}
AudioClickTone& OfflineAudioEngine::clickTone() {
    return system_->clickTone();
}
int OfflineAudioEngine::sampleRate() const {
    return system_->rate();
}
bool OfflineAudioEngine::render(float* out, int frames) {
    return system_->renderOffline(out, frames);
}
std::int64_t OfflineAudioEngine::renderedFrames() const {
    return system_->renderedFrames();
}
void OfflineAudioEngine::armOnsetProbe() {
    system_->armOnsetProbe();
}
std::int64_t OfflineAudioEngine::onsetFrames() const {
    return system_->onsetFrames();
}

}  // namespace vandrelo
