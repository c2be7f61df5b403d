#include "components/real/taglib_tag_reader.h"

#include <QFile>

#include <taglib/audioproperties.h>
#include <taglib/fileref.h>
#include <taglib/tag.h>
#include <taglib/tfilestream.h>

namespace vandrelo {

namespace {

QString text(const TagLib::String& value) {
    return QString::fromStdString(value.to8Bit(true));
}

}  // namespace

bool TaglibTagReader::analyse(const QString& path) {
    title_.clear();
    artist_.clear();
    const QByteArray name = QFile::encodeName(path);
    // Read only: a file dropped for import is never changed, not even its access for writing.
    TagLib::FileStream stream(name.constData(), true);
    if (!stream.isOpen()) {
        return false;
    }
    // The fast reading of the audio properties is enough to tell whether there is audio at all.
    const TagLib::FileRef file(&stream, true, TagLib::AudioProperties::Fast);
    if (file.isNull() || file.audioProperties() == nullptr ||
        file.audioProperties()->lengthInMilliseconds() <= 0) {
        return false;
    }
    if (const TagLib::Tag* tag = file.tag()) {
        title_ = text(tag->title());
        artist_ = text(tag->artist());
    }
    return true;
}

}  // namespace vandrelo
