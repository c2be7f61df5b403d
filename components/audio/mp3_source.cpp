#include "components/audio/pcm_source.h"

#include <mpg123.h>

#include <cmath>
#include <mutex>

namespace vandrelo::audio {

namespace {

void initialiseLibrary() {
    static std::once_flag once;
    std::call_once(once, [] { mpg123_init(); });
}

class Mp3Source final : public PcmSource {
public:
    explicit Mp3Source(mpg123_handle* handle) : handle_(handle) {}
    ~Mp3Source() override { mpg123_delete(handle_); }
    Mp3Source(const Mp3Source&) = delete;
    Mp3Source& operator=(const Mp3Source&) = delete;

    bool open(const std::string& path, double startSeconds) {
        if (mpg123_open(handle_, path.c_str()) != MPG123_OK || !updateFormat()) {
            return false;
        }
        if (startSeconds > 0.0) {
            const auto target = static_cast<off_t>(std::llround(startSeconds * rate_));
            if (mpg123_seek(handle_, target, SEEK_SET) < 0) {
                // A file that cannot seek still plays, from its start.
                mpg123_seek(handle_, 0, SEEK_SET);
            }
        }
        return true;
    }

    PcmBlock read(float* out, std::size_t maxFrames) override {
        // Format changes and resynchronisations return no frames; a damaged file could produce
        // many of them in a row, so the loop is bounded and the caller simply asks again.
        for (int attempt = 0; attempt < 16 && !ended_; ++attempt) {
            const PcmBlock format{0, rate_, channels_, false};
            std::size_t bytes = 0;
            const int result = mpg123_read(
                handle_, out, maxFrames * static_cast<std::size_t>(channels_) * sizeof(float),
                &bytes);
            PcmBlock block = format;
            block.frames = bytes / (sizeof(float) * static_cast<std::size_t>(format.channels));
            if (result == MPG123_NEW_FORMAT) {
                if (!updateFormat()) {
                    ended_ = true;
                }
            } else if (result != MPG123_OK) {
                // MPG123_DONE at the end; anything else is damage past which nothing is trusted.
                ended_ = true;
            }
            if (block.frames > 0) {
                return block;
            }
        }
        return PcmBlock{0, rate_, channels_, ended_};
    }

private:
    bool updateFormat() {
        long rate = 0;
        int channels = 0;
        int encoding = 0;
        if (mpg123_getformat(handle_, &rate, &channels, &encoding) != MPG123_OK || rate <= 0 ||
            channels < 1 || channels > 2 || encoding != MPG123_ENC_FLOAT_32) {
            return false;
        }
        rate_ = static_cast<int>(rate);
        channels_ = channels;
        return true;
    }

    mpg123_handle* handle_;
    int rate_ = 0;
    int channels_ = 2;
    bool ended_ = false;
};

}  // namespace

std::unique_ptr<PcmSource> openMp3(const std::string& path, double startSeconds) {
    initialiseLibrary();
    int error = MPG123_OK;
    mpg123_handle* handle = mpg123_new(nullptr, &error);
    if (handle == nullptr) {
        return nullptr;
    }
    auto source = std::make_unique<Mp3Source>(handle);
    // Only float output, at the file's own rate: the engine converts rates with a better filter
    // than the decoder's, and never needs integer samples.
    mpg123_param(handle, MPG123_ADD_FLAGS, MPG123_QUIET | MPG123_GAPLESS, 0.0);
    mpg123_param(handle, MPG123_REMOVE_FLAGS, MPG123_AUTO_RESAMPLE, 0.0);
    mpg123_format_none(handle);
    const long* rates = nullptr;
    std::size_t count = 0;
    mpg123_rates(&rates, &count);
    for (std::size_t i = 0; i < count; ++i) {
        mpg123_format(handle, rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_FLOAT_32);
    }
    if (!source->open(path, startSeconds)) {
        return nullptr;
    }
    return source;
}

}  // namespace vandrelo::audio
