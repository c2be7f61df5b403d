// The voice's count of the frames it had to leave silent because the decoder was behind: a gap in
// a playing song, or a start before the first frame was there. A finished song, a stopped one and
// a full ring count nothing.

#include "components/audio/stream_voice.h"

#include <gtest/gtest.h>

#include <vector>

namespace vandrelo::audio {
namespace {

constexpr int kRate = 48000;
constexpr int kBlock = 256;

class VoiceUnderruns : public ::testing::Test {
protected:
    VoiceUnderruns() : track(std::make_shared<Track>(TrackSource{}, 1, kRate, 8192)) {}
    ~VoiceUnderruns() override {
        voice.releaseAll();
        TrackHandle* handle = nullptr;
        while (retired.pop(handle)) {
            delete handle;
        }
    }

    void feed(int frames) {
        const std::vector<float> tone(static_cast<std::size_t>(frames) * 2, 0.25f);
        track->ring().write(tone.data(), static_cast<std::size_t>(frames));
    }
    void block() {
        std::vector<float> bus(kBlock * 2, 0.0f);
        voice.prepare(retired);
        voice.mix(bus.data(), kBlock, 0, retired);
    }

    StreamVoice voice{kRate};
    RetiredTracks retired;
    std::shared_ptr<Track> track;
};

TEST_F(VoiceUnderruns, AFedSongCountsNothing) {
    feed(4 * kBlock);
    voice.publish(track, true);
    for (int i = 0; i < 4; ++i) {
        block();
    }
    EXPECT_EQ(voice.starvedFrames(), 0);
    EXPECT_EQ(voice.lateStartFrames(), 0);
}

TEST_F(VoiceUnderruns, ADecoderBehindInTheMiddleOfTheSongIsAGap) {
    feed(kBlock + 100);
    voice.publish(track, true);
    block();
    block();  // 100 frames there, 156 missing
    block();  // nothing there
    EXPECT_EQ(voice.starvedFrames(), (kBlock - 100) + kBlock);
    EXPECT_EQ(voice.lateStartFrames(), 0);
}

TEST_F(VoiceUnderruns, APlayBeforeTheFirstFrameIsALateStart) {
    voice.publish(track, true);
    block();
    block();
    feed(kBlock);
    block();
    EXPECT_EQ(voice.lateStartFrames(), 2 * kBlock);
    EXPECT_EQ(voice.starvedFrames(), 0);
}

TEST_F(VoiceUnderruns, TheEndOfASongAndAStoppedOneAreNoUnderrun) {
    feed(100);
    track->markFinished();
    voice.publish(track, true);
    block();
    block();
    EXPECT_EQ(voice.starvedFrames(), 0);

    auto stopped = std::make_shared<Track>(TrackSource{}, 2, kRate, 8192);
    voice.publish(stopped, false);
    block();
    block();
    EXPECT_EQ(voice.starvedFrames(), 0);
    EXPECT_EQ(voice.lateStartFrames(), 0);
}

}  // namespace
}  // namespace vandrelo::audio
