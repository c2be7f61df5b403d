#pragma once

#include "components/audio/audio_controls.h"
#include "components/audio/click_ring.h"
#include "components/audio/underruns.h"
#include "components/audio_output.h"

#include <QString>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>

namespace vandrelo {

namespace audio {
class AudioSystem;
class OutputStage;
class OutputSupervisor;
}  // namespace audio

// What the system information window shows about the sound output.
struct AudioOutputInfo {
    QString backend;     // "JACK", "PulseAudio", "ALSA", or "nessuno" without a device
    QString device;      // the device (or JACK client name); empty without a device
    int sampleRate = 0;  // the device's (the mix rate without a device)
    int bufferFrames = 0;
    bool hasDevice = false;
    int mixRate = 0;
    bool converting = false;  // the output converts from the mix rate to the device's
};

// The player's sound: two MP3 players, the loop voice, the master level and the click, mixed
// into two buses (the songs, and the click apart from the master level) that go out through the
// first output that works: JACK (the songs on ports out_1 and out_2, the click on click_1 and
// click_2 of one client), else PulseAudio, else ALSA's default device, where the click goes
// with the songs, on a pair of channels of its own, to another device or nowhere, as chosen.
//
// Construction returns at once: the engine starts on a silent output that keeps real time, and
// looks for a device in the background (probing() says so meanwhile). No missing or failing
// device makes it throw. Without any device the songs run their course in silence, positions
// advancing and song ends being seen; hasDevice() then says false. A device lost during the
// show never stops the program: the engine carries on silently with whatever plays, where it
// is, counts the loss, and reopens a device every few seconds at whatever rate it has, the
// mix keeping its own rate and the output converting.
class AudioEngine final : public AudioOutput {
public:
    struct Options {
        unsigned bufferFrames = 256;
        QString clientName = QStringLiteral("Sorvanta");
        // False runs on the silent output from the start and never looks for a device.
        bool openDevice = true;
        std::chrono::milliseconds reopenInterval{2000};
    };

    AudioEngine();
    explicit AudioEngine(const Options& options);
    ~AudioEngine() override;
    AudioEngine(const AudioEngine&) = delete;
    AudioEngine& operator=(const AudioEngine&) = delete;

    AudioMediaPlayer& mediaPlayer1();
    AudioMediaPlayer& mediaPlayer2();
    AudioMasterVolume& masterVolume();
    AudioLoopSound& loopSound();
    AudioClickTone& clickTone();

    // AudioOutput; every one returns at once.
    bool probing() const override;
    bool hasDevice() const override;
    int lostCount() const override;
    QStringList describe() const override;
    QStringList clickOutputs() const override;
    // A choice not available now is remembered and takes effect when it becomes available
    // (a device plugged in later); meanwhile the default is in force and clickOutput() says so.
    void setClickOutput(const QString& choice) override;
    QString clickOutput() const override;
    void setClickLevel(int percent) override;
    int clickLevel() const override;

    // Waits up to `limit` for the first look for a device to end; true when it has.
    bool waitUntilProbed(std::chrono::milliseconds limit) const;
    AudioOutputInfo outputInfo() const;
    // One line, e.g. "JACK (Sorvanta), 48000 Hz, buffer di 256 campioni".
    QString description() const;

    // Measurement hooks for the benchmark: frames rendered so far, and the start-latency probe
    // (frames from arm to the first non-silent frame of the songs; -1 until then).
    std::int64_t renderedFrames() const;
    void armOnsetProbe();
    std::int64_t onsetFrames() const;
    std::int64_t onsetTimeNs() const;
    // Frames of the songs that went out as silence while they should have sounded.
    audio::Underruns underruns() const;

private:
    std::unique_ptr<audio::AudioSystem> system_;
    std::unique_ptr<audio::OutputSupervisor> supervisor_;
};

// The same voices and mix with no device and no clock: the caller pulls the output buffer by
// buffer. Decoding still runs on the worker threads, but render() waits for it, so what comes
// out depends on the calls made and never on thread timing. Positions move by the frames
// rendered only, and click() does not block.
class OfflineAudioEngine {
public:
    // `outputRate`: the rate of what render() gives (0: the mix rate); another rate goes
    // through the same conversion as a device at that rate.
    explicit OfflineAudioEngine(int sampleRate = 48000, int outputRate = 0);
    ~OfflineAudioEngine();
    OfflineAudioEngine(const OfflineAudioEngine&) = delete;
    OfflineAudioEngine& operator=(const OfflineAudioEngine&) = delete;

    AudioMediaPlayer& mediaPlayer1();
    AudioMediaPlayer& mediaPlayer2();
    AudioMasterVolume& masterVolume();
    AudioLoopSound& loopSound();
    AudioClickTone& clickTone();

    // Where the click goes (by default with the songs), and its level.
    void setClickRoute(audio::ClickRoute route);
    void setClickLevel(int percent);
    int clickLevel() const;

    int sampleRate() const;
    int outputRate() const;
    // The next `frames` frames of the songs' output, interleaved stereo (2 × frames floats),
    // with the click in it when it goes with the songs. False when a decoder kept it waiting for
    // seconds, which leaves a gap in the output.
    bool render(float* out, int frames);
    // The same, and the click's own output (2 × frames floats), which carries the click when it
    // goes on channels of its own, as on JACK's click ports.
    bool render(float* out, int frames, float* clickOut);
    std::int64_t renderedFrames() const;
    void armOnsetProbe();
    std::int64_t onsetFrames() const;

private:
    std::unique_ptr<audio::AudioSystem> system_;
    std::atomic<audio::ClickRoute> route_{audio::ClickRoute::IntoSongs};
    std::unique_ptr<audio::OutputStage> stage_;
};

}  // namespace vandrelo
