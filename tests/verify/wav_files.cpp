/*
 * Builds the files the WAV tests read and watches for reads that block. soxWav runs the sox
 * program to write real files. HandWav::bytes assembles a RIFF file field by field with
 * putLittleEndian and chunk, so any size field can disagree with what follows it. writeFile and
 * makeFifo place bytes or a named pipe at a path after making its folders. BlockWatch starts a
 * thread on construction that waits for finish() up to a 30-second limit; past it, the thread
 * keeps opening and closing every FIFO under its folder until finish() is called.
 */
#include "tests/verify/wav_files.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <utility>

namespace vandrelo::testing {

namespace {

// Appends the low `bytes` bytes of value, least significant first: 0x0102 with 2 gives 02 01.
void putLittleEndian(QByteArray& out, quint32 value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
        out.append(static_cast<char>((value >> (8 * i)) & 0xFF));
    }
}

}  // namespace

QString soxWav(const QString& path, int rate, int bits, int channels, int frames) {
    if (QStandardPaths::findExecutable(QStringLiteral("sox")).isEmpty()) {
        ADD_FAILURE()
            << "sox is not installed; the verification tests make their WAV files with it";
        return {};
    }
    // The folders are made here first, because sox only writes the file.
    QDir().mkpath(QFileInfo(path).absolutePath());
    // The rate is given to the null input too, so that the length in frames is not resampled.
    const QStringList arguments{QStringLiteral("-r"),      QString::number(rate),
                                QStringLiteral("-n"),      QStringLiteral("-b"),
                                QString::number(bits),     QStringLiteral("-c"),
                                QString::number(channels), path,
                                QStringLiteral("synth"),   QStringLiteral("%1s").arg(frames),
                                QStringLiteral("sine"),    QStringLiteral("440"),
                                QStringLiteral("vol"),     QStringLiteral("0.5")};
    QProcess sox;
    sox.start(QStringLiteral("sox"), arguments);
    // A run still going after 60 s, a crash and a nonzero exit all fail, reported with sox's
    // standard error.
    if (!sox.waitForFinished(60000) || sox.exitStatus() != QProcess::NormalExit ||
        sox.exitCode() != 0) {
        ADD_FAILURE() << "sox " << arguments.join(QLatin1Char(' ')).toStdString()
                      << " failed: " << sox.readAllStandardError().toStdString();
        return {};
    }
    return path;
}

// chunk("LIST", 1001) is 4 + 4 + 1002 = 1010 bytes: the id, a size field saying 1001, then zeros
// including the pad. The id is appended as given, without a length check.
QByteArray chunk(const QByteArray& id, int payloadSize) {
    QByteArray out = id;
    putLittleEndian(out, static_cast<quint32>(payloadSize), 4);
    out.append(payloadSize + payloadSize % 2, '\0');
    return out;
}

QByteArray HandWav::bytes() const {
    // With the defaults the align is 2 × 16 / 8 = 4, and the byte rate below is 44100 × 4 =
    // 176400.
    const int blockAlign = align.value_or(channels * bits / 8);
    QByteArray format;
    putLittleEndian(format, 1, 2);  // PCM
    putLittleEndian(format, static_cast<quint32>(channels), 2);
    putLittleEndian(format, static_cast<quint32>(rate), 4);
    putLittleEndian(format,
                    byteRate.has_value()
                        ? *byteRate
                        : static_cast<quint32>(rate) * static_cast<quint32>(blockAlign),
                    4);
    putLittleEndian(format, static_cast<quint32>(blockAlign), 2);
    putLittleEndian(format, static_cast<quint32>(bits), 2);

    format.append(formatExtra, '\0');

    QByteArray body = "WAVE" + formatId;
    // By default the size field is the real length, 16 plus the extra bytes, so it disagrees only
    // when formatSize is set.
    putLittleEndian(body, formatSize.value_or(static_cast<quint32>(format.size())), 4);
    body += format;
    // An odd format length gets a pad byte, which the size field does not count.
    if (format.size() % 2 != 0) {
        body.append('\0');
    }
    body += chunksBeforeData;
    body += dataId;
    // The declared size and the payload written are independent, so a file can promise more data
    // than it holds.
    putLittleEndian(body, dataSize, 4);
    body.append(payload, '\0');
    body += chunksAfterData;

    QByteArray file = "RIFF";
    // The RIFF size counts everything after this field and is taken before truncation, so a cut
    // file still claims its full length.
    putLittleEndian(file, static_cast<quint32>(body.size()), 4);
    file += body;
    if (truncatedTo.has_value()) {
        file.truncate(*truncatedTo);
    }
    return file;
}

QString writeFile(const QString& path, const QByteArray& content) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile out(path);
    // A failed open marks the test failed, yet the path is still returned.
    EXPECT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    out.write(content);
    return path;
}

QString makeFifo(const QString& path) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    // 0600 lets only the owner read and write the pipe.
    if (::mkfifo(QFile::encodeName(path).constData(), 0600) != 0) {
        ADD_FAILURE() << "mkfifo " << path.toStdString() << ": " << std::strerror(errno);
        return {};
    }
    return path;
}

BlockWatch::BlockWatch(QString folder)
    : folder_(std::move(folder)), watcher_([this] { watch(); }) {}

BlockWatch::~BlockWatch() {
    finish();
}

// A second call, as from the destructor, finds the thread already joined and returns the same
// flag.
bool BlockWatch::finish() {
    {
        const std::lock_guard lock(mutex_);
        done_ = true;
    }
    finished_.notify_all();
    if (watcher_.joinable()) {
        watcher_.join();
    }
    // The flag is read after the join, once the watcher can no longer write it.
    return released_;
}

void BlockWatch::watch() {
    // Far beyond what reading a header takes on a loaded machine: only code that waits for a
    // writer gets here.
    constexpr auto kLimit = std::chrono::seconds(30);
    constexpr auto kAgain = std::chrono::milliseconds(100);
    std::unique_lock lock(mutex_);
    // Returns at once if finish() is called within the limit.
    if (finished_.wait_for(lock, kLimit, [this] { return done_; })) {
        return;
    }
    released_ = true;
    while (!done_) {
        // The lock is released during each scan so that finish() can set done_ meanwhile; the flag
        // is checked again after every round.
        lock.unlock();
        // QDir::System is what lists special files such as FIFOs, which QDir::Files alone leaves
        // out.
        QDirIterator entries(folder_, QDir::System | QDir::Files | QDir::Hidden,
                             QDirIterator::Subdirectories);
        while (entries.hasNext()) {
            const QByteArray name = QFile::encodeName(entries.next());
            struct stat info {};
            if (::stat(name.constData(), &info) == 0 && S_ISFIFO(info.st_mode)) {
                // Succeeds only while a reader has the FIFO open, or waits in open() for a
                // writer; closing it at once gives that reader the end of the file.
                const int fd = ::open(name.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                if (fd >= 0) {
                    ::close(fd);
                }
            }
        }
        lock.lock();
        // Another round every 100 ms until finish() is called.
        finished_.wait_for(lock, kAgain, [this] { return done_; });
    }
}

}  // namespace vandrelo::testing
