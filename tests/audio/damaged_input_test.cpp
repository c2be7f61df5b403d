/*
 * Feeds the player and the loop sound files that are missing, empty, random, mislabelled, cut
 * short or followed by garbage, and checks the offline engine's samples. The samples must stay
 * finite (and, for the player, within ±1), sound only where real audio exists, and the position
 * must stop advancing. Files are built at test time. Random bytes come from a seeded generator, so
 * each run writes the same file. MP3s are cut or overwritten copies of the sox/lame tone, and WAVs
 * are assembled byte by byte with little, chunk and handMadeWav. Each case pairs a factory for its
 * file with what must come out: silence, sound, or for loops the number of frames that repeat.
 */
#include "tests/audio/audio_test_support.h"
#include "tests/support/temp_folder.h"

#include <QFile>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace vandrelo::testing {
namespace {

// The sox WAV with the same settings as toneMp3, used as the content of the file renamed .mp3.
QString toneWav() {
    return TestSounds::wav(
        QStringLiteral("tone-44k-wav"),
        {"-r", "44100", "-n", "-c", "2", "-b", "16", "synth", "1", "sine", "440", "vol", "0.5"});
}

// A fixed seed fixes the sequence, so a given count and seed always give the same bytes, each in
// 0..255.
QByteArray randomBytes(int count, quint32 seed) {
    QRandomGenerator generator(seed);
    QByteArray bytes(count, '\0');
    for (char& byte : bytes) {
        byte = static_cast<char>(generator.bounded(256));
    }
    return bytes;
}

// Writes the low `size` bytes of value, least significant first; little(44100, 4) gives 0x44 0xAC
// 0x00 0x00.
QByteArray little(quint32 value, int size) {
    QByteArray bytes;
    for (int i = 0; i < size; ++i) {
        bytes.append(static_cast<char>((value >> (8 * i)) & 0xff));
    }
    return bytes;
}

// The declared size is passed apart from the body, so callers can write a size that doesn't match
// the bytes present. Padding follows the real body length.
QByteArray chunk(const char* id, const QByteArray& body, quint32 declaredSize) {
    QByteArray bytes(id, 4);
    bytes += little(declaredSize, 4) + body;
    if (body.size() % 2 == 1) {
        bytes.append('\0');  // RIFF pads odd chunks
    }
    return bytes;
}

// A 16-bit mono 44.1 kHz WAV of `frames` frames of a ramp, with the given chunks before the data
// and the data chunk claiming `declaredFrames` (more than present: a cut file).
QByteArray handMadeWav(int frames, const QByteArray& extraChunks, int declaredFrames) {
    // Sample i is (i mod 200 − 100) × 100, a sawtooth from −10000 to 9900 that repeats every 200
    // frames; frame 250 gives (50 − 100) × 100 = −5000. Casting through qint16 to quint32 keeps
    // negatives in two's complement in the two low bytes.
    QByteArray data;
    for (int i = 0; i < frames; ++i) {
        data += little(static_cast<quint32>(static_cast<qint16>((i % 200 - 100) * 100)), 2);
    }
    // PCM format 1, one channel, 44100 Hz, 88200 bytes per second (44100 × 2), block align 2, 16
    // bits.
    const QByteArray format = little(1, 2) + little(1, 2) + little(44100, 4) + little(88200, 4) +
                              little(2, 2) + little(16, 2);
    // extraChunks sit between fmt and data. The data chunk claims declaredFrames × 2 bytes while
    // holding frames × 2, so 700 frames declared as 1000 claim 2000 bytes but carry 1400.
    const QByteArray body = QByteArray("WAVE") + chunk("fmt ", format, 16) + extraChunks +
                            chunk("data", data, static_cast<quint32>(declaredFrames * 2));
    // The RIFF size counts everything after the size field, the body from "WAVE" on.
    return QByteArray("RIFF") + little(static_cast<quint32>(body.size()), 4) + body;
}

struct DamagedMp3 {
    const char* name;
    std::function<QString()> make;
    // Silent cases need a zero peak and position 0; Sounds cases need a peak above 0.1.
    enum { Silent, Sounds } expect;
};

class DamagedPlayerInput : public ::testing::TestWithParam<DamagedMp3> {};

// Whatever the file, the player neither crashes nor produces anything but finite samples; it
// plays what it can, and its position comes to rest so that the end of the song is seen.
TEST_P(DamagedPlayerInput, PlaysWhatItCanAndComesToRest) {
    const DamagedMp3& c = GetParam();
    const QString path = c.make();
    OfflineAudioEngine engine(48000);
    AudioMediaPlayer& player = engine.mediaPlayer1();
    loadLikeThePlayer(player, path);
    ASSERT_TRUE(player.waitUntilReady()) << c.name;
    player.play();
    // Two seconds at 48 kHz, longer than the one-second tone, so even a sounding file must have
    // ended: the last 4800 frames must be silent.
    const Rendered out = render(engine, 48000 * 2);
    for (const float sample : out.samples) {
        ASSERT_TRUE(std::isfinite(sample)) << c.name;
        ASSERT_LE(std::abs(sample), 1.0f) << c.name;
    }
    if (c.expect == DamagedMp3::Silent) {
        EXPECT_EQ(out.peak(0, out.frames()), 0.0f) << c.name;
        EXPECT_EQ(player.position(), 0.0) << c.name << ": no audio means length 0";
    } else {
        EXPECT_GT(out.peak(0, out.frames()), 0.1f) << c.name;
    }
    // One more 4800-frame render must leave the position where it was.
    const double rest = player.position();
    render(engine, 4800);
    EXPECT_EQ(player.position(), rest) << c.name << ": the position must come to rest";
    EXPECT_EQ(out.peak(out.frames() - 4800, out.frames()), 0.0f) << c.name;
}

// Silent cases hold no MP3 audio that the player decodes: a path that doesn't exist, no bytes,
// random bytes, WAV data, a folder, or just a tag header. Sounds cases are the tone cut to 40 %,
// the tone with 3000 random bytes over its middle, and the tone followed by 20000 random bytes.
INSTANTIATE_TEST_SUITE_P(
    Files, DamagedPlayerInput,
    ::testing::Values(
        DamagedMp3{"missing file",
                   [] { return TestSounds::folder() + QStringLiteral("/nothing-here.mp3"); },
                   DamagedMp3::Silent},
        DamagedMp3{"empty file", [] { return TestSounds::bytes(QStringLiteral("empty.mp3"), {}); },
                   DamagedMp3::Silent},
        DamagedMp3{
            "random bytes",
            [] { return TestSounds::bytes(QStringLiteral("random.mp3"), randomBytes(50000, 7)); },
            DamagedMp3::Silent},
        DamagedMp3{"a WAV renamed .mp3",
                   [] {
                       return TestSounds::bytes(QStringLiteral("wav-renamed.mp3"),
                                                TempFolder::read(toneWav()));
                   },
                   DamagedMp3::Silent},
        DamagedMp3{"a folder", [] { return TestSounds::folder(); }, DamagedMp3::Silent},
        DamagedMp3{"only an ID3 tag",
                   [] {
                       return TestSounds::bytes(QStringLiteral("tag-only.mp3"),
                                                QByteArray("ID3\x03\x00\x00\x00\x00\x00\x0a", 10) +
                                                    QByteArray(10, '\0'));
                   },
                   DamagedMp3::Silent},
        DamagedMp3{"truncated MP3",
                   [] {
                       const QByteArray whole = TempFolder::read(toneMp3());
                       return TestSounds::bytes(QStringLiteral("truncated.mp3"),
                                                whole.left(whole.size() * 2 / 5));
                   },
                   DamagedMp3::Sounds},
        DamagedMp3{"random bytes in the middle",
                   [] {
                       QByteArray bytes = TempFolder::read(toneMp3());
                       // Replacing 3000 bytes with 3000 bytes keeps the file's size, so only the
                       // content in the middle is damaged.
                       bytes.replace(bytes.size() / 2, 3000, randomBytes(3000, 11));
                       return TestSounds::bytes(QStringLiteral("holed.mp3"), bytes);
                   },
                   DamagedMp3::Sounds},
        DamagedMp3{"garbage after the end",
                   [] {
                       return TestSounds::bytes(
                           QStringLiteral("tail.mp3"),
                           TempFolder::read(toneMp3()) + randomBytes(20000, 3));
                   },
                   DamagedMp3::Sounds}),
    [](const auto& info) { return caseName(info.param.name); });

TEST(DamagedPlayerInputLength, ATruncatedMp3EndsWhereItsAudioEnds) {
    const QByteArray whole = TempFolder::read(toneMp3());
    const QString path =
        TestSounds::bytes(QStringLiteral("half.mp3"), whole.left(whole.size() / 2));
    OfflineAudioEngine engine(44100);
    loadLikeThePlayer(engine.mediaPlayer1(), path);
    ASSERT_TRUE(engine.mediaPlayer1().waitUntilReady());
    engine.mediaPlayer1().play();
    render(engine, 44100);
    EXPECT_GT(engine.mediaPlayer1().position(), 0.4);
    EXPECT_LT(engine.mediaPlayer1().position(), 0.6);
}

struct DamagedLoop {
    const char* name;
    std::function<QByteArray()> bytes;
    // Also the loop's period in the ramp check, since the file really holds that many frames.
    int framesExpected;  // 0: silent
};

class DamagedLoopInput : public ::testing::TestWithParam<DamagedLoop> {};

// A loop plays the frames its file really holds, repeated; a file with none is silence.
TEST_P(DamagedLoopInput, LoopsTheFramesThatAreThereOrIsSilent) {
    const DamagedLoop& c = GetParam();
    // Each case gets its own file, named after it with spaces turned to dashes: "cut short"
    // becomes damaged-loop-cut-short.wav.
    const QString path = TestSounds::bytes(
        QStringLiteral("damaged-loop-%1.wav").arg(c.name).replace(' ', '-'), c.bytes());
    OfflineAudioEngine engine(44100);
    engine.loopSound().start(path);
    ASSERT_TRUE(engine.loopSound().waitUntilReady()) << c.name;
    const Rendered out = render(engine, 4410);
    for (const float sample : out.samples) {
        ASSERT_TRUE(std::isfinite(sample)) << c.name;
    }
    if (c.framesExpected == 0) {
        EXPECT_EQ(out.peak(0, out.frames()), 0.0f) << c.name;
        return;
    }
    // The ramp of the hand-made file starts over after exactly the frames that are there.
    for (std::size_t i = 0; i < 4410; ++i) {
        // The expected value is the ramp at i mod framesExpected divided by 32768. With 700
        // frames, frame 750 maps to 50, giving (50 − 100) × 100 / 32768 ≈ −0.1526. The mono file
        // must come out identical on both channels.
        const auto expected =
            static_cast<float>(
                (static_cast<int>(i % static_cast<std::size_t>(c.framesExpected)) % 200 - 100) *
                100) /
            32768.0f;
        ASSERT_EQ(out.left(i), expected) << c.name << ", frame " << i;
        ASSERT_EQ(out.right(i), expected) << c.name << ", frame " << i;
    }
}

// The odd-sized LIST (3 bytes), junk (7) and bext (1) chunks each carry a pad byte that has to be
// skipped. A chunk after the data must not be read as samples. "cut short" claims 1000 frames but
// holds 700, so it must loop at 700.
INSTANTIATE_TEST_SUITE_P(
    Files, DamagedLoopInput,
    ::testing::Values(DamagedLoop{"plain", [] { return handMadeWav(1000, {}, 1000); }, 1000},
                      DamagedLoop{"odd extra chunks",
                                  [] {
                                      return handMadeWav(1000,
                                                         chunk("LIST", "abc", 3) +
                                                             chunk("junk", QByteArray(7, 'x'), 7) +
                                                             chunk("bext", QByteArray(1, 'y'), 1),
                                                         1000);
                                  },
                                  1000},
                      DamagedLoop{"extra chunk after the data",
                                  [] {
                                      return handMadeWav(1000, {}, 1000) +
                                             chunk("cue ", QByteArray(5, 'z'), 5);
                                  },
                                  1000},
                      DamagedLoop{"cut short", [] { return handMadeWav(700, {}, 1000); }, 700},
                      DamagedLoop{"header only", [] { return handMadeWav(0, {}, 0); }, 0},
                      DamagedLoop{"random bytes", [] { return randomBytes(30000, 5); }, 0},
                      DamagedLoop{"empty", [] { return QByteArray(); }, 0}),
    [](const auto& info) { return caseName(info.param.name); });

// A start with a file that doesn't exist still reports ready and renders silence. The next start,
// with a valid 500-frame ramp peaking near 10000 / 32768 ≈ 0.305, must then sound above 0.2.
TEST(DamagedLoopInputMissing, AMissingFileIsSilentAndTheNextStartPlays) {
    OfflineAudioEngine engine(44100);
    engine.loopSound().start(TestSounds::folder() + QStringLiteral("/no-such-loop.wav"));
    ASSERT_TRUE(engine.loopSound().waitUntilReady());
    EXPECT_EQ(render(engine, 4410).peak(0, 4410), 0.0f);
    engine.loopSound().start(
        TestSounds::bytes(QStringLiteral("good-loop.wav"), handMadeWav(500, {}, 500)));
    ASSERT_TRUE(engine.loopSound().waitUntilReady());
    EXPECT_GT(render(engine, 4410).peak(0, 4410), 0.2f);
}

}  // namespace
}  // namespace vandrelo::testing
