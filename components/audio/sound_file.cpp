#include "components/audio/pcm_source.h"

#include <sndfile.h>

#include <algorithm>
#include <memory>

namespace vandrelo::audio {

namespace {

// A loop is a bar or a few; anything longer than this is cut here rather than exhausting memory
// on a file whose header lies about its length.
constexpr std::size_t kMaxClipFrames = std::size_t{1} << 25;  // over ten minutes at 48 kHz

struct SndfileCloser {
    void operator()(SNDFILE* file) const { sf_close(file); }
};

class LoopSource final : public PcmSource {
public:
    explicit LoopSource(StereoClip clip) : clip_(std::move(clip)) {}

    // Fills the whole request, going round as often as needed: a loop of a few frames must not
    // cost a pass through the feeder for each repetition.
    PcmBlock read(float* out, std::size_t maxFrames) override {
        std::size_t done = 0;
        while (done < maxFrames) {
            const std::size_t frames = std::min(maxFrames - done, clip_.frames() - next_);
            std::copy_n(clip_.samples.data() + next_ * 2, frames * 2, out + done * 2);
            next_ = (next_ + frames) % clip_.frames();
            done += frames;
        }
        return {done, clip_.rate, 2, false};
    }

private:
    StereoClip clip_;
    std::size_t next_ = 0;
};

}  // namespace

StereoClip readSoundFile(const std::string& path) {
    SF_INFO info{};
    std::unique_ptr<SNDFILE, SndfileCloser> file(sf_open(path.c_str(), SFM_READ, &info));
    StereoClip clip;
    if (!file || info.channels < 1 || info.samplerate <= 0) {
        return clip;
    }
    // Integer files are scaled to ±1 as usual; float files are taken as they are and clamped
    // later, so a badly scaled one is loud rather than wrapped.
    const auto channels = static_cast<std::size_t>(info.channels);
    constexpr std::size_t kChunk = 4096;
    std::vector<float> chunk(kChunk * channels);
    while (clip.frames() < kMaxClipFrames) {
        const sf_count_t got =
            sf_readf_float(file.get(), chunk.data(), static_cast<sf_count_t>(kChunk));
        if (got <= 0) {
            break;
        }
        for (sf_count_t i = 0; i < got; ++i) {
            const float* frame = chunk.data() + static_cast<std::size_t>(i) * channels;
            clip.samples.push_back(frame[0]);
            clip.samples.push_back(channels > 1 ? frame[1] : frame[0]);
        }
    }
    clip.rate = info.samplerate;
    return clip;
}

std::unique_ptr<PcmSource> openLoop(const std::string& path) {
    StereoClip clip = readSoundFile(path);
    if (clip.frames() == 0) {
        return nullptr;
    }
    return std::make_unique<LoopSource>(std::move(clip));
}

}  // namespace vandrelo::audio
