#include "player/verify/wav_check.h"

#include "components/user_dialogs.h"

#include <QByteArrayView>
#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace vandrelo {

namespace {

// "RIFF", its size, "WAVE"; then the chunks, each an identifier, a little-endian size and that
// many bytes, padded to an even count.
constexpr int kRiffHeader = 12;
constexpr int kChunkHeader = 8;
// Format tag, channels, rate, byte rate, block align, bits per sample.
constexpr int kFormatFields = 16;
// Real files hold a handful of chunks; a file made of millions of empty ones must not keep the
// check walking for minutes.
constexpr int kChunkLimit = 4096;

constexpr int kRate = 44100;

int byteAt(const char* bytes, int offset) {
    return static_cast<unsigned char>(bytes[offset]);
}

quint32 littleEndian32(const char* bytes) {
    return static_cast<quint32>(byteAt(bytes, 0)) | static_cast<quint32>(byteAt(bytes, 1)) << 8 |
           static_cast<quint32>(byteAt(bytes, 2)) << 16 |
           static_cast<quint32>(byteAt(bytes, 3)) << 24;
}

WavReading fault(WavFault why) {
    return {why, {}};
}

// Walks the chunks of a file of `size` bytes until it has both the format and the data chunk.
// `readAt(offset, out, length)` fills `out` with the bytes at `offset`, which the walk has
// checked to lie inside the file; it returns false when they cannot be read.
template <typename ReadAt>
WavReading walkChunks(qint64 size, const ReadAt& readAt) {
    if (size < kRiffHeader) {
        return fault(WavFault::Damaged);
    }
    char riff[kRiffHeader];
    if (!readAt(0, riff, kRiffHeader)) {
        return fault(WavFault::Unreadable);
    }
    if (QByteArrayView(riff, 4) != "RIFF" || QByteArrayView(riff + 8, 4) != "WAVE") {
        return fault(WavFault::Damaged);
    }
    // The size in the RIFF header is not consulted: the file's own size bounds every chunk, and
    // a wrong total behind a whole data chunk does not keep the file from playing.
    WavHeader header;
    bool haveFormat = false;
    bool haveData = false;
    qint64 at = kRiffHeader;
    for (int chunks = 0; chunks < kChunkLimit; ++chunks) {
        if (at + kChunkHeader > size) {
            return fault(WavFault::Damaged);  // cut short, or no format or data chunk
        }
        char head[kChunkHeader];
        if (!readAt(at, head, kChunkHeader)) {
            return fault(WavFault::Unreadable);
        }
        const QByteArrayView id(head, 4);
        const quint32 length = littleEndian32(head + 4);
        const qint64 payload = at + kChunkHeader;
        // A data chunk that promises more than the file holds is a cut file (or one written
        // through a pipe, with a made-up size): its duration would be a guess.
        if (payload + length > size) {
            return fault(WavFault::Damaged);
        }
        if (id == "fmt " && !haveFormat) {
            if (length < kFormatFields) {
                return fault(WavFault::Damaged);
            }
            char format[kFormatFields];
            if (!readAt(payload, format, kFormatFields)) {
                return fault(WavFault::Unreadable);
            }
            header.rate = byteAt(format, 4) + 256 * byteAt(format, 5);
            header.byteRateLow = byteAt(format, 8);
            header.align = byteAt(format, 12);
            header.bits = byteAt(format, 14);
            haveFormat = true;
        } else if (id == "data" && !haveData) {
            header.dataSize = length;
            haveData = true;
        }
        if (haveFormat && haveData) {
            return {WavFault::None, header};
        }
        // A chunk of odd size is followed by a pad byte. A writer that left it out has the next
        // identifier one byte early, which the walk then misses: the sound library refuses such
        // files too.
        at = payload + length + (length % 2);
    }
    return fault(WavFault::Damaged);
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

bool readFully(int fd, qint64 offset, char* out, int length) {
    while (length > 0) {
        const ssize_t got = ::pread(fd, out, static_cast<size_t>(length), offset);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return false;  // a read error, or the file became shorter
        }
        out += got;
        offset += got;
        length -= static_cast<int>(got);
    }
    return true;
}

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

}  // namespace

WavReading parseWavHeader(const QByteArray& file) {
    return walkChunks(file.size(), [&file](qint64 offset, char* out, int length) {
        std::memcpy(out, file.constData() + offset, static_cast<size_t>(length));
        return true;
    });
}

WavReading readWavHeader(const QString& path) {
    if (path.isEmpty()) {
        return fault(WavFault::Unreadable);
    }
    const QByteArray name = QFile::encodeName(path);
    // Only regular files are opened: opening a FIFO waits for a writer, for ever, and opening a
    // device may act on it.
    struct stat info {};
    if (::stat(name.constData(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return fault(WavFault::Unreadable);
    }
    // The name may be replaced between the look and the open: the open never waits, and the file
    // it gave is looked at again.
    const FileDescriptor file(::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (file.get() < 0 || ::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return fault(WavFault::Unreadable);
    }
    return walkChunks(static_cast<qint64>(info.st_size),
                      [&file](qint64 offset, char* out, int length) {
                          return readFully(file.get(), offset, out, length);
                      });
}

WavFinding judgeWav(const QString& wavPath, const WavReading& reading) {
    if (reading.fault != WavFault::None) {
        return {reading.fault, {}, 0};
    }
    // The byte rate is not consulted: for PCM it follows from rate, channels and bits, and its
    // lowest byte alone would pass only 44100 Hz stereo and silence every check for mono files.
    const WavHeader& header = reading.header;
    const qint64 size = header.dataSize;
    if (header.bits != 16) {
        return {WavFault::None, wavPath + wav_message::kNot16Bits, size};
    }
    if (header.rate != kRate) {
        return {WavFault::None, wavPath + wav_message::kNot44100, size};
    }
    if (header.align == 2 || header.align == 4) {
        return {WavFault::None, {}, milliseconds(header.dataSize, header.align, kRate)};
    }
    return {WavFault::None, wavPath + wav_message::kNotMonoOrStereo, size};
}

WavFinding analizzaWav(const QString& wavPath, UserDialogs& dialogs) {
    WavFinding finding = judgeWav(wavPath, readWavHeader(wavPath));
    if (!finding.message.isEmpty()) {
        dialogs.message(
            {finding.message, wav_message::kTitle, MessageIcon::None, MessageButtons::Ok, 0});
    }
    return finding;
}

}  // namespace vandrelo
