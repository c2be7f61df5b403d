#pragma once

#include "components/audio/audio_engine.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <vector>

namespace vandrelo::testing {

// Sound files made at test time with sox and lame, once per test program, in a temporary folder
// that lives as long as the program. A missing tool fails the test that needs it, with a message
// that names the tool.
class TestSounds {
public:
    // The path of `name` in the folder, made by `sox` with `soxArguments` (the output file is
    // appended) unless it is there already. Empty (and a test failure) when sox fails.
    static QString wav(const QString& name, const QStringList& soxArguments);
    // `name`.mp3 encoded by lame from the WAV made by sox with `soxArguments`.
    static QString mp3(const QString& name, const QStringList& soxArguments,
                       const QStringList& lameArguments = {QStringLiteral("-b"),
                                                           QStringLiteral("192")});
    // A file of the given bytes.
    static QString bytes(const QString& name, const QByteArray& content);
    static QString folder();
};

// A second of a 440 Hz sine at half scale, stereo, 44.1 kHz, as an MP3.
inline QString toneMp3() {
    return TestSounds::mp3(
        QStringLiteral("tone-44k-stereo"),
        {"-r", "44100", "-n", "-c", "2", "-b", "16", "synth", "1", "sine", "440", "vol", "0.5"});
}

// A readable test name from a case's description: "a WAV renamed .mp3" -> "AWavRenamedMp3".
std::string caseName(const char* description);
std::string signedName(long long value);  // -600 -> "Minus600"

// Interleaved stereo output of an offline engine.
struct Rendered {
    std::vector<float> samples;
    std::size_t frames() const { return samples.size() / 2; }
    float left(std::size_t frame) const { return samples[frame * 2]; }
    float right(std::size_t frame) const { return samples[frame * 2 + 1]; }
    void append(const Rendered& more) {
        samples.insert(samples.end(), more.samples.begin(), more.samples.end());
    }
    // Peak and RMS over frames [from, to) of both channels.
    float peak(std::size_t from, std::size_t to) const;
    float rms(std::size_t from, std::size_t to) const;
    // Largest change between two consecutive frames of one channel over [from, to).
    float largestStep(std::size_t from, std::size_t to) const;
    // Frequency of the left channel over [from, to) by counting rising zero crossings.
    double frequency(std::size_t from, std::size_t to, int rate) const;
    // First frame at or after `from` above `threshold`, or frames() when there is none.
    std::size_t firstSound(std::size_t from = 0, float threshold = 1e-4f) const;
    // Last frame above `threshold`, or frames() when there is none.
    std::size_t lastSound(float threshold = 1e-4f) const;
};

// Renders `frames` frames in blocks of `block`, as a device would pull them.
Rendered render(OfflineAudioEngine& engine, std::size_t frames, int block = 256);

// The load sequence the player program runs before a song can start.
void loadLikeThePlayer(MediaPlayer& player, const QString& path, std::int32_t sliderHundredths = 0);

// The samples of a sound file as read by libsndfile, interleaved, with its channel count.
struct SoundFile {
    std::vector<float> samples;
    int channels = 0;
    int rate = 0;
};
SoundFile readWithSndfile(const QString& path);

}  // namespace vandrelo::testing
