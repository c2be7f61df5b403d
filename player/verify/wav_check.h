#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

namespace vandrelo {

class UserDialogs;

// The fields of a WAV header that the check reads, at the fixed offsets of the plain RIFF WAVE
// layout; nothing else of the file is interpreted.
struct WavHeader {
    int rate = 0;         // low 16 bits of the sample rate (offsets 24, 25)
    int byteRateLow = 0;  // lowest byte of the byte rate (offset 28)
    int align = 0;        // low byte of the block align (offset 32)
    int bits = 0;         // low byte of the bits per sample (offset 34)
    quint32 dataSize = 0;

    bool operator==(const WavHeader&) const = default;
};

// "data" is searched for at this many positions from offset 36, so it must start within the
// first 1036 bytes of the file.
inline constexpr int kDataSearchPositions = 1000;

// The header of a file, or nothing when the file is missing or ends before the data size, or
// when no data chunk starts where the search looks.
std::optional<WavHeader> readWavHeader(const QString& path);
std::optional<WavHeader> parseWavHeader(const QByteArray& head);

// What the check makes of a header: the message shown for a refused format (empty when it is
// accepted) and WavDuration.
struct WavFinding {
    QString message;
    qint64 wavDuration = 0;
};
WavFinding judgeWav(const QString& wavPath, const std::optional<WavHeader>& header);

// WavDuration of a file: the playing time in milliseconds of a 44100 Hz 16-bit mono or stereo
// file, rounded half to even; for a refused format the data size, after its message box (OK
// only); 0 without a message for a file that cannot be read as far as its data size.
qint64 analizzaWav(const QString& wavPath, UserDialogs& dialogs);

namespace wav_message {
// Each follows the file's path.
inline const QString kNot16Bits =
    QStringLiteral(": Questo file audio non è stato registrato a 16 bits!.");
inline const QString kNot44100 =
    QStringLiteral(": La frequenza di campionamento non è 44100 kHz!.");
inline const QString kNotMonoOrStereo =
    QStringLiteral(": Questo file audio non è ne mono ne stereo!?.");
// A box without a title of its own shows the player's project title.
inline const QString kTitle = QStringLiteral("Vandrelo");
}  // namespace wav_message

}  // namespace vandrelo
