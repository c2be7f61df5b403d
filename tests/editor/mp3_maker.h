#pragma once

// MP3 files made at test time: a short tone encoded by lame, tagged by eyeD3 or id3v2.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QtEndian>

#include <gtest/gtest.h>

#include <cmath>

namespace vandrelo::testing {

// A WAV file of a 440 Hz tone, 16-bit mono.
inline QByteArray toneWav(double seconds = 0.3, int rate = 44100) {
    const auto frames = static_cast<quint32>(seconds * rate);
    QByteArray data;
    data.reserve(static_cast<qsizetype>(frames) * 2);
    for (quint32 i = 0; i < frames; ++i) {
        const auto sample =
            static_cast<qint16>(8000.0 * std::sin(2.0 * 3.14159265358979 * 440.0 * i / rate));
        data.append(static_cast<char>(sample & 0xff));
        data.append(static_cast<char>((sample >> 8) & 0xff));
    }
    const auto le32 = [](quint32 v) {
        QByteArray b(4, '\0');
        qToLittleEndian(v, b.data());
        return b;
    };
    const auto le16 = [](quint16 v) {
        QByteArray b(2, '\0');
        qToLittleEndian(v, b.data());
        return b;
    };
    QByteArray wav("RIFF");
    wav += le32(36 + static_cast<quint32>(data.size())) + "WAVEfmt " + le32(16) + le16(1) +
           le16(1) + le32(static_cast<quint32>(rate)) + le32(static_cast<quint32>(rate) * 2) +
           le16(2) + le16(16) + "data" + le32(static_cast<quint32>(data.size())) + data;
    return wav;
}

// Runs a tool to its end; a test fails when it does not succeed.
inline bool runTool(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.start();
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString() << " " << arguments.join(' ').toStdString()
                      << " failed: " << process.readAllStandardError().toStdString();
        return false;
    }
    return true;
}

// Makes MP3 files in a folder: one tone encoded once, copied under each name and tagged.
class Mp3Maker {
public:
    explicit Mp3Maker(QString folder) : folder_(std::move(folder)) { QDir().mkpath(folder_); }

    QString path(const QString& name) const { return QDir(folder_).filePath(name); }

    // An untagged MP3.
    QString plain(const QString& name) {
        const QString target = path(name);
        QFile::remove(target);
        EXPECT_TRUE(QFile::copy(encoded(), target)) << name.toStdString();
        QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
        return target;
    }
    // Tagged by eyeD3 with an ID3v2 tag of that version ("2.3", "2.4") in that text encoding
    // ("latin1", "utf16", "utf8").
    QString eyeD3(const QString& name, const QString& version, const QString& encoding,
                  const QString& title, const QString& artist) {
        const QString target = plain(name);
        QStringList arguments{QStringLiteral("--quiet"), QStringLiteral("--to-v") + version,
                              QStringLiteral("--encoding"), encoding};
        if (!title.isEmpty()) {
            arguments << QStringLiteral("--title") << title;
        }
        if (!artist.isEmpty()) {
            arguments << QStringLiteral("--artist") << artist;
        }
        runTool(QStringLiteral("eyeD3"), arguments << target);
        return target;
    }
    // Tagged by id3v2: an ID3v1 tag ("1") or an ID3v2.3 tag ("2").
    QString id3v2(const QString& name, const QString& version, const QString& title,
                  const QString& artist) {
        const QString target = plain(name);
        QStringList arguments{QStringLiteral("-") + version};
        if (!title.isEmpty()) {
            arguments << QStringLiteral("-t") << title;
        }
        if (!artist.isEmpty()) {
            arguments << QStringLiteral("-a") << artist;
        }
        runTool(QStringLiteral("id3v2"), arguments << target);
        return target;
    }
    // Any other file, under any name.
    QString file(const QString& name, const QByteArray& content) {
        const QString target = path(name);
        QFile out(target);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(content);
        return target;
    }

private:
    QString encoded() {
        if (encoded_.isEmpty()) {
            const QString wav = file(QStringLiteral(".tone.wav"), toneWav());
            encoded_ = path(QStringLiteral(".tone.mp3"));
            runTool(QStringLiteral("lame"), {QStringLiteral("--quiet"), wav, encoded_});
        }
        return encoded_;
    }

    QString folder_;
    QString encoded_;
};

}  // namespace vandrelo::testing
