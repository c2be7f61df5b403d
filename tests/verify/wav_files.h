#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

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
    QByteArray chunksBeforeData;      // placed between the format chunk and the data chunk
    QByteArray dataId = "data";
    quint32 dataSize = 0;
    int payload = 0;                 // audio bytes actually written after the size
    std::optional<int> truncatedTo;  // the file ends after this many bytes

    QByteArray bytes() const;
};

// Writes bytes at `path`, making its folders.
QString writeFile(const QString& path, const QByteArray& content);

}  // namespace vandrelo::testing
