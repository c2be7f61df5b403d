/*
 * Checks the audio building blocks in isolation: the frame ring's order across wrap-arounds and
 * its capacity limits, the fixed-size queue, the conversion from hundredths of a decibel to an
 * amplitude factor, and the linear gain ramp. All calls come from one thread, so order and counts
 * are checked, not concurrency.
 */
#include "components/audio/frame_ring.h"
#include "components/audio/gain.h"
#include "tests/audio/audio_test_support.h"

#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

namespace vandrelo::audio {
namespace {

TEST(FrameRing, KeepsOrderAcrossManyWrapsWithUnevenBlockSizes) {
    FrameRing ring(100);  // rounded up to 128 frames
    ASSERT_EQ(ring.capacity(), 128u);
    float next = 0.0f;
    float expected = 0.0f;
    // The two lists differ, so the fill level drifts and the ring sometimes refuses frames because
    // it is full: round 3 writes 100 frames while 63 are still held, and only 65 fit.
    const std::size_t writes[] = {1, 7, 64, 100, 127, 128, 33};
    const std::size_t reads[] = {5, 90, 1, 128, 77, 3, 60};
    std::vector<float> block(256 * 2);
    for (int round = 0; round < 50; ++round) {
        const std::size_t want = writes[round % 7];
        for (std::size_t i = 0; i < want * 2; ++i) {
            block[i] = next + static_cast<float>(i);
        }
        const std::size_t written = ring.write(block.data(), want);
        ASSERT_LE(written, want);
        // readable() minus written is the fill before this write, so the ring must take all its
        // free room, up to the request.
        ASSERT_EQ(written, std::min(want, ring.capacity() - (ring.readable() - written)));
        next += static_cast<float>(written * 2);
        const std::size_t got = ring.read(block.data(), reads[round % 7]);
        for (std::size_t i = 0; i < got * 2; ++i) {
            ASSERT_EQ(block[i], expected + static_cast<float>(i)) << "round " << round;
        }
        expected += static_cast<float>(got * 2);
    }
}

TEST(FrameRing, RefusesFramesBeyondItsCapacityAndGivesNoneWhenEmpty) {
    FrameRing ring(4);
    std::vector<float> frames(20, 1.0f);
    EXPECT_EQ(ring.write(frames.data(), 10), 4u);
    EXPECT_EQ(ring.writable(), 0u);
    EXPECT_EQ(ring.read(frames.data(), 10), 4u);
    EXPECT_EQ(ring.read(frames.data(), 10), 0u);
}

TEST(SpscQueue, HoldsUpToItsCapacityInOrder) {
    SpscQueue<int, 4> queue;
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(queue.push(i));
    }
    EXPECT_FALSE(queue.push(99));
    int value = -1;
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(queue.pop(value));
        EXPECT_EQ(value, i);
    }
    EXPECT_FALSE(queue.pop(value));
}

// Test names allow only letters, digits and underscores, so -600 becomes Minus600.
std::string levelName(std::int32_t value) {
    return (value < 0 ? "Minus" : "") + std::to_string(value < 0 ? -value : value);
}

struct GainCase {
    std::int32_t hundredths;
    float gain;
};

class HundredthsOfDecibel : public ::testing::TestWithParam<GainCase> {};

TEST_P(HundredthsOfDecibel, GiveTheAmplitudeFactor) {
    // The small absolute term lets the cases that expect exactly 0 compare.
    EXPECT_NEAR(gainOfHundredths(GetParam().hundredths), GetParam().gain,
                GetParam().gain * 1e-3f + 1e-9f);
}

// Levels of -10000 and below give silence, and a positive level gives 1, not a boost.
INSTANTIATE_TEST_SUITE_P(Levels, HundredthsOfDecibel,
                         ::testing::Values(GainCase{0, 1.0f}, GainCase{-600, 0.501187f},
                                           GainCase{-2000, 0.1f}, GainCase{-6000, 0.001f},
                                           GainCase{-9500, 1.77828e-5f}, GainCase{-10000, 0.0f},
                                           GainCase{-20000, 0.0f}, GainCase{300, 1.0f}),
                         [](const auto& info) { return levelName(info.param.hundredths); });

TEST(LinearRamp, ReachesItsTargetExactlyAfterTheGivenFramesInEqualSteps) {
    LinearRamp ramp;
    ramp.reset(1.0f);
    // Four frames from 1 to 0 make steps of 0.25; the last step lands exactly on 0 and the ramp
    // then holds there.
    ramp.setTarget(0.0f, 4);
    EXPECT_FLOAT_EQ(ramp.next(), 0.75f);
    EXPECT_FLOAT_EQ(ramp.next(), 0.5f);
    EXPECT_FLOAT_EQ(ramp.next(), 0.25f);
    EXPECT_EQ(ramp.next(), 0.0f);
    EXPECT_EQ(ramp.next(), 0.0f);
    // A new target midway starts from where the ramp stands.
    ramp.setTarget(1.0f, 2);
    EXPECT_FLOAT_EQ(ramp.next(), 0.5f);
    // From 0.5, a target of 0 over two frames steps by 0.25, so the step is computed from the
    // current value.
    ramp.setTarget(0.0f, 2);
    EXPECT_FLOAT_EQ(ramp.next(), 0.25f);
    EXPECT_EQ(ramp.next(), 0.0f);
}

}  // namespace
}  // namespace vandrelo::audio
