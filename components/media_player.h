#pragma once

#include <QString>

#include <cstdint>

namespace vandrelo {

// One MP3 player. Volumes are in hundredths of a decibel: 0 is full level, more negative quieter.
class MediaPlayer {
public:
    virtual ~MediaPlayer() = default;

    // Starts the loaded file from the current position and returns at once.
    virtual void play() = 0;
    // Halts at once; the file stays loaded.
    virtual void stop() = 0;
    // Loads the named file in place of the previous one (" " unloads).
    virtual void setFileName(const QString& path) = 0;
    virtual QString fileName() const = 0;
    // 0.0 makes the next Play start from the beginning.
    virtual void setStartPosition(double seconds) = 0;
    // Seconds played; advances while playing, still once stopped or at the end of the file.
    virtual double position() const = 0;
    virtual std::int32_t volume() const = 0;
    virtual void setVolume(std::int32_t hundredthsOfDecibel) = 0;

    // The three on/off settings and the numeric setting of the load sequence; they change
    // nothing audible.
    virtual void setOptionA(bool on) = 0;
    virtual void setOptionB(bool on) = 0;
    virtual void setOptionC(bool on) = 0;
    virtual void setNumericOption(int value) = 0;
};

// The level of all sound the program makes but the click.
class MasterVolume {
public:
    virtual ~MasterVolume() = default;
    // 0 (silence) … 65535 (full), at once.
    virtual void setLevel(int level) = 0;
};

}  // namespace vandrelo
