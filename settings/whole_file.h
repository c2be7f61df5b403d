#pragma once

#include <QByteArray>
#include <QString>

namespace vandrelo {

// Puts `content` in place of the file at `path`, whole or not at all: written beside it and
// renamed over it only once every byte has been written out, so that a kill or a full disk leaves
// the old file as it was. False when it could not be written.
bool saveWhole(const QString& path, const QByteArray& content);

}  // namespace vandrelo
