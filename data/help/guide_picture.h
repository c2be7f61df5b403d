#pragma once

#include "data/help/guide_markup.h"

#include <QByteArray>
#include <QMap>
#include <QString>

#include <optional>

namespace vandrelo::guide {

// A PNG picture of the guide: its bytes, embedded as they are, and its size from its header.
struct Picture {
    QByteArray bytes;
    int width = 0;
    int height = 0;
};

// The size a PNG file's IHDR chunk gives; nothing when the bytes are not a PNG.
std::optional<Picture> pngPicture(const QByteArray& bytes);

// Every picture the document names, read from `folder`. A picture that is missing or not a PNG
// is an error of the document, named by its source line and its path.
QMap<QString, Picture> loadPictures(Document& document, const QString& folder);

}  // namespace vandrelo::guide
