/*
 * Tests the preload chain that follows a preparation in one-player mode. The output is muted at
 * once, a loop song is started unheard when the first timer fires and stopped when the second one
 * fires, and then the level and the preload LED come back. The tests also check that a song
 * started during the chain is neither stopped nor left muted, and that two-player mode skips the
 * mute.
 */
#include "tests/playback/playback_fixture.h"

namespace vandrelo::testing {
namespace {

class PreloadTest : public PlaybackFixture {
protected:
    void SetUp() override {
        PlaybackFixture::SetUp();
        // Title order gives rows Anello, Brano and Cerchio; only the MP3 file exists on the fake
        // disk.
        addLoopSong(QStringLiteral("Anello"), QStringLiteral("anello.wav"));
        addMp3Song(QStringLiteral("Brano"), QStringLiteral("brano.mp3"));
        addLoopSong(QStringLiteral("Cerchio"), QStringLiteral("cerchio.wav"));
        files.addFile(mp3Folder(0) + QStringLiteral("brano.mp3"));
        showList();
        connectInterface();
        // With vol1 at 1000, the restored level is 2 * (32767 - 1000) = 63534.
        values.vol1 = 1000;
        // Clearing the log leaves only the calls each test makes itself.
        log.clear();
    }

    static constexpr int kRow_Loop = 0;
    static constexpr int kRow_Mp3 = 1;
    static constexpr int kRow_OtherLoop = 2;
    const QString loopPath = kLoopFolder + QStringLiteral("ane/anello.wav");
};

TEST_F(PreloadTest, LoopIsWarmedUnheardAndTheLevelComesBackAfter900Ms) {
    prepareRow(kRow_Loop);
    EXPECT_EQ(volume1.level(), 0);
    EXPECT_EQ(view.led(Led::LedPreload), led_color::kRed);

    // With the default intervals, the warm-up starts 200 ms after preparation and the chain ends
    // at 900 ms, 700 ms later.
    time.advanceTo(199);
    EXPECT_EQ(loop.starts(), 0);
    time.advanceTo(200);
    EXPECT_TRUE(loop.isPlaying());
    EXPECT_EQ(loop.path(), loopPath);
    EXPECT_EQ(volume1.level(), 0);

    time.advanceTo(899);
    EXPECT_TRUE(loop.isPlaying());
    EXPECT_EQ(view.led(Led::LedPreload), led_color::kRed);
    time.advanceTo(900);
    EXPECT_FALSE(loop.isPlaying());
    EXPECT_EQ(volume1.level(), 2 * (32767 - 1000));
    EXPECT_EQ(view.led(Led::LedPreload), led_color::kLightGreen);
    EXPECT_FALSE(playerTimers.tmrPrePreload->isEnabled());
    EXPECT_FALSE(playerTimers.tmrPreload->isEnabled());

    EXPECT_EQ(log.entries(),
              (QStringList{"Volume1.Level=0", "MediaPlayer1.Stop", "Loop.Start " + loopPath,
                           "Loop.Stop", "Volume1.Level=63534"}));
}

TEST_F(PreloadTest, Mp3StaysMutedForTheChainsLengthOnly) {
    prepareRow(kRow_Mp3);
    time.advanceTo(899);
    EXPECT_EQ(volume1.level(), 0);
    EXPECT_EQ(loop.starts(), 0);
    time.advanceTo(900);
    EXPECT_EQ(volume1.level(), 63534);
    EXPECT_EQ(view.led(Led::LedPreload), led_color::kLightGreen);
}

TEST_F(PreloadTest, ChainFollowsTheSettingsIntervals) {
    // Intervals of 100 and 300 move the warm-up to 100 ms and the end of the chain to 400 ms.
    playerTimers.tmrPrePreload->setInterval(100);
    playerTimers.tmrPreload->setInterval(300);
    prepareRow(kRow_Loop);
    time.advanceTo(100);
    EXPECT_TRUE(loop.isPlaying());
    time.advanceTo(399);
    EXPECT_EQ(volume1.level(), 0);
    time.advanceTo(400);
    EXPECT_EQ(volume1.level(), 63534);
}

// A song started before the chain's end: the chain must neither stop it nor keep it muted.
TEST_F(PreloadTest, LoopStartedDuringTheChainKeepsPlayingAtFullLevel) {
    prepareRow(kRow_Loop);
    // At 500 ms the warm-up loop is already playing. enter() starts it again, which is why
    // Loop.Start appears twice and no Loop.Stop follows at 900.
    time.advanceTo(500);
    playback.enter();

    EXPECT_EQ(volume1.level(), 63534) << "the level comes back with the start";
    EXPECT_EQ(view.led(Led::LedPreload), led_color::kLightGreen);
    time.advanceTo(5000);
    EXPECT_TRUE(loop.isPlaying());
    EXPECT_TRUE(state.play1On);
    EXPECT_EQ(log.withPrefix(QStringLiteral("Loop.")),
              (QStringList{"Loop.Start " + loopPath, "Loop.Start " + loopPath}));
}

TEST_F(PreloadTest, LoopStartedBeforeTheWarmUpIsNotRestartedByIt) {
    prepareRow(kRow_Loop);
    // At 100 ms the 200 ms stage has not fired yet; when it does, it must not start the loop a
    // second time.
    time.advanceTo(100);
    playback.enter();
    time.advanceTo(5000);
    EXPECT_EQ(loop.starts(), 1);
    EXPECT_TRUE(loop.isPlaying());
    EXPECT_EQ(volume1.level(), 63534);
}

TEST_F(PreloadTest, Mp3StartedDuringTheChainIsHeardAtOnce) {
    prepareRow(kRow_Mp3);
    time.advanceTo(300);
    playback.enter();
    EXPECT_TRUE(mediaPlayer1.isPlaying());
    EXPECT_EQ(volume1.level(), 63534);
    // Counting the Volume1 calls here shows that the end of the chain writes no further level.
    const qsizetype levelsBefore = log.withPrefix(QStringLiteral("Volume1.")).size();
    time.advanceTo(5000);
    EXPECT_EQ(log.withPrefix(QStringLiteral("Volume1.")).size(), levelsBefore);
}

TEST_F(PreloadTest, LoopStartedInTwoPlayerModeDuringTheChainKeepsPlaying) {
    playback.numPlayerClick(true);
    prepareRow(kRow_Loop);
    time.advanceTo(600);
    playback.riproduci();
    time.advanceTo(5000);
    EXPECT_TRUE(loop.isPlaying());
}

TEST_F(PreloadTest, StartAfterTheChainLeavesTheLevelAlone) {
    prepareRow(kRow_Mp3);
    time.advanceTo(1000);
    log.clear();
    playback.enter();
    EXPECT_TRUE(log.withPrefix(QStringLiteral("Volume1.")).isEmpty());
}

TEST_F(PreloadTest, NewPreparationRestartsTheChainSoTheNewWarmUpStaysUnheard) {
    prepareRow(kRow_Loop);
    time.advanceTo(800);  // second stage of the first chain, due at 900
    // Preparing again at 800 restarts the chain from that point, so the warm-up comes at 1000, the
    // end at 1700, and the old 900 stage never fires.
    prepareRow(kRow_OtherLoop);

    time.advanceTo(1000);  // the new warm-up starts
    EXPECT_TRUE(loop.isPlaying());
    EXPECT_EQ(loop.path(), kLoopFolder + QStringLiteral("cer/cerchio.wav"));
    EXPECT_EQ(volume1.level(), 0);
    time.advanceTo(1699);
    EXPECT_EQ(volume1.level(), 0);
    time.advanceTo(1700);
    EXPECT_FALSE(loop.isPlaying());
    EXPECT_EQ(volume1.level(), 63534);
}

TEST_F(PreloadTest, TwoPlayerModeAfterAnMp3MutesNothing) {
    playback.numPlayerClick(true);
    prepareRow(kRow_Mp3);
    playback.riproduci();
    time.advanceTo(3000);
    log.clear();

    // In two-player mode, preparing a loop writes no mute and leaves the preload LED as it was.
    prepareRow(kRow_Loop);

    EXPECT_TRUE(log.withPrefix(QStringLiteral("Volume1.Level=0")).isEmpty());
    EXPECT_EQ(view.led(Led::LedPreload), led_color::kLightGreen) << "only one-player mode";
}

}  // namespace
}  // namespace vandrelo::testing
