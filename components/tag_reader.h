#pragma once

#include <QString>

namespace vandrelo {

// Reads the title and artist tags of an audio file.
class TagReader {
public:
    virtual ~TagReader() = default;
    // Reads the file's tags; false when the file cannot be read. Afterwards title() and artist()
    // give the tags found, empty when there are none.
    virtual bool analyse(const QString& path) = 0;
    virtual QString title() const = 0;
    virtual QString artist() const = 0;
};

}  // namespace vandrelo
