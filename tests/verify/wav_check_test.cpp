/*
 * Checks analizzaWav, which reads a WAV header and judges its format, over a table of files. The
 * files are made by sox, written byte by byte with HandWav, or are not WAV files at all. Each row
 * gives the expected fault, the expected playing time or data size, and the message that follows
 * the path in the box. The parametrized test makes the row's file in a fresh temporary folder and
 * runs the check under a BlockWatch, so a read that blocks fails instead of hanging. Further tests
 * call parseWavHeader and judgeWav directly to cover field widths, where the data chunk starts,
 * cut files and overflow.
 */
#include "player/verify/wav_check.h"

#include "components/fakes/scripted_dialogs.h"
#include "tests/support/qt_printers.h"
#include "tests/support/temp_folder.h"
#include "tests/verify/wav_files.h"

#include <QDir>

#include <functional>

#include <gtest/gtest.h>

namespace vandrelo {
namespace {

using testing::HandWav;
using testing::soxWav;
using testing::TempFolder;
using testing::writeFile;

// The format chunk ends at offset 36 in a plain header; the data chunk follows it.
constexpr int kPlainHeaderEnd = 36;

// A whole 44100 Hz 16-bit stereo file with `dataSize` bytes of audio.
HandWav stereo(quint32 dataSize) {
    HandWav wav;
    // One second at 44100 Hz with 4-byte stereo frames is 176400 bytes.
    wav.dataSize = dataSize;
    // The written bytes match the declared size. Rows that then change only one of the two make a
    // file whose size field lies.
    wav.payload = static_cast<int>(dataSize);
    return wav;
}

// One second whose data chunk starts at `offset` (even), behind a LIST chunk as audio editors
// write it.
HandWav dataAt(int offset) {
    HandWav wav = stereo(176400);
    // The LIST payload fills the gap: the 36 header bytes, plus the LIST chunk's own 8, plus its
    // payload, put the data chunk at offset. For 4096 the payload is 4052. An odd offset would add
    // a pad byte and shift the data chunk by one.
    wav.chunksBeforeData = testing::chunk("LIST", offset - kPlainHeaderEnd - 8);
    return wav;
}

struct WavCase {
    const char* name;
    // Makes the file in the folder and returns its path.
    std::function<QString(const TempFolder&)> make;
    // Expected milliseconds for accepted files, the data size in bytes for refused formats, and 0
    // for files with a fault.
    qint64 wavDuration;
    const QString* message;  // follows the path; null when no box is shown
    WavFault fault = WavFault::None;
};

// Lets gtest print a failing row by its name instead of its raw bytes.
void PrintTo(const WavCase& wavCase, std::ostream* out) {
    *out << wavCase.name;
}

std::function<QString(const TempFolder&)> bySox(int rate, int bits, int channels, int frames) {
    return [=](const TempFolder& folder) {
        // Every maker writes a fixed name inside the test's own temporary folder.
        return soxWav(folder.file(QStringLiteral("sox.wav")), rate, bits, channels, frames);
    };
}

std::function<QString(const TempFolder&)> byHand(const HandWav& wav) {
    return [=](const TempFolder& folder) {
        return writeFile(folder.file(QStringLiteral("hand.wav")), wav.bytes());
    };
}

std::function<QString(const TempFolder&)> fifo() {
    return [](const TempFolder& folder) {
        // A named pipe, on which a blocking open or read would wait for a writer.
        return testing::makeFifo(folder.file(QStringLiteral("pipe.wav")));
    };
}

std::function<QString(const TempFolder&)> folderNamed() {
    return [](const TempFolder& folder) {
        // A folder whose name ends in .wav, so only its type can tell it apart.
        const QString path = folder.file(QStringLiteral("folder.wav"));
        QDir().mkpath(path);
        return path;
    };
}

std::function<QString(const TempFolder&)> byBytes(const QByteArray& bytes) {
    return [=](const TempFolder& folder) {
        return writeFile(folder.file(QStringLiteral("bytes.wav")), bytes);
    };
}

// Takes the wav by value, so each row changes its own copy.
HandWav with(HandWav wav, const std::function<void(HandWav&)>& change) {
    change(wav);
    return wav;
}

// The texts the check appends to the path in its box; kNone means no box is expected.
const QString* const kNone = nullptr;
const QString* const k16Bits = &wav_message::kNot16Bits;
const QString* const k44100 = &wav_message::kNot44100;
const QString* const kMonoStereo = &wav_message::kNotMonoOrStereo;
constexpr WavFault kUnreadable = WavFault::Unreadable;
constexpr WavFault kDamaged = WavFault::Damaged;

// Accepted durations round the exact milliseconds to the nearest, with halves to even. stereo(441)
// is 110.25 frames, 2.5 ms, giving 2; stereo(1323) is 7.5 ms, giving 8.
const WavCase kCases[] = {
    // Accepted formats: the playing time in milliseconds.
    {"StereoOneSecond", bySox(44100, 16, 2, 44100), 1000, kNone},
    {"MonoOneSecond", bySox(44100, 16, 1, 44100), 1000, kNone},
    {"StereoHalfSecond", bySox(44100, 16, 2, 22050), 500, kNone},
    {"MonoShortRoundsDown", bySox(44100, 16, 1, 100), 2, kNone},  // 2.27 ms
    {"HandStereoOneSecond", byHand(stereo(176400)), 1000, kNone},
    {"HalfRoundsToEvenBelow", byHand(stereo(441)), 2, kNone},   // 2.5 ms
    {"HalfRoundsToEvenAbove", byHand(stereo(1323)), 8, kNone},  // 7.5 ms
    {"AboveHalfRoundsUp", byHand(stereo(442)), 3, kNone},       // 2.506 ms
    {"DataSizeZero", byHand(stereo(0)), 0, kNone},
    {"TooShortToLast", byHand(stereo(88)), 0, kNone},  // 0.499 ms
    {"OtherChunksBeforeData",
     byHand(with(stereo(176400),
                 [](HandWav& w) {
                     // Chunks of 12 and 34 bytes sit between the format chunk and the data, which
                     // therefore starts at offset 82.
                     w.chunksBeforeData = testing::chunk("fact", 4) + testing::chunk("LIST", 26);
                 })),
     1000, kNone},
    {"DataBehindALargeListChunk", byHand(dataAt(4096)), 1000, kNone},
    {"OddChunkPadded",
     byHand(with(stereo(176400),
                 [](HandWav& w) { w.chunksBeforeData = testing::chunk("LIST", 1001); })),
     1000, kNone},
    {"FormatChunkLongerThanPlain",
     byHand(with(stereo(176400),
                 [](HandWav& w) {
                     // The walk goes by the chunk sizes, not by fixed offsets.
                     w.formatExtra = 22;
                 })),
     1000, kNone},
    {"ChunksAfterTheData",
     byHand(with(stereo(88200), [](HandWav& w) { w.chunksAfterData = testing::chunk("id3 ", 9); })),
     500, kNone},
    {"OnlyTheLow16BitsOfTheRate",
     byHand(with(stereo(176400), [](HandWav& w) { w.rate = 44100 + 65536; })), 1000, kNone},
    {"ByteRateNotConsulted", byHand(with(stereo(176400), [](HandWav& w) { w.byteRate = 12345; })),
     1000, kNone},

    // Refused formats: their message, and the data size as WavDuration.
    {"EightBits", bySox(44100, 8, 2, 100), 200, k16Bits},
    {"TwentyFourBitsExtensible", bySox(44100, 24, 2, 100), 600, k16Bits},
    {"Rate48000", bySox(48000, 16, 2, 100), 400, k44100},
    {"Rate22050Mono", bySox(22050, 16, 1, 100), 200, k44100},
    {"FourChannels", bySox(44100, 16, 4, 100), 800, kMonoStereo},
    {"OddAlign", byHand(with(stereo(600), [](HandWav& w) { w.align = 3; })), 600, kMonoStereo},
    {"BitsCheckedBeforeRate",
     byHand(with(stereo(300),
                 [](HandWav& w) {
                     // Both the bits and the rate are wrong, yet only the bits message is
                     // expected, so the bits are judged first.
                     w.bits = 8;
                     w.rate = 8000;
                 })),
     300, k16Bits},
    {"RateCheckedBeforeAlign",
     byHand(with(stereo(300),
                 [](HandWav& w) {
                     // A rate of 32000 with an align of 6 gives only the rate message, so the rate
                     // is judged before the align.
                     w.rate = 32000;
                     w.align = 6;
                 })),
     300, k44100},
    {"RefusedWithoutData", byHand(with(stereo(0), [](HandWav& w) { w.bits = 24; })), 0, k16Bits},

    // Files that are not whole WAV files: a fault, for the run to report, and no box.
    {"Missing", [](const TempFolder& f) { return f.file(QStringLiteral("absent.wav")); }, 0, kNone,
     kUnreadable},
    {"Fifo", fifo(), 0, kNone, kUnreadable},
    {"Folder", folderNamed(), 0, kNone, kUnreadable},
    {"Empty", byBytes({}), 0, kNone, kDamaged},
    {"NotAWaveFile", byBytes(QByteArray(2000, 'x')), 0, kNone, kDamaged},
    {"EndsInsideTheRiffHeader", byBytes(QByteArrayLiteral("RIFF\x10\0\0\0WAV")), 0, kNone,
     kDamaged},
    {"EndsInsideTheFormatChunk", byHand(with(stereo(4), [](HandWav& w) { w.truncatedTo = 30; })), 0,
     kNone, kDamaged},
    {"EndsBeforeTheDataChunk",
     byHand(with(stereo(4), [](HandWav& w) { w.truncatedTo = kPlainHeaderEnd; })), 0, kNone,
     kDamaged},
    {"EndsInsideTheDataSize",
     byHand(with(stereo(4), [](HandWav& w) { w.truncatedTo = kPlainHeaderEnd + 6; })), 0, kNone,
     kDamaged},
    {"DataPromisedBeyondTheEnd", byHand(with(stereo(176400), [](HandWav& w) { w.payload = 1000; })),
     0, kNone, kDamaged},
    {"DataSizeAllOnes", byHand(with(stereo(1000), [](HandWav& w) { w.dataSize = 0xFFFFFFFFu; })), 0,
     kNone, kDamaged},
    {"ChunkRunsPastTheEnd",
     byHand(with(stereo(4),
                 [](HandWav& w) {
                     // chunk("LIST", 8) is 16 bytes long, and its byte 4 is the low byte of the
                     // size field.
                     w.chunksBeforeData = testing::chunk("LIST", 8);
                     w.chunksBeforeData[4] = '\x40';  // 64 bytes claimed, 8 there
                 })),
     0, kNone, kDamaged},
    {"OddChunkWithoutItsPad",
     byHand(with(stereo(176400),
                 [](HandWav& w) {
                     // The 1001-byte payload carries one pad byte. Removing it shifts everything
                     // after it by one, and the check is expected to call the file damaged rather
                     // than read a misplaced data chunk.
                     w.chunksBeforeData = testing::chunk("LIST", 1001);
                     w.chunksBeforeData.chop(1);
                 })),
     0, kNone, kDamaged},
    {"NoFormatChunk", byHand(with(stereo(176400), [](HandWav& w) { w.formatId = "junk"; })), 0,
     kNone, kDamaged},
    {"FormatChunkTooShort", byHand(with(stereo(176400), [](HandWav& w) { w.formatSize = 14; })), 0,
     kNone, kDamaged},
    {"NoDataChunk", byHand(with(stereo(176400), [](HandWav& w) { w.dataId = "DATA"; })), 0, kNone,
     kDamaged},
    {"EndlessChunkList",
     byHand(with(stereo(4),
                 [](HandWav& w) {
                     // Here 5000 empty chunks of 8 bytes, 40000 bytes in all, come before a sound
                     // data chunk. A single LIST chunk placing the data at 100000 is accepted
                     // below, so the offset alone cannot be what makes this file damaged.
                     for (int i = 0; i < 5000; ++i) {
                         w.chunksBeforeData += testing::chunk("pad ", 0);
                     }
                 })),
     0, kNone, kDamaged},
};

// Each instance gets a new temporary folder and a dialogs fake that records the message boxes it
// is asked to show.
class WavCheck : public ::testing::TestWithParam<WavCase> {
protected:
    TempFolder folder;
    ScriptedDialogs dialogs;
};

TEST_P(WavCheck, GivesTheDurationAndTheMessageOfItsFormat) {
    const WavCase& wavCase = GetParam();
    const QString path = wavCase.make(folder);
    ASSERT_FALSE(path.isEmpty());

    // Watches the test's folder, where only the Fifo row puts a pipe. If analizzaWav is still
    // running after 30 s, it is released and finish() returns true.
    testing::BlockWatch watch(folder.path());
    const WavFinding finding = analizzaWav(path, dialogs);
    EXPECT_FALSE(watch.finish()) << "the check waited for a writer";

    EXPECT_EQ(finding.fault, wavCase.fault);
    EXPECT_EQ(finding.wavDuration, wavCase.wavDuration);

    // Accepted files and faulty files show no box; on failure the first recorded text is printed.
    if (wavCase.message == nullptr) {
        EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().value(0).text.toStdString();
    } else {
        ASSERT_EQ(dialogs.messages().size(), 1);
        // The box text is the path followed by the message, titled Vandrelo, with no icon and a
        // single OK button.
        const MessageRequest expected{path + *wavCase.message, QStringLiteral("Vandrelo"),
                                      MessageIcon::None, MessageButtons::Ok, 0};
        EXPECT_EQ(dialogs.messages().front(), expected)
            << dialogs.messages().front().text.toStdString();
    }
}

// Each instance is named after its row, so a failure names the file layout that caused it.
INSTANTIATE_TEST_SUITE_P(Files, WavCheck, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<WavCase>& info) {
                             return std::string(info.param.name);
                         });

TEST(WavMessages, AreTheTextsOfTheDesign) {
    EXPECT_EQ(wav_message::kNot16Bits,
              QStringLiteral(": Questo file audio non è stato registrato a 16 bits!."));
    EXPECT_EQ(wav_message::kNot44100,
              QStringLiteral(": La frequenza di campionamento non è 44100 kHz!."));
    EXPECT_EQ(wav_message::kNotMonoOrStereo,
              QStringLiteral(": Questo file audio non è ne mono ne stereo!?."));
}

TEST(WavHeaderReading, TakesTheFieldsOfTheFormatChunk) {
    // Each field gets distinct bytes, so a wrong width or offset shows. The reading keeps the low
    // 16 bits of the rate, the low byte of the byte rate, the align and the bits, and the whole
    // data size.
    HandWav wav = stereo(0x0102);
    wav.rate = 0x12345678;
    wav.byteRate = 0xAABBCCDD;
    wav.align = 0x0105;
    wav.bits = 0x0207;
    const WavReading reading = parseWavHeader(wav.bytes());
    ASSERT_EQ(reading.fault, WavFault::None);
    EXPECT_EQ(reading.header, (WavHeader{0x5678, 0xDD, 0x05, 0x07, 0x0102}));
}

TEST(WavHeaderReading, FindsTheDataChunkWhereverItStarts) {
    // Offset 44 is an empty LIST chunk right after the format chunk. 1036 and 1038 are
    // neighbouring even offsets. 100000 lies far past the first kilobytes.
    for (const int offset : {kPlainHeaderEnd + 8, 1036, 1038, 100000}) {
        const WavReading reading = parseWavHeader(dataAt(offset).bytes());
        EXPECT_EQ(reading.fault, WavFault::None) << offset;
        EXPECT_EQ(reading.header.dataSize, 176400u) << offset;
    }
}

// Every prefix of a valid file is damaged and read no further than its end: each prefix is a
// buffer of its own, which ASan guards.
TEST(WavHeaderReading, EveryCutOfAFileIsDamaged) {
    // The data chunk starts at 54, behind a 10-byte LIST payload, and holds 3 bytes, so the whole
    // file is 65 bytes.
    HandWav wav = dataAt(kPlainHeaderEnd + 8 + 10);
    wav.dataSize = 3;
    wav.payload = 3;
    const QByteArray whole = wav.bytes();
    ASSERT_EQ(parseWavHeader(whole).fault, WavFault::None);
    for (qsizetype size = 0; size < whole.size(); ++size) {
        // Each prefix is a fresh copy, so reading even one byte past its end lands outside its
        // allocation.
        const QByteArray cut(whole.constData(), size);
        EXPECT_EQ(parseWavHeader(cut).fault, WavFault::Damaged) << size;
    }
}

// The exact arithmetic holds up to the largest size a header can hold.
TEST(WavJudgement, TheLargestSizeDoesNotOverflow) {
    WavReading reading;
    // The data size is 0xFFFFFFFF bytes of 4-byte frames at 44100 Hz, which is 24347887.2 ms and
    // rounds to 24347887. Multiplying that size by 1000 needs more than 32 bits.
    reading.header = {44100, 0x10, 4, 16, 0xFFFFFFFFu};
    const WavFinding finding = judgeWav(QStringLiteral("/x.wav"), reading);
    EXPECT_EQ(finding.wavDuration, 24347887);
    EXPECT_TRUE(finding.message.isEmpty());
}

}  // namespace
}  // namespace vandrelo
