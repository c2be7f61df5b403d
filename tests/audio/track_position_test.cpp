// The position a track reports, with the audio thread's publications made by hand. The player's
// end test (two reads one polling tick apart that are equal mean the end of the song) depends on
// it: while a track plays it must never read the same twice, and once it has ended it must.

#include "components/audio/track.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace vandrelo::audio {
namespace {

constexpr int kRate = 48000;

// A track whose feeder has delivered `frames` frames, finished or not.
struct FedTrack {
    explicit FedTrack(std::size_t frames, bool finished, double startSeconds = 0.0)
        : track(TrackSource{TrackSource::Kind::Mp3, "x.mp3", startSeconds}, 1, kRate,
                std::max<std::size_t>(frames, 4096)) {
        const std::vector<float> silence(frames * 2, 0.0f);
        track.ring().write(silence.data(), frames);
        if (finished) {
            track.markFinished();
        }
    }
    // The audio thread takes `frames` and publishes them.
    void take(std::size_t frames) {
        std::vector<float> out(frames * 2);
        const auto got = static_cast<std::int64_t>(track.ring().read(out.data(), frames));
        track.publish(taken, got, 0, true);
        taken += got;
    }

    Track track;
    std::int64_t taken = 0;
};

TEST(TrackPosition, IsTheStartPlusTheFramesTakenOverTheRate) {
    FedTrack fed(4096, false, 2.5);
    EXPECT_DOUBLE_EQ(fed.track.positionSeconds(false), 2.5);
    fed.take(480);
    EXPECT_DOUBLE_EQ(fed.track.positionSeconds(true), 2.51);
    fed.take(480);
    EXPECT_DOUBLE_EQ(fed.track.positionSeconds(true), 2.52);
}

TEST(TrackPosition, WhilePlayingEveryReadIsGreaterThanTheOneBeforeThoughNothingWasTaken) {
    FedTrack fed(4096, false);
    fed.take(480);
    double last = fed.track.positionSeconds(true);
    EXPECT_DOUBLE_EQ(last, 0.01);
    for (int read = 0; read < 1000; ++read) {  // an output that stalls, read after read
        const double now = fed.track.positionSeconds(true);
        ASSERT_GT(now, last) << "read " << read;
        ASSERT_LT(now - last, 1e-5) << "read " << read;
        last = now;
    }
    fed.take(480);  // the output takes frames again: the exact position
    EXPECT_DOUBLE_EQ(fed.track.positionSeconds(true), 0.02);
}

TEST(TrackPosition, PlayingButNotYetStartedItMovesToo) {
    // play() has been called, the audio thread has not taken the command yet.
    FedTrack fed(4096, false);
    const double first = fed.track.positionSeconds(true);
    EXPECT_GT(fed.track.positionSeconds(true), first);
}

TEST(TrackPosition, AFeederThatFallsBehindIsNoEnd) {
    FedTrack fed(480, false);
    fed.take(480);
    fed.take(480);  // nothing there: an underrun, the file goes on
    const double first = fed.track.positionSeconds(true);
    EXPECT_GT(fed.track.positionSeconds(true), first);
}

TEST(TrackPosition, NotPlayingItStandsStill) {
    FedTrack fed(4096, false);
    fed.take(480);
    const double first = fed.track.positionSeconds(false);
    EXPECT_DOUBLE_EQ(first, 0.01);
    EXPECT_EQ(fed.track.positionSeconds(false), first);
}

// The end, reached in blocks of different sizes: the last block may take the last frame and
// fill itself (the voice learns of the end only at the next block) or come up short.
struct EndCase {
    const char* what;
    std::size_t lastBlock;
};

class TrackEnd : public ::testing::TestWithParam<EndCase> {};

TEST_P(TrackEnd, OnceTheLastFrameIsTakenTheReadsStandStill) {
    FedTrack fed(960, true);
    fed.take(480);
    const double playing = fed.track.positionSeconds(true);
    EXPECT_GT(fed.track.positionSeconds(true), playing) << "not ended before its last frame";
    fed.take(GetParam().lastBlock);
    const double end = fed.track.positionSeconds(true);
    EXPECT_DOUBLE_EQ(end, 0.02) << GetParam().what;
    for (int read = 0; read < 10; ++read) {
        ASSERT_EQ(fed.track.positionSeconds(true), end) << GetParam().what;
    }
    fed.take(480);  // the voice goes on publishing its still track
    EXPECT_EQ(fed.track.positionSeconds(true), end) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(Blocks, TrackEnd,
                         ::testing::Values(EndCase{"a block that ends exactly", 480},
                                           EndCase{"a block that comes up short", 512}),
                         [](const auto& info) {
                             return info.param.lastBlock == 480 ? "Exact" : "Short";
                         });

TEST(TrackPosition, AnEndAfterReadsThatSteppedOnNeverGoesBack) {
    FedTrack fed(481, true);
    fed.take(480);
    double last = 0.0;
    for (int read = 0; read < 100; ++read) {  // a long stall just before the last frame
        last = fed.track.positionSeconds(true);
    }
    fed.take(1);  // a frame is less than the hundred steps taken meanwhile
    const double end = fed.track.positionSeconds(true);
    EXPECT_GE(end, last);
    EXPECT_EQ(fed.track.positionSeconds(true), end);
}

// The pedal polling's end test, one tick: the position read, compared with the one stored at the
// tick before, and read again to be stored. `between` runs between the two reads.
class EndTest {
public:
    explicit EndTest(const Track& track) : track_(track) {}
    template <typename Between>
    bool tick(Between between) {
        const double seen = track_.positionSeconds(true);
        between();
        if (seen == stored_) {
            return true;
        }
        const double now = track_.positionSeconds(true);
        stored_ = now == 0.0 ? 1.0 : now;
        return false;
    }
    bool tick() {
        return tick([] {});
    }

private:
    const Track& track_;
    double stored_ = 0.0;
};

// Where the audio thread takes the last frame, against the polling's two reads.
enum class LastFrame { BetweenTwoTicks, BetweenTheTwoReadsOfATick };

class EndAgainstThePolling : public ::testing::TestWithParam<LastFrame> {};

TEST_P(EndAgainstThePolling, IsSeenByTheTickAfterTheFirstOneThatFollowsIt) {
    constexpr std::size_t kBlock = 480;
    constexpr std::size_t kSong = 20 * kBlock;
    FedTrack fed(kSong, true);
    EndTest endTest(fed.track);
    // Ten ticks with a block before each, but for three where the output stalls.
    for (int tick = 0; tick < 10; ++tick) {
        if (tick < 4 || tick > 6) {
            fed.take(kBlock);
        }
        ASSERT_FALSE(endTest.tick()) << "tick " << tick << ": the song has not ended";
    }
    fed.take(kSong - static_cast<std::size_t>(fed.taken) - kBlock);  // all but the last block
    ASSERT_FALSE(endTest.tick());
    int ticksAfterTheEnd = 0;  // ticks that began after the last frame was taken
    if (GetParam() == LastFrame::BetweenTheTwoReadsOfATick) {
        ASSERT_FALSE(endTest.tick([&] { fed.take(kBlock); }));
    } else {
        fed.take(kBlock);
    }
    bool seen = false;
    while (!seen && ticksAfterTheEnd < 5) {
        ++ticksAfterTheEnd;
        seen = endTest.tick();
    }
    EXPECT_TRUE(seen);
    EXPECT_LE(ticksAfterTheEnd, 2);
}

INSTANTIATE_TEST_SUITE_P(Moments, EndAgainstThePolling,
                         ::testing::Values(LastFrame::BetweenTwoTicks,
                                           LastFrame::BetweenTheTwoReadsOfATick),
                         [](const auto& info) {
                             return info.param == LastFrame::BetweenTwoTicks ? "BetweenTwoTicks"
                                                                             : "BetweenTheReads";
                         });

}  // namespace
}  // namespace vandrelo::audio
