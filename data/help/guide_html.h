#pragma once

#include "data/help/guide_markup.h"
#include "data/help/guide_picture.h"

#include <QByteArray>
#include <QMap>

namespace vandrelo::guide {

// The guide as one self-contained HTML page (UTF-8, inline style, no scripts, nothing fetched
// from elsewhere) with a table of contents; the pictures are the files `pictureFolder/name`
// beside it ("img" in the installed html folder).
QByteArray htmlDocument(const Document& document, const QMap<QString, Picture>& pictures,
                        const QString& pictureFolder);

}  // namespace vandrelo::guide
