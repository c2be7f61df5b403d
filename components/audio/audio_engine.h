#pragma once

#include "components/audio/audio_controls.h"
#include "components/audio_output.h"

#include <QString>

#include <chrono>
#include <cstdint>
#include <memory>

namespace vandrelo {

namespace audio {
class AudioSystem;
}

// What the system information window shows about the sound output.
struct AudioOutputInfo {
    QString backend;  // "JACK", "PulseAudio", "ALSA", or "nessuno" without a device
    QString device;   // the device (or JACK client) name; empty without a device
    int sampleRate = 0;
    int bufferFrames = 0;
    bool hasDevice = false;
};

// The player's sound: two MP3 players, the loop voice, the master level and the click, mixed
// into one output stream.
//
// Construction opens the first output that works (JACK, then PulseAudio, then ALSA's default
// device) at the device's own rate; no missing or failing device makes it throw, and it takes
// only as long as opening a stream.
// Without any device the engine plays on a silent output that keeps real time, so that positions
// advance and song ends are seen; hasDevice() then says false (the program tells the performer
// once). A device lost during the show (interface unplugged, server gone) never stops the
// program: the engine carries on silently with whatever plays, where it is, and tries to reopen
// a device every few seconds.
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

    // AudioOutput
    bool probing() const override { return false; }
    // A real device plays the sound (false: the silent output).
    bool hasDevice() const override;
    int lostCount() const override { return 0; }
    QStringList describe() const override {
        return {QStringLiteral("Uscita audio: ") + description()};
    }
    QStringList clickOutputs() const override { return {QStringLiteral("Uscita dei brani")}; }
    void setClickOutput(const QString&) override {}
    QString clickOutput() const override { return clickOutputs().front(); }
    void setClickLevel(int) override {}
    int clickLevel() const override { return 100; }

    AudioOutputInfo outputInfo() const;
    // One line for the system information window, e.g.
    // "JACK (system), 48000 Hz, buffer di 256 campioni".
    QString description() const;

    // Measurement hooks for the benchmark: frames rendered so far, and the start-latency probe
    // (frames from arm to the first non-silent output frame; -1 until then).
    std::int64_t renderedFrames() const;
    void armOnsetProbe();
    std::int64_t onsetFrames() const;
    std::int64_t onsetTimeNs() const;

private:
    class Impl;
    std::unique_ptr<Impl> impl_;
};

// The same voices and mix with no device and no clock: the caller pulls the output buffer by
// buffer. Decoding still runs on the worker threads, but render() waits for it, so what comes
// out depends on the calls made and never on thread timing. Positions move by the frames
// rendered only, and click() does not block.
class OfflineAudioEngine {
public:
    explicit OfflineAudioEngine(int sampleRate = 48000);
    ~OfflineAudioEngine();
    OfflineAudioEngine(const OfflineAudioEngine&) = delete;
    OfflineAudioEngine& operator=(const OfflineAudioEngine&) = delete;

    AudioMediaPlayer& mediaPlayer1();
    AudioMediaPlayer& mediaPlayer2();
    AudioMasterVolume& masterVolume();
    AudioLoopSound& loopSound();
    AudioClickTone& clickTone();

    int sampleRate() const;
    // The next `frames` frames of the mix, interleaved stereo (2 × frames floats). False when a
    // decoder kept it waiting for seconds, which leaves a gap in the output.
    bool render(float* out, int frames);
    std::int64_t renderedFrames() const;
    void armOnsetProbe();
    std::int64_t onsetFrames() const;

private:
    std::unique_ptr<audio::AudioSystem> system_;
};

}  // namespace vandrelo
