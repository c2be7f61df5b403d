/*
 * Tests the fades that riproduci starts in two-player mode, plus the master, MP3 and fade sliders,
 * the volume keys, the player-count switch and the stop-after-song switch. FadeTest prepares a
 * song and both players, with a fade slider of 50 and an MP3 slider of 100. Each test drives
 * Playback on virtual time, then reads back from the log the volumes written to each player. Timer
 * state and tick counts come from the fake timers, so a test can stop one millisecond before the
 * last tick and check that the fade still runs.
 */
#include "tests/playback/playback_fixture.h"

namespace vandrelo::testing {
namespace {

// Two-player mode with a prepared MP3: each start fades as the options say.
class FadeTest : public PlaybackFixture {
protected:
    void SetUp() override {
        PlaybackFixture::SetUp();
        state.groove1File = QStringLiteral("brano.mp3");
        // Two-player mode is needed: OnePlayerModeNeverFades shows that one player starts neither
        // fade timer.
        playback.numPlayerClick(true);
        // The fade slider becomes the timer interval, so each tick is 50 ms of virtual time.
        values.hsFade = 50;
        values.hsVolumeMp3 = 100;
        mediaPlayer1.setFileName(QStringLiteral("/audio/genere0/primo.mp3"));
        mediaPlayer2.setFileName(QStringLiteral("/audio/genere0/secondo.mp3"));
    }

