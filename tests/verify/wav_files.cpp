#include "tests/verify/wav_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace vandrelo::testing {

namespace {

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
    if (!sox.waitForFinished(60000) || sox.exitStatus() != QProcess::NormalExit ||
        sox.exitCode() != 0) {
        ADD_FAILURE() << "sox " << arguments.join(QLatin1Char(' ')).toStdString()
                      << " failed: " << sox.readAllStandardError().toStdString();
        return {};
    }
    return path;
}

QByteArray chunk(const QByteArray& id, int payloadSize) {
    QByteArray out = id;
    putLittleEndian(out, static_cast<quint32>(payloadSize), 4);
    out.append(payloadSize + payloadSize % 2, '\0');
    return out;
}

QByteArray HandWav::bytes() const {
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

    QByteArray body = "WAVEfmt ";
    putLittleEndian(body, static_cast<quint32>(format.size()), 4);
    body += format;
    body += chunksBeforeData;
    body += dataId;
    putLittleEndian(body, dataSize, 4);
    body.append(payload, '\0');

    QByteArray file = "RIFF";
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
    EXPECT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    out.write(content);
    return path;
}

}  // namespace vandrelo::testing
