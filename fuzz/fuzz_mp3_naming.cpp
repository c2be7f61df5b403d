// The song a dropped MP3 file becomes, from its name and the tags read: any name, tags and
// separator give a song with a title, and Groove1 the name as it is on disk.

#include "editor/import/mp3_naming.h"
#include "fuzz/fuzz_support.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vandrelo;
    fuzz::InputReader input(data, size);
    Mp3NameOptions options;
    options.readTags = input.flag();
    options.authorFirst = input.flag();
    options.separator = QString::fromUtf8(input.piece());
    const QString tagTitle = QString::fromUtf8(input.piece());
    const QString tagArtist = QString::fromUtf8(input.piece());
    const QString name = QString::fromUtf8(input.rest());

    isMp3Name(name);
    isPlaceholderTag(tagTitle);
    const Mp3Song song = mp3Song(name, tagTitle, tagArtist, options);
    if (song.groove1 != name) {
        fuzz::fail("Groove1 is not the file's name");
    }
    if (song.titoli.isEmpty() && !name.isEmpty()) {
        fuzz::fail("a song without a title");
    }
    return 0;
}
