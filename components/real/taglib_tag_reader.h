#pragma once

#include "components/tag_reader.h"

namespace vandrelo {

// The tags of an audio file read with TagLib, which takes the file's kind from its extension
// (ID3v1, ID3v2.2 to 2.4 in every text encoding, APE for MP3 files). The file is opened for
// reading only and never written. A file without audio in it (a WAV or any other file named
// ".mp3", a damaged one) counts as unreadable and gives no tags, whatever it seems to hold.
class TaglibTagReader final : public TagReader {
public:
    bool analyse(const QString& path) override;
    QString title() const override { return title_; }
    QString artist() const override { return artist_; }

private:
    QString title_;
    QString artist_;
};

}  // namespace vandrelo
