#pragma once

#include <QString>
#include <QtGlobal>

namespace vandrelo {

class UserDialogs;

// Why a file's header could not be read.
enum class WavFault {
    None,
    // Missing, refused by the system, or not a regular file: a FIFO or a device is never waited
    // for, so a stray one in the loop folder cannot stall the check.
    Unreadable,
    // Not a whole RIFF WAVE file: cut short, a chunk (the data chunk included) that claims more
    // bytes than the file holds, no format chunk or one too short, no data chunk.
    Damaged,
};

// The fields of the format chunk that the check reads, and the size of the data chunk.
struct WavHeader {
    int rate = 0;         // low 16 bits of the sample rate (format bytes 4, 5)
    int byteRateLow = 0;  // lowest byte of the byte rate (format byte 8)
    int align = 0;        // low byte of the block align (format byte 12)
    int bits = 0;         // low byte of the bits per sample (format byte 14)
    quint32 dataSize = 0;

    bool operator==(const WavHeader&) const = default;
};

struct WavReading {
    WavFault fault = WavFault::None;
    WavHeader header;  // meaningful only without a fault
};

// The header found by walking the RIFF chunks, wherever the format and data chunks lie. The
// file is opened without waiting and only when it is a regular file.
WavReading readWavHeader(const QString& path);
WavReading parseWavHeader(const QByteArray& file);

// What the check makes of a header: the message shown for a refused format (empty when it is
// accepted) and WavDuration, 0 for a file that could not be read.
struct WavFinding {
    WavFault fault = WavFault::None;
    QString message;
    qint64 wavDuration = 0;
};
WavFinding judgeWav(const QString& wavPath, const WavReading& reading);

// The check of one file. Without a fault, WavDuration is the playing time in milliseconds of a
// 44100 Hz 16-bit mono or stereo file, rounded half to even, or for a refused format the data
// size, after its message box (OK only). A fault shows no box: the caller reports it.
WavFinding analizzaWav(const QString& wavPath, UserDialogs& dialogs);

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
