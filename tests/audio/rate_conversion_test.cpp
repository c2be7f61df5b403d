// The output stage converting from the mix rate to a device at another rate, checked on the
// samples it gives the device: the tone keeps its pitch, its level and its continuity, whatever
// the device's block sizes.

#include "components/audio/audio_system.h"
#include "components/audio/output_stage.h"
#include "tests/audio/audio_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace vandrelo::testing {
namespace {

struct RateCase {
    int mixRate;
    int deviceRate;
};

class OutputConversion : public ::testing::TestWithParam<RateCase> {};

// Pulls `frames` device frames in blocks of uneven sizes, as a device's callbacks may ask.
Rendered pullUneven(OfflineAudioEngine& engine, std::size_t frames) {
    static constexpr int kBlocks[] = {256, 97, 1024, 1, 333, 2048, 64};
    Rendered out;
    out.samples.resize(frames * 2);
    std::size_t done = 0;
    for (std::size_t i = 0; done < frames; ++i) {
        const auto count = std::min<std::size_t>(
            static_cast<std::size_t>(kBlocks[i % std::size(kBlocks)]), frames - done);
        EXPECT_TRUE(engine.render(out.samples.data() + done * 2, static_cast<int>(count)));
        done += count;
    }
    return out;
}

TEST_P(OutputConversion, KeepsTheToneItsPitchLevelAndContinuity) {
    const int mixRate = GetParam().mixRate;
    const int deviceRate = GetParam().deviceRate;
    OfflineAudioEngine engine(mixRate, deviceRate);
    EXPECT_EQ(engine.sampleRate(), mixRate);
    EXPECT_EQ(engine.outputRate(), deviceRate);
    loadLikeThePlayer(engine.mediaPlayer1(), toneMp3());
    ASSERT_TRUE(engine.mediaPlayer1().waitUntilReady());
    engine.mediaPlayer1().play();
    const auto frames = static_cast<std::size_t>(deviceRate * 3 / 4);  // within the 1 s tone
    const Rendered out = pullUneven(engine, frames);

    // Pitch: 440 Hz counted at the device's rate.
    const std::size_t settle = static_cast<std::size_t>(deviceRate) / 50;
    EXPECT_NEAR(out.frequency(settle, frames, deviceRate), 440.0, 0.5);
    // Level: a half-scale sine all along, no gap and no burst in any 10 ms.
    const std::size_t window = static_cast<std::size_t>(deviceRate) / 100;
    for (std::size_t from = settle; from + window <= frames; from += window) {
        ASSERT_NEAR(out.rms(from, from + window), 0.5 / std::sqrt(2.0), 0.02) << "at " << from;
    }
    // Continuity: no step larger than the sine's own steepest at that rate.
    const double steepest = 2.0 * M_PI * 440.0 / deviceRate * 0.5;
    EXPECT_LT(out.largestStep(settle, frames), steepest * 1.1 + 0.002);
    // The mix ran at its own pace: as many mix frames as the device's frames stand for.
    EXPECT_NEAR(static_cast<double>(engine.renderedFrames()),
                static_cast<double>(frames) * mixRate / deviceRate, 600.0);
}

TEST_P(OutputConversion, KeepsTheClickItsPitchAndLength) {
    const int deviceRate = GetParam().deviceRate;
    OfflineAudioEngine engine(GetParam().mixRate, deviceRate);
    pullUneven(engine, 1000);
    engine.clickTone().click(1000, 50);
    const Rendered out = pullUneven(engine, static_cast<std::size_t>(deviceRate) / 5);
    const double length = deviceRate * 0.05;
    const std::size_t first = out.firstSound(0, 1e-3f);
    ASSERT_LT(first, out.frames());
    EXPECT_NEAR(static_cast<double>(out.lastSound(1e-3f) - first), length, length * 0.03 + 8);
    EXPECT_NEAR(out.frequency(first, first + static_cast<std::size_t>(length), deviceRate), 1000.0,
                10.0);
    EXPECT_NEAR(out.peak(0, out.frames()), 0.5f, 0.02f);
}

INSTANTIATE_TEST_SUITE_P(Rates, OutputConversion,
                         ::testing::Values(RateCase{48000, 44100}, RateCase{44100, 48000},
                                           RateCase{48000, 96000}, RateCase{48000, 48000}),
                         [](const auto& info) {
                             return std::to_string(info.param.mixRate) + "To" +
                                    std::to_string(info.param.deviceRate);
                         });

TEST(OutputStage, ConvertsOnlyWhenTheRatesDiffer) {
    audio::AudioSystem system(48000, false);
    std::atomic<audio::ClickRoute> route{audio::ClickRoute::IntoSongs};
    EXPECT_FALSE(audio::OutputStage(system, route, 48000, {}).converting());
    EXPECT_TRUE(audio::OutputStage(system, route, 44100, {}).converting());
}

TEST(OutputStage, LaysTheClickOnItsPairOfAWiderDeviceAndLeavesTheOtherChannelsSilent) {
    audio::AudioSystem system(48000, false);
    std::atomic<audio::ClickRoute> route{audio::ClickRoute::OwnChannels};
    // A six-channel device with the click on channels 5-6.
    audio::OutputStage stage(system, route, 48000, audio::StageChannels{6, 4},
                             audio::OutputStage::Mode::Offline);
    system.clickTone().click(1000, 20);
    std::vector<float> out(960 * 6, 1.0f);
    stage.pull(out.data(), 960, 6, 0);
    float peaks[6] = {};
    for (std::size_t i = 0; i < out.size(); ++i) {
        peaks[i % 6] = std::max(peaks[i % 6], std::abs(out[i]));
    }
    EXPECT_EQ(peaks[0], 0.0f);
    EXPECT_EQ(peaks[1], 0.0f);
    EXPECT_EQ(peaks[2], 0.0f);
    EXPECT_EQ(peaks[3], 0.0f);
    EXPECT_NEAR(peaks[4], 0.5f, 0.01f);
    EXPECT_NEAR(peaks[5], 0.5f, 0.01f);
}

}  // namespace
}  // namespace vandrelo::testing
