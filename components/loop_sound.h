#pragma once

#include <QString>

namespace vandrelo {

// The looping WAV voice: one file repeated without a gap until stopped.
class LoopSound {
public:
    virtual ~LoopSound() = default;
    // Starts `path` in an endless loop and returns at once; a file that cannot be played gives
    // silence. Replaces whatever the voice was playing.
    virtual void start(const QString& path) = 0;
    // Stops the voice; nothing happens when it is silent.
    virtual void stop() = 0;
};

}  // namespace vandrelo
