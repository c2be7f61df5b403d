#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace vandrelo::audio {

// Frames as a source delivers them: interleaved floats at the source's own rate and channel
// count, which may change from one read to the next (an MP3 may switch format midway).
struct PcmBlock {
    std::size_t frames = 0;
    int rate = 0;
    int channels = 0;
    bool ended = false;  // no frame will follow; comes with no frames
};

class PcmSource {
public:
    virtual ~PcmSource() = default;
    // Reads at most `maxFrames` frames of at most two channels into `out`. A read may bring no
    // frame without the source having ended (a damaged stretch being skipped): ask again.
    virtual PcmBlock read(float* out, std::size_t maxFrames) = 0;
};

// An MP3 file decoded with libmpg123, starting `startSeconds` in. Returns null when the file
// cannot be opened or holds no MPEG audio.
std::unique_ptr<PcmSource> openMp3(const std::string& path, double startSeconds);

// A WAV (or any file libsndfile reads) held in memory and repeated without end. Returns null
// when the file cannot be read or holds no frame.
std::unique_ptr<PcmSource> openLoop(const std::string& path);

// The frames of a sound file read with libsndfile, stereo (mono on both channels, channels past
// the second dropped). Empty when the file cannot be read.
struct StereoClip {
    std::vector<float> samples;  // interleaved stereo
    int rate = 0;
    std::size_t frames() const { return samples.size() / 2; }
};
StereoClip readSoundFile(const std::string& path);

}  // namespace vandrelo::audio
