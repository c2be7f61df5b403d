/*
 * Plays the click bus on a device other than the songs', through PulseAudio's simple API or an
 * ALSA PCM, at the mix rate. open() picks the sink by the device's kind, returns null when it
 * cannot be opened, and pairs it with a reader over the system's click ring. start() then runs a
 * thread of its own that, period by period, takes 256 mono samples (or silence while not enabled),
 * clamps them, doubles them into stereo and writes them. The blocking writes pace the loop to the
 * device's clock, not the mix's. A failed write ends the thread and sets failed_.
 */
#include "components/audio/click_stream.h"

#include "components/audio/audio_system.h"

#include <alsa/asoundlib.h>
#include <pthread.h>
#include <pulse/error.h>
#include <pulse/simple.h>

#include <algorithm>
#include <array>
#include <cstddef>

namespace vandrelo::audio {

namespace {

// Frames written at once, and the delay the device is asked to keep: small, since the click
// marks the beat, but enough for a thread at normal priority.
constexpr int kPeriodFrames = 256;
constexpr unsigned kLatencyMicroseconds = 30000;

}  // namespace

// Hides which library carries the stream, so run() writes one way to either.
class ClickStream::Sink {
public:
    virtual ~Sink() = default;
    // Interleaved stereo; false when the device has gone.
    virtual bool write(const float* stereo, int frames) = 0;
};

namespace {

class PulseSink final : public ClickStream::Sink {
public:
    static std::unique_ptr<PulseSink> open(const std::string& sink, int rate,
                                           const std::string& clientName) {
        pa_sample_spec sampleFormat{};
        sampleFormat.format = PA_SAMPLE_FLOAT32NE;
        sampleFormat.rate = static_cast<std::uint32_t>(rate);
        sampleFormat.channels = 2;
        pa_buffer_attr attributes{};
        attributes.maxlength = static_cast<std::uint32_t>(-1);
        // Asks the server to keep about 30 ms buffered: at 48000 Hz, float stereo, 30000 µs is
        // 1440 frames, 11520 bytes. The -1 fields leave the rest to the server's defaults.
        attributes.tlength =
            static_cast<std::uint32_t>(pa_usec_to_bytes(kLatencyMicroseconds, &sampleFormat));
        attributes.prebuf = static_cast<std::uint32_t>(-1);
        attributes.minreq = static_cast<std::uint32_t>(-1);
        attributes.fragsize = static_cast<std::uint32_t>(-1);
        int error = 0;
        pa_simple* stream =
            pa_simple_new(nullptr, clientName.c_str(), PA_STREAM_PLAYBACK, sink.c_str(), "click",
                          &sampleFormat, nullptr, &attributes, &error);
        if (stream == nullptr) {
            return nullptr;
        }
        auto result = std::make_unique<PulseSink>();
        result->stream_ = stream;
        return result;
    }
    ~PulseSink() override { pa_simple_free(stream_); }

    bool write(const float* stereo, int frames) override {
        int error = 0;
        return pa_simple_write(stream_, stereo,
                               static_cast<std::size_t>(frames) * 2 * sizeof(float), &error) >= 0;
    }

private:
    pa_simple* stream_ = nullptr;
};

class AlsaSink final : public ClickStream::Sink {
public:
    static std::unique_ptr<AlsaSink> open(const std::string& name, int rate) {
        snd_pcm_t* pcm = nullptr;
        if (snd_pcm_open(&pcm, name.c_str(), SND_PCM_STREAM_PLAYBACK, 0) < 0) {
            return nullptr;
        }
        // Float, interleaved, two channels, resampling allowed (1), 30 ms latency; on failure the
        // PCM is closed here, since no AlsaSink owns it yet.
        if (snd_pcm_set_params(pcm, SND_PCM_FORMAT_FLOAT, SND_PCM_ACCESS_RW_INTERLEAVED, 2,
                               static_cast<unsigned>(rate), 1, kLatencyMicroseconds) < 0) {
            snd_pcm_close(pcm);
            return nullptr;
        }
        auto result = std::make_unique<AlsaSink>();
        result->pcm_ = pcm;
        return result;
    }
    ~AlsaSink() override { snd_pcm_close(pcm_); }

    bool write(const float* stereo, int frames) override {
        int done = 0;
        // A write can be short or fail with an underrun or a suspend; snd_pcm_recover, asked to
        // stay silent, prepares the PCM again and the loop carries on, at most eight tries per
        // period.
        for (int attempt = 0; done < frames && attempt < 8; ++attempt) {
            const snd_pcm_sframes_t written =
                snd_pcm_writei(pcm_, stereo + static_cast<std::size_t>(done) * 2,
                               static_cast<snd_pcm_uframes_t>(frames - done));
            if (written >= 0) {
                done += static_cast<int>(written);
            } else if (snd_pcm_recover(pcm_, static_cast<int>(written), 1) < 0) {
                return false;  // unplugged, or worse than an underrun
            }
        }
        return true;
    }

private:
    snd_pcm_t* pcm_ = nullptr;
};

}  // namespace

std::unique_ptr<ClickStream> ClickStream::open(const ClickDevice& device, AudioSystem& system,
                                               const std::string& clientName) {
    // The device is opened at the mix rate as it is now, so the ring's samples go out as they are.
    const int rate = system.rate();
    std::unique_ptr<Sink> sink;
    if (device.kind == ClickDevice::Kind::PulseSink) {
        sink = PulseSink::open(device.id, rate, clientName);
    } else {
        sink = AlsaSink::open(device.id, rate);
    }
    if (!sink) {
        return nullptr;
    }
    std::unique_ptr<ClickStream> stream(new ClickStream());
    stream->device_ = device;
    stream->sink_ = std::move(sink);
    stream->reader_ = std::make_unique<ClickRingReader>(system, kPeriodFrames);
    stream->info_ = StreamInfo{device.kind == ClickDevice::Kind::PulseSink ? "PulseAudio" : "ALSA",
                               device.name, rate, kPeriodFrames, 2};
    return stream;
}

ClickStream::~ClickStream() {
    // quit_ is checked once per period, so the join waits at most for the write under way.
    quit_.store(true, std::memory_order_release);
    if (thread_.joinable()) {
        thread_.join();
    }
}

bool ClickStream::start() {
    thread_ = std::thread([this] { run(); });
    return true;
}

void ClickStream::run() {
    pthread_setname_np(pthread_self(), "sorvanta-click");
    // One period each, reused every turn of the loop.
    std::array<float, kPeriodFrames> mono{};
    std::array<float, kPeriodFrames * 2> stereo{};
    while (!quit_.load(std::memory_order_acquire)) {
        noteCallback(kPeriodFrames);
        // Silence is still written while not enabled, so the device keeps being fed and the loop
        // keeps its pace.
        if (enabled()) {
            reader_->read(mono.data(), kPeriodFrames);
        } else {
            mono.fill(0.0f);
        }
        for (std::size_t i = 0; i < mono.size(); ++i) {
            // The mix does not clamp its buses, so samples past full scale are clamped here before
            // the device gets them.
            const float sample = std::clamp(mono[i], -1.0f, 1.0f);
            stereo[i * 2] = sample;
            stereo[i * 2 + 1] = sample;
        }
        // A lost device ends the thread for good; failed_ is what is left to show it.
        if (!sink_->write(stereo.data(), kPeriodFrames)) {
            failed_.store(true, std::memory_order_release);
            return;
        }
    }
}

}  // namespace vandrelo::audio
