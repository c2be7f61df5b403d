#include "player/verify/wav_check.h"

#include "components/user_dialogs.h"

#include <QFile>

namespace vandrelo {

namespace {

constexpr int kSearchStart = 36;
// The last search position, its four identifier bytes and the four size bytes behind them.
constexpr qint64 kHeadLimit = kSearchStart + kDataSearchPositions - 1 + 8;

constexpr int kRate = 44100;

int byteAt(const QByteArray& bytes, qsizetype offset) {
    return static_cast<unsigned char>(bytes.at(offset));
}

// 1000 × size / align / rate, rounded to a whole number with halves to the even neighbour,
// computed exactly: the numerator stays below 2^42.
qint64 milliseconds(quint32 size, int align, int rate) {
    const qint64 numerator = 1000 * static_cast<qint64>(size);
    const qint64 denominator = static_cast<qint64>(align) * rate;
    qint64 quotient = numerator / denominator;
    const qint64 twiceRest = 2 * (numerator % denominator);
    if (twiceRest > denominator || (twiceRest == denominator && quotient % 2 != 0)) {
        ++quotient;
    }
    return quotient;
}

}  // namespace

std::optional<WavHeader> parseWavHeader(const QByteArray& head) {
    if (head.size() < kSearchStart) {
        return std::nullopt;
    }
    WavHeader header;
    header.rate = byteAt(head, 24) + 256 * byteAt(head, 25);
    header.byteRateLow = byteAt(head, 28);
    header.align = byteAt(head, 32);
    header.bits = byteAt(head, 34);
    // A file that ends inside the search, or holds no "data" where it looks, has no size worth
    // reading; the caller takes it as a file without data.
    for (qsizetype at = kSearchStart; at < kSearchStart + kDataSearchPositions; ++at) {
        if (at + 4 > head.size()) {
            return std::nullopt;
        }
        if (head.sliced(at, 4) == "data") {
            if (at + 8 > head.size()) {
                return std::nullopt;
            }
            header.dataSize = static_cast<quint32>(byteAt(head, at + 4)) |
                              static_cast<quint32>(byteAt(head, at + 5)) << 8 |
                              static_cast<quint32>(byteAt(head, at + 6)) << 16 |
                              static_cast<quint32>(byteAt(head, at + 7)) << 24;
            return header;
        }
    }
    return std::nullopt;
}

std::optional<WavHeader> readWavHeader(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return std::nullopt;
    }
    return parseWavHeader(file.read(kHeadLimit));
}

WavFinding judgeWav(const QString& wavPath, const std::optional<WavHeader>& header) {
    if (!header.has_value()) {
        return {};
    }
    // The byte rate is not consulted: for PCM it follows from rate, channels and bits, and its
    // lowest byte alone would pass only 44100 Hz stereo and silence every check for mono files.
    const qint64 size = header->dataSize;
    if (header->bits != 16) {
        return {wavPath + wav_message::kNot16Bits, size};
    }
    if (header->rate != kRate) {
        return {wavPath + wav_message::kNot44100, size};
    }
    if (header->align == 2 || header->align == 4) {
        return {{}, milliseconds(header->dataSize, header->align, kRate)};
    }
    return {wavPath + wav_message::kNotMonoOrStereo, size};
}

qint64 analizzaWav(const QString& wavPath, UserDialogs& dialogs) {
    const WavFinding finding = judgeWav(wavPath, readWavHeader(wavPath));
    if (!finding.message.isEmpty()) {
        dialogs.message(
            {finding.message, wav_message::kTitle, MessageIcon::None, MessageButtons::Ok, 0});
    }
    return finding.wavDuration;
}

}  // namespace vandrelo
