// Faults the long evening found, each kept as the short case that shows it.

#include "tests/evening/evening_fixture.h"

#include "player/songlist/key_commands.h"
#include "tests/support/qt_printers.h"

namespace vandrelo::testing {
namespace {

class EveningCases : public EveningFixture {
protected:
    void SetUp() override {
        EveningFixture::SetUp();
        player().archiveOpening().drop({userArchive});
        port.setStatus(port_status::kPresent);
        player().pedal().attiva();
    }
    // The row of a title in the list shown.
    int rowOf(const QString& title) {
        RecordSet& list = player().songList().data1().recordSet();
        for (int row = 0; row < list.count(); ++row) {
            if (list.value(row, list.fieldIndex(QStringLiteral("Titoli"))).toString() == title) {
                return row;
            }
        }
        return -1;
    }
    // Esc on a title, and the preload chain left to run.
    void prepare(const QString& title) {
        const int row = rowOf(title);
        ASSERT_GE(row, 0) << title.toStdString();
        player().songList().data1().recordSet().setPosition(row);
        player().keys().keyDown(key_code::kEscape, 0);
        time.advance(2000);
    }
    void twoPlayersWithFades() {
        Playback& playback = player().playbackControl();
        playback.numPlayerClick(true);
        playback.fadeClick(true);
        playback.fadeinClick(true);
        playback.hsFadeChange(50);
    }
    void press() {
        port.setStatus(port_status::kPresent | port_status::kPedal1);
        time.advance(100);
        port.setStatus(port_status::kPresent);
        time.advance(1000);
    }
};

// In play list mode, a song stopped where it was (the interface disconnected mid-song) and
// started again by the pedal after Collega: its player resumes from the position it stood at,
// which the tick before had read too. The song was taken for one that had just ended, and the
// list moved on to the next song at once.
TEST_F(EveningCases, APlayListSongResumedByThePedalIsNotTakenForOneThatEnded) {
    player().playbackControl().stopendClick(false);
    const int row = rowOf(QStringLiteral("Rock 01"));
    prepare(QStringLiteral("Rock 01"));
    const QString song = mediaPlayer1.fileName();
    ASSERT_FALSE(song.trimmed().isEmpty());
    press();
    ASSERT_TRUE(mediaPlayer1.isPlaying());
    time.advance(20000);

    player().keys().keyDown(121, 0);  // F10: MediaPlayer1 stops where it is
    ASSERT_FALSE(mediaPlayer1.isPlaying());
    player().pedal().attiva();
    time.advance(1000);
    press();

    EXPECT_TRUE(player().playback().play1On);
    EXPECT_EQ(mediaPlayer1.fileName(), song);
    EXPECT_TRUE(mediaPlayer1.isPlaying());
    EXPECT_GT(mediaPlayer1.position(), 20.0);
    EXPECT_EQ(player().songList().data2().recordSet().position(), row);
}

// Space in the middle of a cross-fade: ActivePlayer goes back to 1, and the fade-in went on with
// MediaPlayer1, which the fade-out had taken far down; its shrinking steps never brought it to
// its end, and TmrFadein ticked for the rest of the evening.
TEST_F(EveningCases, SpaceInTheMiddleOfACrossFadeEndsBothFades) {
    twoPlayersWithFades();
    prepare(QStringLiteral("Rock 01"));
    press();  // on MediaPlayer2, fading in; MediaPlayer1 fading out
    ASSERT_TRUE(mediaPlayer2.isPlaying());
    ASSERT_TRUE(player().timers().tmrFadein->isEnabled());

    player().keys().keyDown(key_code::kSpace, 0);
    time.advance(60000);

    EXPECT_FALSE(player().timers().tmrFadein->isEnabled());
    EXPECT_FALSE(player().timers().tmrFade->isEnabled());
    EXPECT_FALSE(mediaPlayer1.isPlaying());
    EXPECT_FALSE(mediaPlayer2.isPlaying());
}

// Two-player mode: an MP3 plays, the performer prepares a loop song (the MP3 goes on until the
// loop starts) and then stops everything. The MP3 played on.
TEST_F(EveningCases, SpaceSilencesTheMp3ThatPlaysBesideAPreparedLoop) {
    twoPlayersWithFades();
    prepare(QStringLiteral("Pop 02"));
    press();
    ASSERT_TRUE(mediaPlayer2.isPlaying());
    prepare(QStringLiteral("Loop 03"));
    ASSERT_TRUE(mediaPlayer2.isPlaying());

    player().keys().keyDown(key_code::kSpace, 0);
    time.advance(30000);

    EXPECT_FALSE(mediaPlayer1.isPlaying());
    EXPECT_FALSE(mediaPlayer2.isPlaying());
    EXPECT_FALSE(loop.isPlaying());
}

}  // namespace
}  // namespace vandrelo::testing
