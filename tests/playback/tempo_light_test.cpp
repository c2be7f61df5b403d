/*
 * Checks the tempo light and metronome click that follow a prepared song's tempo. At each beat
 * tmrBpmOn writes the port byte 12 and clicks while metroCountdown lasts; tmrBpmOff writes it back
 * to 8 80 ms later. Tests step virtual time and read only the port writes made after preparation.
 * Settings vary the count, switch the click off and give fractional values.
 */
#include "tests/playback/playback_fixture.h"

#include <cmath>

namespace vandrelo::testing {
namespace {

class TempoLightTest : public PlaybackFixture {
protected:
    void SetUp() override {
        PlaybackFixture::SetUp();
        files.addFile(mp3Folder(0) + QStringLiteral("brano.mp3"));
        connectInterface();
    }

    // Stores how many port writes the connection and preparation already made, so beatWrites sees
    // only the beat writes.
    void prepareSongAt(const QVariant& bpm) {
        addMp3Song(QStringLiteral("Brano"), QStringLiteral("brano.mp3"), bpm);
        showList();
        prepareRow(0);
        writesBefore = port.writes().size();
    }

    // The bytes written to the port since the preparation.
    QList<int> beatWrites() const { return port.writes().mid(writesBefore); }

    qsizetype writesBefore = 0;
};

TEST_F(TempoLightTest, At120BpmFourFlashesHalfASecondApart) {
    prepareSongAt(120);
    // 60000/120 = 500 ms per beat, with a count of 4 for the settings in use.
    EXPECT_DOUBLE_EQ(playerTimers.tmrBpmOn->interval(), 500.0);
    EXPECT_EQ(state.metroCountdown, 4);

    for (int beat = 1; beat <= 4; ++beat) {
        SCOPED_TRACE(beat);
        // Beat n lights at 500·n. At 499 the earlier beats' writes, two each, are all there. At
        // 500 the byte is 12 and the LED is yellow; at 580 it is back to 8.
        const double at = 500.0 * beat;
        time.advanceTo(at - 1);
        EXPECT_EQ(view.led(Led::LedConnect), led_color::kGreen);
        EXPECT_EQ(beatWrites().size(), 2 * (beat - 1));
        time.advanceTo(at);
        EXPECT_EQ(port.lastWrite(), 12);
        EXPECT_EQ(view.led(Led::LedConnect), led_color::kYellow);
        time.advanceTo(at + 79);
        EXPECT_EQ(port.lastWrite(), 12);
        time.advanceTo(at + 80);
        EXPECT_EQ(port.lastWrite(), 8);
        EXPECT_EQ(view.led(Led::LedConnect), led_color::kGreen);
    }
    time.advanceTo(10000);
    EXPECT_EQ(beatWrites(), (QList<int>{12, 8, 12, 8, 12, 8, 12, 8}));
    // Four clicks, each at frequency 5000 for 50, one for each counted beat.
    EXPECT_EQ(clickTone.clicks(), (QList<std::pair<int, int>>(4, {5000, 50})));
    EXPECT_EQ(state.metroCountdown, 0);
    EXPECT_TRUE(playerTimers.tmrBpmOn->isEnabled()) << "it runs on unseen";
    EXPECT_EQ(state.portOutByte, 8);
}

TEST_F(TempoLightTest, ClickComesAfterTheLightIsLit) {
    prepareSongAt(120);
    log.clear();
    time.advanceTo(500);
    // The port write of a beat comes before its click.
    EXPECT_EQ(log.entries(), (QStringList{"IO1.Write 12", "Click 5000 50"}));
}

TEST_F(TempoLightTest, FractionalTempoKeepsItsFractionalBeat) {
    prepareSongAt(133);
    // 60000/133 = 451.1278… ms. The interval keeps the fraction and is not rounded.
    const double beat = 1000.0 * (60.0 / 133.0);
    EXPECT_DOUBLE_EQ(playerTimers.tmrBpmOn->interval(), beat);
    EXPECT_NEAR(beat, 451.127819549, 1e-9);

    // The fourth beat comes at 4 × 451.13 = 1804.5 ms, not at 4 × 451 = 1804.
    time.advanceTo(1804.4);
    EXPECT_EQ(clickTone.clicks().size(), 3);
    time.advanceTo(4 * beat);
    EXPECT_EQ(clickTone.clicks().size(), 4);
}

TEST_F(TempoLightTest, FissoNeverCounts) {
    // A count of -1 means no flashes and no clicks at all.
    settings.metroBeats = ProgramValue::number(-1);
    prepareSongAt(120);
    time.advanceTo(10000);
    EXPECT_TRUE(beatWrites().isEmpty());
    EXPECT_TRUE(clickTone.clicks().isEmpty());
    EXPECT_EQ(view.led(Led::LedConnect), led_color::kGreen);
}

TEST_F(TempoLightTest, MetronomeOffFlashesWithoutClicks) {
    settings.metroOn = ProgramValue::number(0);
    settings.metroBeats = ProgramValue::number(6);
    prepareSongAt(120);
    time.advanceTo(10000);
    // With the metronome off, metroBeats 6 still gives six flashes: two writes each, 12.
    EXPECT_EQ(beatWrites().size(), 12);
    EXPECT_TRUE(clickTone.clicks().isEmpty());
}

TEST_F(TempoLightTest, ClickFrequencyAndLengthAreWholeNumbers) {
    // 440.6 rounds to 441 and 49.5 to 50 in the click request.
    settings.metroFreq = ProgramValue::number(440.6);
    settings.metroLength = ProgramValue::number(49.5);
    prepareSongAt(120);
    time.advanceTo(500);
    EXPECT_EQ(clickTone.clicks(), (QList<std::pair<int, int>>{{441, 50}}));
}

TEST_F(TempoLightTest, StartingTheSongStopsTheCountButLetsALitFlashGoOut) {
    prepareSongAt(120);
    time.advanceTo(1540);  // third flash lit at 1500
    // Enter at 1540 stops the count after the third flash lit. The off still runs at 1580 and
    // writes 9: the playing bit instead of the beat bit.
    playback.enter();
    time.advanceTo(1580);
    EXPECT_EQ(port.lastWrite(), 9) << "playing and connected, beat off";
    EXPECT_EQ(view.led(Led::LedConnect), led_color::kGreen);
    time.advanceTo(10000);
    EXPECT_EQ(beatWrites(), (QList<int>{12, 8, 12, 8, 12, 9}));
}

TEST_F(TempoLightTest, PreparingDuringAFlashDoesNotLeaveTheBeatBitBehind) {
    prepareSongAt(120);
    time.advanceTo(520);
    playback.prepara();  // resets the LED byte to the connected LED alone
    time.advanceTo(600);
    EXPECT_EQ(state.portOutByte, 8);
    EXPECT_EQ(port.lastWrite(), 8);
}

TEST_F(TempoLightTest, PreparingAgainCountsFromOneBeatAfterThePreparation) {
    prepareSongAt(120);
    time.advanceTo(300);
    playback.prepara();
    // prepara at 300 restarts the count, so the first click comes at 300+500=800.
    time.advanceTo(799);
    EXPECT_TRUE(clickTone.clicks().isEmpty());
    time.advanceTo(800);
    EXPECT_EQ(clickTone.clicks().size(), 1);
}

TEST_F(TempoLightTest, DisconnectingMidFlashWritesZeroAtOnceAndNothingAfter) {
    prepareSongAt(120);
    time.advanceTo(540);
    pedal.disattiva();
    EXPECT_EQ(port.lastWrite(), 0);
    EXPECT_FALSE(playerTimers.tmrBpmOn->isEnabled());
    EXPECT_FALSE(playerTimers.tmrBpmOff->isEnabled());
    const qsizetype writes = port.writes().size();
    time.advanceTo(10000);
    EXPECT_EQ(port.writes().size(), writes);
}

TEST_F(TempoLightTest, CountInArmsTheCountAgainAtTheSameBeat) {
    prepareSongAt(120);
    time.advanceTo(3000);
    ASSERT_EQ(clickTone.clicks().size(), 4);

    // countIn at 3000 rearms the count to 4, with the next beat at 3500. Four more clicks by 5000
    // make 8.
    playback.countIn();
    EXPECT_EQ(state.metroCountdown, 4);
    time.advanceTo(3499);
    EXPECT_EQ(clickTone.clicks().size(), 4);
    time.advanceTo(3500);
    EXPECT_EQ(clickTone.clicks().size(), 5);
    time.advanceTo(10000);
    EXPECT_EQ(clickTone.clicks().size(), 8);
}

TEST_F(TempoLightTest, CountInAfterAStartCountsFromTheNextBeat) {
    prepareSongAt(120);
    time.advanceTo(700);
    playback.enter();
    ASSERT_FALSE(playerTimers.tmrBpmOn->isEnabled());
    time.advanceTo(1000);
    // One click at 500 came before enter. countIn at 1000 gives the next click at 1500.
    playback.countIn();
    time.advanceTo(1499);
    EXPECT_EQ(clickTone.clicks().size(), 1);
    time.advanceTo(1500);
    EXPECT_EQ(clickTone.clicks().size(), 2);
}

TEST_F(TempoLightTest, CountInDoesNothingWithoutTempoOrInterface) {
    prepareSongAt(0);
    playback.countIn();
    EXPECT_FALSE(playerTimers.tmrBpmOn->isEnabled());

    // Tempo set by hand, but with the interface gone countIn arms nothing.
    state.songBpm = 120;
    pedal.disattiva();
    state.metroCountdown = 0;
    playback.countIn();
    EXPECT_FALSE(playerTimers.tmrBpmOn->isEnabled());
    EXPECT_EQ(state.metroCountdown, 0);
}

TEST_F(TempoLightTest, SongWithoutTempoStopsTheLightOfThePreviousOne) {
    addMp3Song(QStringLiteral("A tempo"), QStringLiteral("brano.mp3"), 120);
    addMp3Song(QStringLiteral("B senza"), QStringLiteral("brano.mp3"));
    showList();
    prepareRow(0);
    ASSERT_TRUE(playerTimers.tmrBpmOn->isEnabled());
    // Row 1 has no tempo: preparing it stops the timer and sets songBpm to 0.
    prepareRow(1);
    EXPECT_FALSE(playerTimers.tmrBpmOn->isEnabled());
    EXPECT_DOUBLE_EQ(state.songBpm, 0.0);
}

}  // namespace
}  // namespace vandrelo::testing
