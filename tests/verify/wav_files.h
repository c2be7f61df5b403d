#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

namespace vandrelo::testing {

// A WAV file written by sox at `path` (its folders made first): `frames` sample frames of a
// tone in the given format, which sox writes as it writes the performers' files (a plain format
// chunk up to 16 bits and 2 channels, an extensible one with a fact chunk beyond). Empty, and a
// test failure, when sox fails.
QString soxWav(const QString& path, int rate, int bits, int channels, int frames);

// A chunk with an identifier and a payload of zero bytes, padded to an even size as RIFF wants.
QByteArray chunk(const QByteArray& id, int payloadSize);

// A WAV header written byte by byte, for the layouts sox does not write: odd chunks, odd sizes,
// odd field values and files that end early.
struct HandWav {
    int rate = 44100;
    int channels = 2;
    int bits = 16;
    std::optional<int> align;         // channels × bits / 8 unless given
    std::optional<quint32> byteRate;  // rate × align unless given
    QByteArray formatId = "fmt ";
    std::optional<quint32>
        formatSize;               // the size of the fields (16) and the extra bytes unless given
    int formatExtra = 0;          // zero bytes after the 16 bytes of fields
    QByteArray chunksBeforeData;  // placed between the format chunk and the data chunk
    QByteArray dataId = "data";
    quint32 dataSize = 0;
    int payload = 0;                 // audio bytes actually written after the size
    QByteArray chunksAfterData;      // placed after the audio bytes
    std::optional<int> truncatedTo;  // the file ends after this many bytes

    QByteArray bytes() const;
};

// Writes bytes at `path`, making its folders.
QString writeFile(const QString& path, const QByteArray& content);

// A named pipe at `path` (its folders made first), as a stray FIFO in a performer's loop folder.
// Empty, and a test failure, when it cannot be made.
QString makeFifo(const QString& path);

// Watches code that must never block on the FIFOs of a folder. Should it still run after a
// generous limit, every FIFO under the folder is opened for writing and closed again, over and
// over until the code returns: that releases a reader stuck in open() or read(), so a regression
// fails the test instead of hanging the whole suite.
class BlockWatch {
public:
    explicit BlockWatch(QString folder);
    ~BlockWatch();
    BlockWatch(const BlockWatch&) = delete;
    BlockWatch& operator=(const BlockWatch&) = delete;

    // Ends the watch; true when the code had to be released.
    bool finish();

private:
    void watch();

    const QString folder_;
    std::mutex mutex_;
    std::condition_variable finished_;
    bool done_ = false;
    bool released_ = false;
    std::thread watcher_;
};

}  // namespace vandrelo::testing
