#pragma once

#include "components/click_tone.h"
#include "components/loop_sound.h"
#include "components/media_player.h"

#include <QString>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>

namespace vandrelo {

namespace audio {
class ClickVoice;
class Feeder;
class MixRate;
class StreamVoice;
class Track;
}  // namespace audio

// The control side of the engine's voices: what the player program calls, on any thread. Every
// call returns at once (but the click, see below); files are opened and decoded on the voice's
// own worker thread, and the audio thread is reached through atomics only.

// One MP3 player of the engine.
class AudioMediaPlayer final : public MediaPlayer {
public:
    AudioMediaPlayer(audio::StreamVoice& voice, audio::Feeder& feeder, audio::MixRate& rate,
                     bool realTime);
    ~AudioMediaPlayer() override;

    void play() override;
    void stop() override;
    void setFileName(const QString& path) override;
    QString fileName() const override;
    void setStartPosition(double seconds) override;
    double position() const override;
    std::int32_t volume() const override;
    void setVolume(std::int32_t hundredthsOfDecibel) override;
    void setOptionA(bool) override {}
    void setOptionB(bool) override {}
    void setOptionC(bool) override {}
    void setNumericOption(int) override {}

    // True once the loaded file has enough decoded frames for play() to sound at the next audio
    // block, or has turned out to hold nothing playable; also true with nothing loaded.
    bool isReady() const;
    bool waitUntilReady(std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;

private:
    // Replaces the track with one of `fileName_` from `startSeconds` (none when unloaded).
    void startTrack(double startSeconds);
    double positionLocked() const;

    audio::StreamVoice& voice_;
    audio::Feeder& feeder_;
    audio::MixRate& rate_;
    const bool realTime_;
    mutable std::mutex mutex_;
    QString fileName_;
    std::shared_ptr<audio::Track> track_;
    std::uint32_t generation_ = 0;
    bool playing_ = false;
    std::optional<double> heldPosition_;  // where stop() left the position
    std::int32_t volume_ = 0;
};

// The looping WAV voice of the engine.
class AudioLoopSound final : public LoopSound {
public:
    AudioLoopSound(audio::StreamVoice& voice, audio::Feeder& feeder, audio::MixRate& rate);
    ~AudioLoopSound() override;

    void start(const QString& path) override;
    void stop() override;

    bool isPlaying() const;
    // True once the loop has frames to sound, or has turned out to be unplayable.
    bool waitUntilReady(std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;

private:
    audio::StreamVoice& voice_;
    audio::Feeder& feeder_;
    audio::MixRate& rate_;
    mutable std::mutex mutex_;
    std::shared_ptr<audio::Track> track_;
    std::uint32_t generation_ = 0;
};

// The level of both players and the loop.
class AudioMasterVolume final : public MasterVolume {
public:
    explicit AudioMasterVolume(std::atomic<float>& gain) : gain_(gain) {}
    void setLevel(int level) override;
    int level() const { return level_.load(std::memory_order_relaxed); }

private:
    std::atomic<float>& gain_;
    std::atomic<int> level_{65535};
};

// The metronome click. With a real-time output, click() returns once the tone has been rendered
// to its end (bounded by its length plus a margin of real time, so a stalled output cannot hold
// the caller), wherever the click goes and also when it goes nowhere; with the offline engine,
// which has no time of its own, it returns at once.
class AudioClickTone final : public ClickTone {
public:
    AudioClickTone(audio::ClickVoice& voice, audio::MixRate& rate, bool realTime);
    void click(int frequencyHz, int milliseconds) override;

private:
    audio::ClickVoice& voice_;
    audio::MixRate& rate_;
    const bool realTime_;
    std::mutex mutex_;
};

}  // namespace vandrelo
