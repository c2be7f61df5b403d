#include "player/verify/wav_check.h"

#include "components/fakes/scripted_dialogs.h"
#include "tests/support/qt_printers.h"
#include "tests/support/temp_folder.h"
#include "tests/verify/wav_files.h"

#include <functional>

#include <gtest/gtest.h>

namespace vandrelo {
namespace {

using testing::HandWav;
using testing::soxWav;
using testing::TempFolder;
using testing::writeFile;

// The format chunk ends at offset 36 in a plain header; "data" is looked for from there.
constexpr int kPlainHeaderEnd = 36;

HandWav stereo(quint32 dataSize) {
    HandWav wav;
    wav.dataSize = dataSize;
    return wav;
}

// A header whose data chunk starts at `offset`, behind filler chunks.
HandWav dataAt(int offset) {
    HandWav wav = stereo(176400);
    const int filler = offset - kPlainHeaderEnd;
    wav.chunksBeforeData = testing::chunk("LIST", filler - 8);
    wav.chunksBeforeData.truncate(filler);
    return wav;
}

struct WavCase {
    const char* name;
    // Makes the file in the folder and returns its path.
    std::function<QString(const TempFolder&)> make;
    qint64 wavDuration;
    const QString* message;  // follows the path; null when no box is shown
};

void PrintTo(const WavCase& wavCase, std::ostream* out) {
    *out << wavCase.name;
}

std::function<QString(const TempFolder&)> bySox(int rate, int bits, int channels, int frames) {
    return [=](const TempFolder& folder) {
        return soxWav(folder.file(QStringLiteral("sox.wav")), rate, bits, channels, frames);
    };
}

std::function<QString(const TempFolder&)> byHand(const HandWav& wav) {
    return [=](const TempFolder& folder) {
        return writeFile(folder.file(QStringLiteral("hand.wav")), wav.bytes());
    };
}

std::function<QString(const TempFolder&)> byBytes(const QByteArray& bytes) {
    return [=](const TempFolder& folder) {
        return writeFile(folder.file(QStringLiteral("bytes.wav")), bytes);
    };
}

HandWav with(HandWav wav, const std::function<void(HandWav&)>& change) {
    change(wav);
    return wav;
}

const QString* const kNone = nullptr;
const QString* const k16Bits = &wav_message::kNot16Bits;
const QString* const k44100 = &wav_message::kNot44100;
const QString* const kMonoStereo = &wav_message::kNotMonoOrStereo;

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
    {"LargestSizeDoesNotOverflow", byHand(stereo(0xFFFFFFFFu)), 24347887, kNone},
    {"DataSizeZero", byHand(stereo(0)), 0, kNone},
    {"TooShortToLast", byHand(stereo(88)), 0, kNone},  // 0.499 ms
    {"OtherChunksBeforeData",
     byHand(with(stereo(176400),
                 [](HandWav& w) {
                     w.chunksBeforeData = testing::chunk("fact", 4) + testing::chunk("LIST", 26);
                 })),
     1000, kNone},
    {"DataAtTheLastSearchedOffset", byHand(dataAt(1035)), 1000, kNone},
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
                     w.bits = 8;
                     w.rate = 8000;
                 })),
     300, k16Bits},
    {"RateCheckedBeforeAlign",
     byHand(with(stereo(300),
                 [](HandWav& w) {
                     w.rate = 32000;
                     w.align = 6;
                 })),
     300, k44100},
    {"RefusedWithoutData", byHand(with(stereo(0), [](HandWav& w) { w.bits = 24; })), 0, k16Bits},

    // Files that cannot be read as far as their data size: no duration, and no box.
    {"Missing", [](const TempFolder& f) { return f.file(QStringLiteral("absent.wav")); }, 0, kNone},
    {"Empty", byBytes({}), 0, kNone},
    {"EndsInsideTheFormatChunk",
     byHand(with(stereo(176400), [](HandWav& w) { w.truncatedTo = 30; })), 0, kNone},
    {"EndsBeforeTheDataChunk",
     byHand(with(stereo(176400), [](HandWav& w) { w.truncatedTo = kPlainHeaderEnd; })), 0, kNone},
    {"EndsInsideTheDataSize",
     byHand(with(stereo(176400), [](HandWav& w) { w.truncatedTo = kPlainHeaderEnd + 6; })), 0,
     kNone},
    {"DataBeyondTheSearch", byHand(dataAt(1036)), 0, kNone},
    {"DataInUpperCase", byHand(with(stereo(176400), [](HandWav& w) { w.dataId = "DATA"; })), 0,
     kNone},
    {"NotAWaveFile", byBytes(QByteArray(2000, 'x')), 0, kNone},
};

class WavCheck : public ::testing::TestWithParam<WavCase> {
protected:
    TempFolder folder;
    ScriptedDialogs dialogs;
};

TEST_P(WavCheck, GivesTheDurationAndTheMessageOfItsFormat) {
    const WavCase& wavCase = GetParam();
    const QString path = wavCase.make(folder);
    ASSERT_FALSE(path.isEmpty());

    EXPECT_EQ(analizzaWav(path, dialogs), wavCase.wavDuration);

    if (wavCase.message == nullptr) {
        EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().value(0).text.toStdString();
    } else {
        ASSERT_EQ(dialogs.messages().size(), 1);
        const MessageRequest expected{path + *wavCase.message, QStringLiteral("Vandrelo"),
                                      MessageIcon::None, MessageButtons::Ok, 0};
        EXPECT_EQ(dialogs.messages().front(), expected)
            << dialogs.messages().front().text.toStdString();
    }
}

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

TEST(WavHeaderReading, TakesTheFieldsAtTheirOffsets) {
    HandWav wav = stereo(0x01020304);
    wav.rate = 0x12345678;
    wav.byteRate = 0xAABBCCDD;
    wav.align = 0x0105;
    wav.bits = 0x0207;
    const std::optional<WavHeader> header = parseWavHeader(wav.bytes());
    ASSERT_TRUE(header.has_value());
    EXPECT_EQ(*header, (WavHeader{0x5678, 0xDD, 0x05, 0x07, 0x01020304}));
}

TEST(WavHeaderReading, LooksForDataAtAThousandPositionsOnly) {
    // A data chunk behind the search is not found, however much of the file follows it.
    HandWav wav = dataAt(1036);
    wav.payload = 4096;
    EXPECT_FALSE(parseWavHeader(wav.bytes()).has_value());
    EXPECT_TRUE(parseWavHeader(dataAt(1035).bytes()).has_value());
}

}  // namespace
}  // namespace vandrelo
