/*
 * Tests what playback.prepara() does with the list's current row. It covers which player gets
 * loaded and with which calls, how the strip's data source follows the list, the stopend lock for
 * loop songs, the MP3 folder search and its missing-file message, tempo arming, and the
 * diagnostics labels. The archive starts empty, so each test adds its songs and calls showList()
 * before preparing a row. SetUp connects the interface, and results are read from the device log,
 * the fake views, the dialog fake and the shared PlaybackState.
 */
#include "tests/playback/playback_fixture.h"

#include "player/core/program_title.h"

namespace vandrelo::testing {
namespace {

class PreparationTest : public PlaybackFixture {
protected:
    void SetUp() override {
        PlaybackFixture::SetUp();
        connectInterface();
        log.clear();
    }

    // The calls of the load sequence for one player and file.
    static QStringList loadSequence(const QString& player, const QString& path, int volume) {
        QStringList calls;
        for (const QString& call :
             {QStringLiteral("Volume?"), QStringLiteral("OptionA=0"), QStringLiteral("OptionB=0"),
              QStringLiteral("Stop"), QStringLiteral("OptionC=0"), QStringLiteral("FileName= "),
              QStringLiteral("FileName=") + path, QStringLiteral("Stop"),
              QStringLiteral("NumericOption=1"), QStringLiteral("StartPosition=0"),
              QStringLiteral("Volume=%1").arg(volume), QStringLiteral("OptionA=0"),
              QStringLiteral("OptionB=0")}) {
            calls << player + QLatin1Char('.') + call;
        }
        return calls;
    }
};

TEST_F(PreparationTest, EmptyListPreparesNothing) {
    showList();
    playback.prepara();

    EXPECT_TRUE(log.entries().isEmpty());
    EXPECT_TRUE(dialogs.messages().isEmpty());
    EXPECT_FALSE(playerTimers.tmrPrePreload->isEnabled());
    EXPECT_FALSE(playerTimers.tmrBpmOn->isEnabled());
    EXPECT_TRUE(state.groove1File.isEmpty());
    EXPECT_EQ(view.diag.clears, 0);
}

TEST_F(PreparationTest, NothingHappensWhileDisconnected) {
    addMp3Song(QStringLiteral("Brano"), QStringLiteral("brano.mp3"), 120);
    files.addFile(mp3Folder(0) + QStringLiteral("brano.mp3"));
    showList();
    // disattiva() drops the connection made in SetUp; the log is cleared again so its calls are
    // ignored.
    pedal.disattiva();
    log.clear();

    playback.prepara();

    EXPECT_TRUE(log.entries().isEmpty());
    EXPECT_TRUE(state.groove1File.isEmpty());
    EXPECT_FALSE(playerTimers.tmrPrePreload->isEnabled());
}

TEST_F(PreparationTest, OnePlayerMp3SongMutesResetsAndLoadsTheFirstPlayer) {
    addMp3Song(QStringLiteral("Brano"), QStringLiteral("brano.mp3"), 96);
    files.addFile(mp3Folder(3) + QStringLiteral("brano.mp3"));
    showList();
    values.hsVolumeMp3 = 250;
    // All play and pedal flags, the port byte and the LEDs start out non-idle, so the test shows
    // that preparation resets each of them.
    state.play1On = state.pedal1Held = state.play2On = state.pedal2Held = true;
    state.portOutByte = 9;
    view.leds[Led::LedPed1] = view.leds[Led::LedPed2] = led_color::kRed;
    view.leds[Led::LedPreload] = led_color::kLightGreen;

    prepareRow(0);

    // One-player mode mutes Volume1 and stops the first player before loading, and the load volume
    // is the negative of hsVolumeMp3.
    QStringList expected{"Volume1.Level=0", "MediaPlayer1.Stop"};
    expected << loadSequence(QStringLiteral("MediaPlayer1"),
                             mp3Folder(3) + QStringLiteral("brano.mp3"), -250);
    EXPECT_EQ(log.entries(), expected);
    EXPECT_EQ(state.groove1File, QStringLiteral("brano.mp3"));
    EXPECT_TRUE(state.groove2File.isEmpty());
    // groove1Path is filled only for loop songs; an MP3 keeps the bare file name in groove1File.
    EXPECT_TRUE(state.groove1Path.isEmpty());
    EXPECT_FALSE(state.songIsLoop);
    EXPECT_DOUBLE_EQ(state.songBpm, 96.0);
    EXPECT_FALSE(state.play1On || state.pedal1Held || state.play2On || state.pedal2Held);
    // The new port byte is both stored and written to the port, changing from 9 to 8 here.
    EXPECT_EQ(state.portOutByte, 8);
    EXPECT_EQ(port.lastWrite(), 8);
    EXPECT_EQ(view.led(Led::LedPed1), led_color::kGrey);
    EXPECT_EQ(view.led(Led::LedPed2), led_color::kGrey);
    EXPECT_EQ(view.led(Led::LedPreload), led_color::kRed);
    EXPECT_EQ(view.diag.clears, 1);
    EXPECT_TRUE(playerTimers.tmrPrePreload->isEnabled());
    EXPECT_TRUE(view.stopendEnabled);
    EXPECT_TRUE(dialogs.messages().isEmpty());
}

TEST_F(PreparationTest, StripShowsTheListRowOnTheSameSource) {
    for (const char* title : {"Alba", "Bosco", "Cielo", "Duna"}) {
        addMp3Song(QString::fromLatin1(title), QString::fromLatin1(title).toLower() + ".mp3");
    }
    addLoopSong(QStringLiteral("Eco"), QStringLiteral("ecoloop.wav"));
    // The filter keeps the four MP3 rows and drops Eco, whose Loop is -1, so row 2 in title order
    // is Cielo.
    songList.data1().setRecordSource(
        QStringLiteral("SELECT * FROM ListaTitoli WHERE Loop = 0 AND Len(Groove1) >4"));
    showList();

    prepareRow(2);

    const RecordSet& strip = songList.data2().recordSet();
    // Preparation copies the list's record source and position into the strip, so both show the
    // same row.
    EXPECT_EQ(songList.data2().recordSource(), songList.data1().recordSource());
    EXPECT_EQ(strip.position(), 2);
    EXPECT_EQ(strip.field(QStringLiteral("Titoli")).toString(), QStringLiteral("Cielo"));
    EXPECT_EQ(state.groove1File, QStringLiteral("cielo.mp3"));
}

TEST_F(PreparationTest, StripFollowsASearchWithItsBoundText) {
    addMp3Song(QStringLiteral("Rosa"), QStringLiteral("rosa.mp3"));
    addMp3Song(QStringLiteral("Mare"), QStringLiteral("mare.mp3"));
    addMp3Song(QStringLiteral("Prosa"), QStringLiteral("prosa.mp3"));
    // The search matches Rosa and Prosa; in title order Prosa is row 0 and Rosa is row 1.
    songList.cerca(QStringLiteral("ros"));
    ASSERT_EQ(songList.data1().recordSet().count(), 2);

    prepareRow(1);

    // The strip holds the same two rows, so it must have received the search text together with
    // the source.
    EXPECT_EQ(songList.data2().recordSet().count(), 2);
    EXPECT_EQ(state.groove1File, QStringLiteral("rosa.mp3"));
}

TEST_F(PreparationTest, LoopSongPathLockedStopendAndNoLoad) {
    addLoopSong(QStringLiteral("Groove"), QStringLiteral("funky01.wav"));
    showList();
    // stopendClick(false) switches the checkbox to the red bold caption, which the loop song must
    // undo.
    playback.stopendClick(false);
    ASSERT_EQ(view.stopendCaption, QStringLiteral("Play List attiva"));
    ASSERT_TRUE(view.stopendRedBold);

    prepareRow(0);

    // The loop path is the loop folder, then a subfolder named by the file's first three letters,
    // then the file, so funky01.wav gives /audio/loop/fun/funky01.wav.
    EXPECT_EQ(state.groove1Path, kLoopFolder + QStringLiteral("fun/funky01.wav"));
    EXPECT_TRUE(state.songIsLoop);
    EXPECT_TRUE(values.stopend);
    EXPECT_TRUE(view.stopendTicked);
    EXPECT_FALSE(view.stopendEnabled);
    EXPECT_EQ(view.stopendCaption, QStringLiteral("Stop dopo ogni brano"));
    EXPECT_FALSE(view.stopendRedBold);
    // A loop song loads nothing into MediaPlayer1; the loop itself starts only with the warm-up of
    // the preload chain.
    EXPECT_TRUE(log.withPrefix(QStringLiteral("MediaPlayer1.FileName")).isEmpty());
    EXPECT_TRUE(log.withPrefix(QStringLiteral("Loop.")).isEmpty()) << "the preload starts it";
}

TEST_F(PreparationTest, NextMp3SongUnlocksStopendButLeavesItTicked) {
    addLoopSong(QStringLiteral("Anello"), QStringLiteral("anello.wav"));
    addMp3Song(QStringLiteral("Brano"), QStringLiteral("brano.mp3"));
    files.addFile(mp3Folder(0) + QStringLiteral("brano.mp3"));
    showList();
    playback.stopendClick(false);
    prepareRow(0);
    // Advancing 1000 ms lets the first preload chain finish before the log is cleared.
    time.advance(1000);
    log.clear();

    prepareRow(1);

    EXPECT_TRUE(view.stopendEnabled);
    EXPECT_TRUE(view.stopendTicked);
    EXPECT_TRUE(values.stopend);
    // The previous song was a loop: it is stopped and the output muted in either mode.
    EXPECT_EQ(log.entries().mid(0, 3),
              (QStringList{"Volume1.Level=0", "Volume1.Level=0", "Loop.Stop"}));
}

// One folder-search case: the files placed in the genre folders, whether the fake volume ignores
// case, and the folder index the load must come from.
struct FolderCase {
    std::string name;
    QList<std::pair<int, QString>> filesOnDisk;  // genre folder, name as stored
    bool caseInsensitiveVolume;
    int expectedFolder;  // -1: not found
};

class Mp3FolderSearch : public PreparationTest, public ::testing::WithParamInterface<FolderCase> {};

TEST_P(Mp3FolderSearch, FirstFolderWithTheExactNameWins) {
    const FolderCase& c = GetParam();
    // The expected results require the stored name to match exactly, whichever case mode the fake
    // volume uses.
    files.setCaseInsensitive(c.caseInsensitiveVolume);
    for (const auto& [genre, name] : c.filesOnDisk) {
        files.addFile(mp3Folder(genre) + name);
    }
    addMp3Song(QStringLiteral("Brano"), QStringLiteral("Notte.mp3"));
    showList();

    prepareRow(0);

    // The slash after = leaves out the blank FileName= call of the load sequence, so only real
    // loads are kept.
    const QStringList loads = log.withPrefix(QStringLiteral("MediaPlayer1.FileName=/"));
    if (c.expectedFolder < 0) {
        EXPECT_TRUE(loads.isEmpty());
        EXPECT_EQ(dialogs.messages().size(), 1);
    } else {
        EXPECT_EQ(loads, QStringList{QStringLiteral("MediaPlayer1.FileName=") +
                                     mp3Folder(c.expectedFolder) + QStringLiteral("Notte.mp3")});
        EXPECT_TRUE(dialogs.messages().isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Mp3FolderSearch,
    ::testing::Values(FolderCase{"OnlyFolder", {{5, "Notte.mp3"}}, false, 5},
                      FolderCase{"LowestIndexWins", {{7, "Notte.mp3"}, {2, "Notte.mp3"}}, false, 2},
                      FolderCase{"LastFolder", {{9, "Notte.mp3"}}, false, 9},
                      FolderCase{"OtherCaseIsNotTheFile", {{1, "notte.mp3"}}, false, -1},
                      FolderCase{"OtherCaseSkippedOnCaseInsensitiveVolume",
                                 {{1, "NOTTE.MP3"}, {4, "Notte.mp3"}},
                                 true,
                                 4},
                      FolderCase{
                          "OtherCaseOnlyOnCaseInsensitiveVolume", {{0, "notte.mp3"}}, true, -1},
                      FolderCase{"Nowhere", {{3, "Giorno.mp3"}}, false, -1}),
    [](const ::testing::TestParamInfo<FolderCase>& info) { return info.param.name; });

TEST_F(PreparationTest, MissingMp3ShowsTheMessageAndCannotBeStarted) {
    addMp3Song(QStringLiteral("Vecchio"), QStringLiteral("vecchio.mp3"));
    addMp3Song(QStringLiteral("Zeta"), QStringLiteral("zeta.mp3"));
    files.addFile(mp3Folder(0) + QStringLiteral("vecchio.mp3"));
    showList();
    prepareRow(0);
    time.advance(1000);
    log.clear();

    prepareRow(1);

    EXPECT_EQ(dialogs.messages(),
              (QList<MessageRequest>{
                  {QStringLiteral("Impossibile trovare il brano 'zeta.mp3'. Verificare che sia "
                                  "stato inserito correttamente."),
                   kPlayerMessageTitle, MessageIcon::None, MessageButtons::Ok, 0}}));
    // groove1File still takes the missing name, even though nothing is loaded.
    EXPECT_EQ(state.groove1File, QStringLiteral("zeta.mp3"));
    EXPECT_TRUE(log.withPrefix(QStringLiteral("MediaPlayer1.FileName")).isEmpty());

    // The first player still holds the previous song: neither Enter nor the pedal plays it.
    time.advance(1000);
    log.clear();
    playback.enter();
    playback.riproduci();
    EXPECT_FALSE(mediaPlayer1.isPlaying());
    EXPECT_TRUE(log.withPrefix(QStringLiteral("MediaPlayer")).isEmpty());
    EXPECT_FALSE(state.play1On);
    // Neither call touches the port, so it keeps the 8 that preparation left.
    EXPECT_EQ(state.portOutByte, 8);
}

TEST_F(PreparationTest, MissingMp3InTwoPlayerModeStartsNeitherPlayer) {
    addMp3Song(QStringLiteral("Vecchio"), QStringLiteral("vecchio.mp3"));
    addMp3Song(QStringLiteral("Zeta"), QStringLiteral("zeta.mp3"));
    files.addFile(mp3Folder(0) + QStringLiteral("vecchio.mp3"));
    showList();
    playback.numPlayerClick(true);
    prepareRow(0);
    playback.riproduci();  // vecchio on MediaPlayer2, MediaPlayer1 fades out
    time.advance(3000);
    prepareRow(1);
    log.clear();

    // The second song was never loaded, so riproduci() makes no player calls, leaves player 2
    // active and starts no fade.
    playback.riproduci();

    EXPECT_TRUE(log.withPrefix(QStringLiteral("MediaPlayer")).isEmpty());
    EXPECT_EQ(state.activePlayer, 2);
    EXPECT_FALSE(playerTimers.tmrFade->isEnabled());
}

TEST_F(PreparationTest, FoundAgainAfterAMissingSongPlaysNormally) {
    addMp3Song(QStringLiteral("Alfa"), QStringLiteral("alfa.mp3"));
    addMp3Song(QStringLiteral("Beta"), QStringLiteral("beta.mp3"));
    files.addFile(mp3Folder(0) + QStringLiteral("beta.mp3"));
    showList();
    // alfa.mp3 is missing, so row 0 only shows the message; preparing Beta right after must load
    // normally.
    prepareRow(0);
    prepareRow(1);
    playback.enter();
    EXPECT_TRUE(mediaPlayer1.isPlaying());
    EXPECT_EQ(mediaPlayer1.fileName(), mp3Folder(0) + QStringLiteral("beta.mp3"));
}

TEST_F(PreparationTest, SongWithoutAudioLoadsNothingAndEnterOnlyClearsTheLatch) {
    addSong(QStringLiteral("Solo testo"), {});  // Groove1 and Groove2 are the single blank
    showList();

    prepareRow(0);

    EXPECT_TRUE(state.groove1File.isEmpty());
    EXPECT_TRUE(state.groove2File.isEmpty());
    EXPECT_TRUE(dialogs.messages().isEmpty());
    EXPECT_TRUE(log.withPrefix(QStringLiteral("MediaPlayer1.FileName")).isEmpty());
    // The preload chain is still armed, even though nothing was loaded.
    EXPECT_TRUE(playerTimers.tmrPrePreload->isEnabled());

    state.pedal1Held = true;
    // With nothing loaded, Enter only clears the pedal latch and starts no player.
    playback.enter();
    EXPECT_FALSE(state.pedal1Held);
    EXPECT_FALSE(state.play1On);
}

TEST_F(PreparationTest, TwoPlayerModeLoadsTheIdlePlayerAndLeavesTheOtherPlaying) {
    addMp3Song(QStringLiteral("Primo"), QStringLiteral("primo.mp3"));
    addMp3Song(QStringLiteral("Secondo"), QStringLiteral("secondo.mp3"));
    files.addFile(mp3Folder(0) + QStringLiteral("primo.mp3"));
    files.addFile(mp3Folder(0) + QStringLiteral("secondo.mp3"));
    showList();
    playback.numPlayerClick(true);

    prepareRow(0);
    // In two-player mode, the first preparation loads MediaPlayer2 and mutes nothing.
    EXPECT_EQ(mediaPlayer2.fileName(), mp3Folder(0) + QStringLiteral("primo.mp3"));
    EXPECT_TRUE(log.withPrefix(QStringLiteral("Volume1.")).isEmpty()) << "nothing muted";
    playback.riproduci();
    time.advance(1000);
    log.clear();

    // MediaPlayer2 is now playing, so the next song goes to MediaPlayer1 without any call to
    // MediaPlayer2.
    prepareRow(1);

    EXPECT_EQ(mediaPlayer1.fileName(), mp3Folder(0) + QStringLiteral("secondo.mp3"));
    EXPECT_TRUE(mediaPlayer2.isPlaying());
    EXPECT_TRUE(log.withPrefix(QStringLiteral("MediaPlayer2")).isEmpty());
    EXPECT_TRUE(state.play1On) << "two-player mode keeps the playing state";
}

TEST_F(PreparationTest, TempoIsArmedOnlyForASongWithTempo) {
    struct Case {
        QVariant bpm;
        bool armed;
        double songBpm;
    };
    // A zero BPM and a null BPM both count as no tempo; the titles Brano 1 to 3 keep the rows in
    // the same order as the cases.
    const Case cases[] = {{120, true, 120}, {0, false, 0}, {QVariant(), false, 0}};
    int n = 0;
    for (const Case& c : cases) {
        addMp3Song(QStringLiteral("Brano %1").arg(++n), QStringLiteral("brano.mp3"), c.bpm);
    }
    showList();
    for (int row = 0; row < 3; ++row) {
        SCOPED_TRACE(row);
        prepareRow(row);
        EXPECT_EQ(playerTimers.tmrBpmOn->isEnabled(), cases[row].armed);
        EXPECT_DOUBLE_EQ(state.songBpm, cases[row].songBpm);
    }
}

TEST_F(PreparationTest, DiagnosticsLabelsWhenTheWindowIsOpen) {
    addSong(QStringLiteral("Volare"), {{QStringLiteral("BPM"), 104},
                                       {QStringLiteral("Groove1"), QStringLiteral("vol01.wav")},
                                       {QStringLiteral("Groove2"), QStringLiteral("vol02.wav")},
                                       {QStringLiteral("Loop"), -1},
                                       {QStringLiteral("Capotasto"), QStringLiteral("III")},
                                       {QStringLiteral("Pagina"), 42}});
    showList();
    values.diagOpen = true;

    prepareRow(0);

    // Numeric fields get two spaces after the colon, while text fields get one.
    EXPECT_EQ(view.diag.labels, (QMap<DiagLabel, QString>{{DiagLabel::Ltit, "Tit: Volare"},
                                                          {DiagLabel::Lbpm, "BPM:  104"},
                                                          {DiagLabel::Lgr1, "Grv1: vol01.wav"},
                                                          {DiagLabel::Lgr2, "Grv2: vol02.wav"},
                                                          {DiagLabel::Lcpt, "Capotasto: III"},
                                                          {DiagLabel::Lpag, "Pagina:  42"}}));
    // Loop -1 ticks the loop box.
    EXPECT_EQ(view.diag.loopTicked, std::optional<bool>(true));
}

TEST_F(PreparationTest, DiagnosticsSkipEmptyFieldsAndStayQuietWhenClosed) {
    addSong(QStringLiteral("Muto"), {{QStringLiteral("BPM"), QVariant()},
                                     {QStringLiteral("Pagina"), QVariant()},
                                     {QStringLiteral("Capotasto"), QVariant()}});
    showList();

    prepareRow(0);
    // With the window closed, no label is written, not even the title.
    EXPECT_TRUE(view.diag.labels.isEmpty());

    values.diagOpen = true;
    prepareRow(0);
    // The labels map is never cleared, but the closed-window pass left it empty, so its keys come
    // only from the open pass. The null BPM, Pagina and Capotasto are skipped, while both Groove
    // fields keep their defaults.
    EXPECT_EQ(view.diag.labels.keys(),
              (QList<DiagLabel>{DiagLabel::Ltit, DiagLabel::Lgr1, DiagLabel::Lgr2}));
    EXPECT_EQ(view.diag.loopTicked, std::optional<bool>(false));
}

}  // namespace
}  // namespace vandrelo::testing
