// The tags of a dropped MP3 file, read with TagLib from whatever bytes the file holds: the reader
// gives tags or says the file is unreadable, never crashes, and never changes the file.

#include "components/real/taglib_tag_reader.h"
#include "fuzz/fuzz_support.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vandrelo;
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString path = fuzz::writeScratchFile(QStringLiteral("canzone.mp3"), bytes);
    TaglibTagReader reader;
    if (!reader.analyse(path) && (!reader.title().isEmpty() || !reader.artist().isEmpty())) {
        fuzz::fail("an unreadable file gave tags");
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.readAll() != bytes) {
        fuzz::fail("reading the tags changed the file");
    }
    return 0;
}