    // The volumes a player was given, in order.
    QList<int> volumesOf(const QString& player) const {
        QList<int> volumes;
        // Entries look like "MediaPlayer1.Volume=-250"; the number after the prefix is parsed, and
        // the other player's entries are skipped.
        const QString prefix = player + QStringLiteral(".Volume=");
        for (const QString& entry : log.withPrefix(prefix)) {
            volumes << entry.mid(prefix.size()).toInt();
        }
        return volumes;
    }
};

struct FadeOutCase {
    int startVolume;
    int ticks;
    int lastStep;  // the volume of the tick that ends the fade
};

class FadeOutLength : public FadeTest, public ::testing::WithParamInterface<FadeOutCase> {};

TEST_P(FadeOutLength, TakesItsTicksAndLeavesThePlayerStoppedAtTheMp3Volume) {
    const FadeOutCase& c = GetParam();
    values.fade = true;
    values.fadein = false;
    mediaPlayer1.setVolume(c.startVolume);
    mediaPlayer1.play();
    // Cleared so that only the volumes written by the fade itself are counted.
    log.clear();

    playback.riproduci();  // MediaPlayer2 starts, MediaPlayer1 fades out
    ASSERT_TRUE(playerTimers.tmrFade->isEnabled());
    EXPECT_DOUBLE_EQ(playerTimers.tmrFade->interval(), 50.0);
    // One millisecond before the last tick the fade must still run and the player still play,
    // which makes the tick count exact.
    time.advance(50.0 * c.ticks - 1);
    EXPECT_TRUE(playerTimers.tmrFade->isEnabled());
    EXPECT_TRUE(mediaPlayer1.isPlaying());
    time.advance(1);

    EXPECT_FALSE(playerTimers.tmrFade->isEnabled());
    EXPECT_EQ(fake(playerTimers.tmrFade).ticks(), c.ticks);
    EXPECT_FALSE(mediaPlayer1.isPlaying());
    const QList<int> volumes = volumesOf(QStringLiteral("MediaPlayer1"));
    // One volume per tick plus a final write after the player stops; that final -100 matches the
    // negated MP3 slider of 100.
    ASSERT_EQ(volumes.size(), c.ticks + 1);
    EXPECT_EQ(volumes.at(c.ticks - 1), c.lastStep);
    EXPECT_EQ(volumes.back(), -100);
    EXPECT_TRUE(volumesOf(QStringLiteral("MediaPlayer2")).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(FromVolume, FadeOutLength,
                         ::testing::Values(FadeOutCase{0, 37, -8495}, FadeOutCase{-100, 37, -8595},
                                           FadeOutCase{-1000, 36, -8077},
                                           FadeOutCase{-4000, 33, -8092}),
                         [](const ::testing::TestParamInfo<FadeOutCase>& info) {
                             // Names come from the start volume: -4000 gives "Minus4000" and 0
                             // gives "Minus0".
                             return "Minus" + std::to_string(-info.param.startVolume);
                         });

TEST_F(FadeTest, FadeOutStepsRoundFromTheVolumeReadBack) {
    values.fade = true;
    mediaPlayer1.setVolume(0);
    log.clear();
    playback.riproduci();
    time.advance(250);
    // 2, 2.4, 2.88, 3.456, 4.1472 taken from the rounded volume each time.
    EXPECT_EQ(volumesOf(QStringLiteral("MediaPlayer1")), (QList<int>{-2, -4, -7, -10, -14}));
    // After five ticks the step has grown by a factor of 1.2 five times, so it already holds the
    // next tick's step.
    EXPECT_DOUBLE_EQ(playback.fades().fadeOutStep(), 2.0 * 1.2 * 1.2 * 1.2 * 1.2 * 1.2);
}

TEST_F(FadeTest, FadeOutFollowsTheMp3SliderMovedDuringIt) {
    values.fade = true;
    mediaPlayer1.setVolume(0);
    playback.riproduci();
    time.advance(100);  // -2, -4
    // Sets both players to -1000. The third tick then subtracts its 2.88 step from the volume read
    // back, and -1002.88 rounds to -1003.
    playback.hsVolumeMp3Change(1000);
    log.clear();
    time.advance(50);
    EXPECT_EQ(volumesOf(QStringLiteral("MediaPlayer1")), QList<int>{-1003});
}

TEST_F(FadeTest, FadeInFromTheStartVolumeTakes41Ticks) {
    values.fade = false;
    values.fadein = true;
    log.clear();

    playback.riproduci();  // MediaPlayer2 starts and fades in

    ASSERT_TRUE(playerTimers.tmrFadein->isEnabled());
    EXPECT_EQ(volumesOf(QStringLiteral("MediaPlayer2")), QList<int>{-8595});
    time.advance(50.0 * 41 - 1);
    EXPECT_TRUE(playerTimers.tmrFadein->isEnabled());
    time.advance(1);
    EXPECT_FALSE(playerTimers.tmrFadein->isEnabled());
    EXPECT_EQ(fake(playerTimers.tmrFadein).ticks(), 41);
    const QList<int> volumes = volumesOf(QStringLiteral("MediaPlayer2"));
    ASSERT_EQ(volumes.size(), 1 + 41 + 1);
    // The first tick raises -8595 by 1417; tick 41 reaches -99, and the final write sets the MP3
    // volume of -100.
    EXPECT_EQ(volumes.at(1), -8595 + 1417);
    EXPECT_EQ(volumes.at(41), -99);
    EXPECT_EQ(volumes.back(), -100);
    EXPECT_TRUE(mediaPlayer2.isPlaying());
}

TEST_F(FadeTest, FadesTakeTheSliderIntervalWhenTheyStart) {
    values.fade = values.fadein = true;
    values.hsFade = 300;
    playback.riproduci();
    EXPECT_DOUBLE_EQ(playerTimers.tmrFade->interval(), 300.0);
    EXPECT_DOUBLE_EQ(playerTimers.tmrFadein->interval(), 300.0);
    // hsFade is set without hsFadeChange, so the 300 ms must be read by riproduci itself when the
    // fades start.
    EXPECT_EQ(playback.fades().fadeInterval(), 300);
}

TEST_F(FadeTest, NewStartDuringAFadeRestartsTheStepsOnTheOtherPlayer) {
    values.fade = true;
    playback.riproduci();  // MediaPlayer2 starts, MediaPlayer1 fades
    time.advance(500);
    log.clear();
    playback.riproduci();  // MediaPlayer1 starts, MediaPlayer2 fades
    // The second start resets the step to its initial 2 and moves the fade to MediaPlayer2.
    EXPECT_DOUBLE_EQ(playback.fades().fadeOutStep(), 2.0);
    // Volume 0 makes the next tick's write predictable: 0 - 2 = -2.
    mediaPlayer2.setVolume(0);
    log.clear();
    time.advance(50);
    EXPECT_EQ(volumesOf(QStringLiteral("MediaPlayer2")), QList<int>{-2});
    EXPECT_TRUE(volumesOf(QStringLiteral("MediaPlayer1")).isEmpty());
}

TEST_F(FadeTest, OnePlayerModeNeverFades) {
    playback.numPlayerClick(false);
    values.fade = values.fadein = true;
    playback.riproduci();
    EXPECT_FALSE(playerTimers.tmrFade->isEnabled());
    EXPECT_FALSE(playerTimers.tmrFadein->isEnabled());
}

using VolumeTest = PlaybackFixture;

TEST_F(VolumeTest, MasterSliderSetsTwiceItsDistanceFromTheBottom) {
    // Each level is twice the slider's distance from 32767: 0 gives 2 * 32767 = 65534, 1000 gives
    // 63534, and 32767 gives 0.
    const std::pair<int, int> cases[] = {{0, 65534}, {1000, 63534}, {32767, 0}};
    for (const auto& [slider, level] : cases) {
        playback.vol1Change(slider);
        EXPECT_EQ(volume1.level(), level) << slider;
        EXPECT_EQ(values.vol1, slider);
    }
}

TEST_F(VolumeTest, Mp3SliderSetsBothPlayersInOrder) {
    // Both players get the negated slider value, MediaPlayer1 first.
    playback.hsVolumeMp3Change(250);
    EXPECT_EQ(log.entries(), (QStringList{"MediaPlayer1.Volume=-250", "MediaPlayer2.Volume=-250"}));
    EXPECT_EQ(values.hsVolumeMp3, 250);
}

TEST_F(VolumeTest, FadeSliderCaptionIsTheWholeFadeLength) {
    // Sliders 50, 53 and 54 all give the same caption, so nearby slider values can share one.
    const std::pair<int, const char*> cases[] = {
        {50, "1 mSec"}, {53, "1 mSec"}, {54, "1 mSec"}, {300, "11 mSec"}, {600, "22 mSec"}};
    for (const auto& [slider, caption] : cases) {
        playback.hsFadeChange(slider);
        EXPECT_EQ(view.fadeDurata, QString::fromLatin1(caption)) << slider;
        EXPECT_EQ(values.hsFade, slider);
    }
}

struct KeyCase {
    std::string name;
    bool plus;
    bool modifier;
    int vol1Before;
    int hsVolumeMp3Before;
    int vol1After;
    int hsVolumeMp3After;
};

class VolumeKeys : public PlaybackFixture, public ::testing::WithParamInterface<KeyCase> {};

// Plus is louder on both sliders, which are loudest at their top (0); the keys stop where the
// sliders do.
TEST_P(VolumeKeys, MoveTheSliderAndItsLevelTogether) {
    const KeyCase& c = GetParam();
    values.vol1 = c.vol1Before;
    values.hsVolumeMp3 = c.hsVolumeMp3Before;

    // Without the modifier the master slider moves by 1000 and the MP3 slider stays. With it, the
    // MP3 slider moves by 100. Plus lowers the value, since 0 is loudest.
    playback.volumeStep(c.plus, c.modifier);

    EXPECT_EQ(values.vol1, c.vol1After);
    EXPECT_EQ(values.hsVolumeMp3, c.hsVolumeMp3After);
    if (c.modifier) {
        EXPECT_EQ(view.hsVolumeMp3Shown, std::optional<int>(c.hsVolumeMp3After));
        EXPECT_FALSE(view.vol1Shown.has_value());
        EXPECT_EQ(log.entries(),
                  (QStringList{QStringLiteral("MediaPlayer1.Volume=%1").arg(-c.hsVolumeMp3After),
                               QStringLiteral("MediaPlayer2.Volume=%1").arg(-c.hsVolumeMp3After)}));
    } else {
        EXPECT_EQ(view.vol1Shown, std::optional<int>(c.vol1After));
        EXPECT_FALSE(view.hsVolumeMp3Shown.has_value());
        // The master level follows the same 2 * (32767 - slider) rule that vol1Change uses.
        EXPECT_EQ(volume1.level(), 2 * (32767 - c.vol1After));
    }
}

// Clamping cases: 400 plus 1000 would give -600 and stops at 0. 3950 minus 100 would give 4050 and
// stops at 4000.
INSTANTIATE_TEST_SUITE_P(
    Keys, VolumeKeys,
    ::testing::Values(KeyCase{"PlusRaisesMaster", true, false, 5000, 100, 4000, 100},
                      KeyCase{"MinusLowersMaster", false, false, 5000, 100, 6000, 100},
                      KeyCase{"PlusStopsAtTheTop", true, false, 400, 100, 0, 100},
                      KeyCase{"MinusStopsAtTheBottom", false, false, 32000, 100, 32767, 100},
                      KeyCase{"ShiftPlusRaisesMp3", true, true, 0, 600, 0, 500},
                      KeyCase{"ShiftMinusLowersMp3", false, true, 0, 600, 0, 700},
                      KeyCase{"Mp3PlusStopsAtFull", true, true, 0, 50, 0, 0},
                      KeyCase{"Mp3MinusStopsAtTheSliderEnd", false, true, 0, 3950, 0, 4000}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return info.param.name; });

TEST_F(VolumeTest, NumPlayerEnablesTheFadeOptionsWithoutChangingThem) {
    values.fade = true;
    values.fadein = false;
    // Only the enabled state of the fade options follows the player count; fade and fadein keep
    // their values.
    playback.numPlayerClick(true);
    EXPECT_TRUE(values.numPlayer);
    EXPECT_TRUE(view.fadeOptionsEnabled);
    playback.numPlayerClick(false);
    EXPECT_FALSE(values.numPlayer);
    EXPECT_FALSE(view.fadeOptionsEnabled);
    EXPECT_TRUE(values.fade);
    EXPECT_FALSE(values.fadein);
}

TEST_F(VolumeTest, StopendCaptionAndLook) {
    // Unchecked means the play list runs on, shown red and bold. Checked shows the
    // stop-after-each-song caption in normal style.
    playback.stopendClick(false);
    EXPECT_EQ(view.stopendCaption, QStringLiteral("Play List attiva"));
    EXPECT_TRUE(view.stopendRedBold);
    EXPECT_FALSE(values.stopend);
    playback.stopendClick(true);
    EXPECT_EQ(view.stopendCaption, QStringLiteral("Stop dopo ogni brano"));
    EXPECT_FALSE(view.stopendRedBold);
    EXPECT_TRUE(values.stopend);
}

}  // namespace
}  // namespace vandrelo::testing
