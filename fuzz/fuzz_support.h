#pragma once

// What the fuzz targets share: taking an input apart into the values a target needs, and a
// private folder for the files that some entry points only take by name.

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace vandrelo::fuzz {

// Takes an input from the front: single bytes for choices, pieces cut at a marker byte for
// texts. Past the end it gives zeros and empty pieces, so every input means something.
class InputReader {
public:
    InputReader(const std::uint8_t* data, std::size_t size)
        : data_(reinterpret_cast<const char*>(data)), size_(size) {}

    bool atEnd() const { return at_ >= size_; }
    std::size_t remaining() const { return size_ - at_; }

    std::uint8_t byte() { return atEnd() ? 0 : static_cast<std::uint8_t>(data_[at_++]); }
    bool flag() { return (byte() & 1) != 0; }
    std::uint32_t uint32() {
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i) {
            value |= static_cast<std::uint32_t>(byte()) << (8 * i);
        }
        return value;
    }
    // The bytes up to the next `marker` (dropped) or the end.
    QByteArray piece(char marker = '\0') {
        const std::size_t start = at_;
        while (at_ < size_ && data_[at_] != marker) {
            ++at_;
        }
        QByteArray bytes(data_ + start, static_cast<qsizetype>(at_ - start));
        if (at_ < size_) {
            ++at_;
        }
        return bytes;
    }
    // At most `count` bytes.
    QByteArray take(std::size_t count) {
        const std::size_t length = count < remaining() ? count : remaining();
        QByteArray bytes(data_ + at_, static_cast<qsizetype>(length));
        at_ += length;
        return bytes;
    }
    QByteArray rest() { return take(remaining()); }

private:
    const char* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

// A folder of this process's own, removed at its end. In memory when the system has such a
// folder: a file written and cut again thousands of times a second waits on a real disk.
inline const QString& scratchFolder() {
    static QTemporaryDir folder(QFileInfo(QStringLiteral("/dev/shm")).isWritable()
                                    ? QStringLiteral("/dev/shm/vandrelo-fuzz-XXXXXX")
                                    : QStringLiteral("/tmp/vandrelo-fuzz-XXXXXX"));
    if (!folder.isValid()) {
        std::fprintf(stderr, "fuzz: no temporary folder\n");
        std::abort();
    }
    static const QString path = folder.path();
    return path;
}

// Writes `bytes` to `name` in the scratch folder, replacing what was there; returns its path.
inline QString writeScratchFile(const QString& name, const QByteArray& bytes) {
    const QString path = scratchFolder() + QLatin1Char('/') + name;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(bytes) != bytes.size()) {
        std::fprintf(stderr, "fuzz: cannot write %s\n", qPrintable(path));
        std::abort();
    }
    return path;
}

// A property of the code under test that the input broke: stops the run as a crash would, so
// that the fuzzer keeps the input.
[[noreturn]] inline void fail(const char* what) {
    std::fprintf(stderr, "fuzz: %s\n", what);
    std::abort();
}

}  // namespace vandrelo::fuzz
