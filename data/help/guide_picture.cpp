/*
 * Loads the PNG files that picture blocks name: pngPicture checks a file's signature and IHDR
 * header and takes its size from there, and loadPictures turns each missing or refused file into
 * an error of the document, leaving its name out of the map.
 */
#include "data/help/guide_picture.h"

#include <QDir>
#include <QFile>

namespace vandrelo::guide {

namespace {

// Big-endian, as PNG stores sizes: 00 00 01 E0 gives 480; the bytes at..at+3 must exist, which
// pngPicture's 24-byte check ensures.
quint32 bigEndian32(const QByteArray& bytes, qsizetype at) {
    quint32 value = 0;
    for (qsizetype i = 0; i < 4; ++i) {
        value = (value << 8) | static_cast<quint8>(bytes.at(at + i));
    }
    return value;
}

}  // namespace

std::optional<Picture> pngPicture(const QByteArray& bytes) {
    // Signature (8 bytes), then the first chunk: length (4), "IHDR" (4), width (4), height (4).
    static const QByteArray signature("\x89PNG\r\n\x1a\n", 8);
    if (bytes.size() < 24 || !bytes.startsWith(signature) || bytes.mid(12, 4) != "IHDR") {
        return std::nullopt;
    }
    const quint32 width = bigEndian32(bytes, 16);
    const quint32 height = bigEndian32(bytes, 20);
    // Zero or over 100000 is refused, which also keeps the size within int.
    if (width == 0 || height == 0 || width > 100000 || height > 100000) {
        return std::nullopt;
    }
    Picture picture;
    picture.bytes = bytes;
    picture.width = static_cast<int>(width);
    picture.height = static_cast<int>(height);
    return picture;
}

QMap<QString, Picture> loadPictures(Document& document, const QString& folder) {
    QMap<QString, Picture> pictures;
    for (const Block& block : document.blocks) {
        // A loaded name is read once; a failed one stays out of the map, so each later block
        // naming it reports its own line.
        if (block.kind != Block::Kind::Picture || pictures.contains(block.picture)) {
            continue;
        }
        const QString path = QDir(folder).filePath(block.picture);
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            document.errors.append(
                QStringLiteral("line %1: picture missing: %2").arg(block.line).arg(path));
            continue;
        }
        const std::optional<Picture> picture = pngPicture(file.readAll());
        if (!picture) {
            document.errors.append(
                QStringLiteral("line %1: not a PNG picture: %2").arg(block.line).arg(path));
            continue;
        }
        pictures.insert(block.picture, *picture);
    }
    return pictures;
}

}  // namespace vandrelo::guide
