/*
 * Support for the audio tests. Sound files are made with sox and lame into one temporary folder
 * shared by the whole test program and reused by name, and offline engine output is rendered in
 * blocks into an interleaved stereo Rendered buffer. That buffer is then measured for level,
 * steps, frequency and the bounds of its sound. Files can also be read back through libsndfile,
 * and the remaining helpers turn descriptions and numbers into valid GoogleTest names. A failure
 * to make a file is reported with ADD_FAILURE and an empty path.
 */
#include "tests/audio/audio_test_support.h"

#include "tests/support/child_process.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <sndfile.h>

#include <algorithm>
#include <cctype>
#include <cmath>

namespace vandrelo::testing {

namespace {

// A function-local static creates the folder on first use; QTemporaryDir removes it when the
// program exits.
QTemporaryDir& soundFolder() {
    static QTemporaryDir folder;
    return folder;
}

// Reports a missing or failing tool as a test failure and returns false, so callers can give back
// an empty path.
bool run(const QString& tool, const QStringList& arguments) {
    if (QStandardPaths::findExecutable(tool).isEmpty()) {
        ADD_FAILURE() << tool.toStdString()
                      << " is not installed; the audio tests make their sound files with sox and "
                         "lame (Debian packages sox, libsox-fmt-mp3, lame)";
        return false;
    }
    QString output;
    if (!runTool(tool, arguments, std::chrono::minutes(2), &output)) {
        ADD_FAILURE() << tool.toStdString() << " " << arguments.join(QLatin1Char(' ')).toStdString()
                      << " failed: " << output.toStdString();
        return false;
    }
    return true;
}

}  // namespace

// Drops every non-alphanumeric character and capitalises the character after it: "fade in, 2 s"
// gives "FadeIn2S".
std::string caseName(const char* description) {
    std::string name;
    bool upper = true;
    for (const char* c = description; *c != '\0'; ++c) {
        const unsigned char ch = static_cast<unsigned char>(*c);
        if (std::isalnum(ch) == 0) {
            upper = true;
            continue;
        }
        name += static_cast<char>(upper ? std::toupper(ch) : std::tolower(ch));
        upper = false;
    }
    return name;
}

// Test names may not contain '-', so -5 becomes "Minus5".
std::string signedName(long long value) {
    return (value < 0 ? "Minus" : "") + std::to_string(value < 0 ? -value : value);
}

QString TestSounds::folder() {
    return soundFolder().path();
}

// A file that already exists is returned without running sox, so a second call with the same name
// but other arguments gets the first file.
QString TestSounds::wav(const QString& name, const QStringList& soxArguments) {
    const QString path = QDir(folder()).filePath(name + QStringLiteral(".wav"));
    if (QFileInfo::exists(path)) {
        return path;
    }
    QStringList arguments = soxArguments;
    // The input options (rate of the null input, -n) come first and the output options just
    // before the output file, which precedes the effects.
    const auto effects = arguments.indexOf(QStringLiteral("synth"));
    // Given {"-r","44100","-n","synth","1","sine","440"}, the path goes in before "synth"; without
    // synth it is appended at the end.
    arguments.insert(effects < 0 ? arguments.size() : effects, path);
    return run(QStringLiteral("sox"), arguments) ? path : QString();
}

QString TestSounds::mp3(const QString& name, const QStringList& soxArguments,
                        const QStringList& lameArguments) {
    const QString path = QDir(folder()).filePath(name + QStringLiteral(".mp3"));
    if (QFileInfo::exists(path)) {
        return path;
    }
    // The "-source" suffix keeps the intermediate WAV from clashing with a wav() call of the same
    // name.
    const QString source = wav(name + QStringLiteral("-source"), soxArguments);
    if (source.isEmpty()) {
        return {};
    }
    QStringList arguments{QStringLiteral("--quiet")};
    arguments << lameArguments << source << path;
    return run(QStringLiteral("lame"), arguments) ? path : QString();
}

// Unlike wav and mp3, this overwrites the file on every call.
QString TestSounds::bytes(const QString& name, const QByteArray& content) {
    const QString path = QDir(folder()).filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
    return path;
}

// from and to are frame indices, and to is clamped to the buffer; both channels are scanned.
float Rendered::peak(std::size_t from, std::size_t to) const {
    float peak = 0.0f;
    for (std::size_t i = from * 2; i < std::min(to, frames()) * 2; ++i) {
        peak = std::max(peak, std::abs(samples[i]));
    }
    return peak;
}

// Averages over both channels; an empty or inverted range gives 0.
float Rendered::rms(std::size_t from, std::size_t to) const {
    to = std::min(to, frames());
    if (to <= from) {
        return 0.0f;
    }
    double sum = 0.0;
    for (std::size_t i = from * 2; i < to * 2; ++i) {
        sum += static_cast<double>(samples[i]) * samples[i];
    }
    return static_cast<float>(std::sqrt(sum / static_cast<double>((to - from) * 2)));
}

// Compares each frame with the one before it on each channel, starting at frame 1 at least because
// frame 0 has none.
float Rendered::largestStep(std::size_t from, std::size_t to) const {
    float largest = 0.0f;
    for (std::size_t i = std::max<std::size_t>(from, 1); i < std::min(to, frames()); ++i) {
        largest =
            std::max({largest, std::abs(left(i) - left(i - 1)), std::abs(right(i) - right(i - 1))});
    }
    return largest;
}

// Counts upward zero crossings on the left channel; the span between the first and last crossing
// holds crossings-1 periods. With crossings at 100, 200 and 300 and a rate of 48000, this gives
// 2*48000/200 = 480 Hz.
double Rendered::frequency(std::size_t from, std::size_t to, int rate) const {
    to = std::min(to, frames());
    std::size_t first = 0;
    std::size_t last = 0;
    int crossings = 0;
    for (std::size_t i = from + 1; i < to; ++i) {
        if (left(i - 1) < 0.0f && left(i) >= 0.0f) {
            if (crossings == 0) {
                first = i;
            }
            last = i;
            ++crossings;
        }
    }
    // Fewer than two crossings measure no period, so 0 is returned.
    if (crossings < 2) {
        return 0.0;
    }
    return (crossings - 1) * static_cast<double>(rate) / static_cast<double>(last - first);
}

// Returns frames() when nothing exceeds the threshold.
std::size_t Rendered::firstSound(std::size_t from, float threshold) const {
    for (std::size_t i = from; i < frames(); ++i) {
        if (std::abs(left(i)) > threshold || std::abs(right(i)) > threshold) {
            return i;
        }
    }
    return frames();
}

// Scans backwards from the end and, like firstSound, returns frames() when every sample is quiet.
std::size_t Rendered::lastSound(float threshold) const {
    for (std::size_t i = frames(); i > 0; --i) {
        if (std::abs(left(i - 1)) > threshold || std::abs(right(i - 1)) > threshold) {
            return i - 1;
        }
    }
    return frames();
}

// Block sizes 256 over 1000 frames render 256, 256, 256 and then 232.
Rendered render(OfflineAudioEngine& engine, std::size_t frames, int block) {
    Rendered out;
    out.samples.resize(frames * 2);
    for (std::size_t done = 0; done < frames;) {
        const auto count = std::min<std::size_t>(static_cast<std::size_t>(block), frames - done);
        EXPECT_TRUE(engine.render(out.samples.data() + done * 2, static_cast<int>(count)))
            << "a decoder kept the offline engine waiting";
        done += count;
    }
    return out;
}

// Replays a fixed call sequence in this order: the volume is read and discarded, a blank file name
// is set before the real one, and the volume is the negated slider value.
void loadLikeThePlayer(MediaPlayer& player, const QString& path, std::int32_t sliderHundredths) {
    (void)player.volume();
    player.setOptionA(false);
    player.setOptionB(false);
    player.stop();
    player.setOptionC(false);
    player.setFileName(QStringLiteral(" "));
    player.setFileName(path);
    player.stop();
    player.setNumericOption(1);
    player.setStartPosition(0.0);
    player.setVolume(-sliderHundredths);
    player.setOptionA(false);
    player.setOptionB(false);
}

// A file that cannot be opened gives a default-constructed SoundFile.
SoundFile readWithSndfile(const QString& path) {
    SF_INFO info{};
    SNDFILE* file = sf_open(QFile::encodeName(path).constData(), SFM_READ, &info);
    SoundFile sound;
    if (file == nullptr) {
        return sound;
    }
    sound.channels = info.channels;
    sound.rate = info.samplerate;
    // Sized for the frames the header announces, then shrunk to the frames actually read.
    sound.samples.resize(static_cast<std::size_t>(info.frames * info.channels));
    const sf_count_t got = sf_readf_float(file, sound.samples.data(), info.frames);
    sound.samples.resize(static_cast<std::size_t>(got * info.channels));
    sf_close(file);
    return sound;
}

}  // namespace vandrelo::testing
