/*
 * Checks the fake media player, which runs on a virtual clock in milliseconds instead of real
 * audio and records property calls in a shared log. The position grows with clock time only while
 * playing, stops at a file's set duration, and resets when a new file is loaded.
 */
#include "components/fakes/fake_media_player.h"
#include "tests/support/qt_printers.h"

#include <gtest/gtest.h>

namespace vandrelo {
namespace {

class FakePlayer : public ::testing::Test {
protected:
    CallLog log;
    VirtualClock time;
    // Declared after the log and the clock it takes, so both exist when it is constructed.
    FakeMediaPlayer player{QStringLiteral("MediaPlayer1"), time, &log};
};

TEST_F(FakePlayer, PositionAdvancesWhilePlayingAndStaysStillWhenStopped) {
    player.setFileName(QStringLiteral("/mp3/rock/song.mp3"));
    player.play();
    time.advance(2500);
    EXPECT_DOUBLE_EQ(player.position(), 2.5);
    player.stop();
    time.advance(1000);
    EXPECT_DOUBLE_EQ(player.position(), 2.5);
    player.play();  // goes on from where it stopped
    time.advance(500);
    EXPECT_DOUBLE_EQ(player.position(), 3.0);
}

TEST_F(FakePlayer, PositionStaysAtTheEndOfTheFile) {
    // With a three-second duration, seven seconds of play leaves the position at 3.0 and the
    // player stopped.
    player.setDuration(QStringLiteral("/short.mp3"), 3.0);
    player.setFileName(QStringLiteral("/short.mp3"));
    player.play();
    time.advance(2000);
    EXPECT_TRUE(player.isPlaying());
    time.advance(5000);
    EXPECT_DOUBLE_EQ(player.position(), 3.0);
    EXPECT_FALSE(player.isPlaying());
    const double atEnd = player.position();
    time.advance(40);
    EXPECT_EQ(player.position(), atEnd);
}

TEST_F(FakePlayer, StartPositionZeroRewindsAndNewFileStartsStopped) {
    player.setFileName(QStringLiteral("/a.mp3"));
    player.play();
    time.advance(4000);
    player.stop();
    player.setStartPosition(0.0);
    EXPECT_EQ(player.position(), 0.0);
    player.play();
    player.setFileName(QStringLiteral("/b.mp3"));
    EXPECT_FALSE(player.isPlaying());
    time.advance(1000);
    EXPECT_EQ(player.position(), 0.0);
}

TEST_F(FakePlayer, VolumeReadsBackAndEveryCallIsRecorded) {
    player.setVolume(-2500);
    EXPECT_EQ(player.volume(), -2500);
    player.setOptionA(false);
    player.setNumericOption(1);
    player.position();  // position reads are polled constantly and not recorded
    // Each set is logged as Name.Property=value, with false written as 0, and a volume read is
    // logged with a question mark.
    EXPECT_EQ(log.entries(),
              (QStringList{"MediaPlayer1.Volume=-2500", "MediaPlayer1.Volume?",
                           "MediaPlayer1.OptionA=0", "MediaPlayer1.NumericOption=1"}));
}

TEST_F(FakePlayer, UnloadedPlayerHasNoLength) {
    // A blank file name loads nothing, so play neither starts nor moves the position.
    player.setFileName(QStringLiteral(" "));
    player.play();
    time.advance(1000);
    EXPECT_EQ(player.position(), 0.0);
    EXPECT_FALSE(player.isPlaying());
}

}  // namespace
}  // namespace vandrelo
