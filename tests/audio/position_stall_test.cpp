// The end of a song in play list mode, seen by the real pedal polling on virtual time while the
// offline engine renders the output block by block. A stall of the output is virtual time that
// goes on without any block rendered: the polling ticks on, the player stays where it was.

#include "archive/sqlite_db.h"
#include "components/audio/audio_engine.h"
#include "components/fakes/fake_audio_output.h"
#include "components/real/disk_files.h"
#include "player/core/playback_state.h"
#include "player/core/player_devices.h"
#include "player/core/player_timers.h"
#include "player/core/player_values.h"
#include "player/pedal/pedal_connection.h"
#include "player/pedal/pedal_polling.h"
#include "player/playback/playback.h"
#include "tests/audio/audio_test_support.h"
#include "tests/playback/offline_playback.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>

namespace vandrelo::testing {
namespace {

constexpr int kRate = 48000;
constexpr int kBlock = 256;  // what a JACK server of 256 frames asks for
constexpr double kBlockMs = kBlock * 1000.0 / kRate;
constexpr double kSongSeconds = 3.0;

QString songMp3(const QString& name, int frequency) {
    return TestSounds::mp3(
        name, {"-r", "48000", "-n", "-c", "2", "-b", "16", "synth", QString::number(kSongSeconds),
               "sine", QString::number(frequency), "vol", "0.5"});
}

// The frames the player takes from the first song to its end, as an engine of its own plays it
// through: what "its last frame taken" means below.
std::int64_t framesOfSong(const QString& path) {
    OfflineAudioEngine engine(kRate);
    loadLikeThePlayer(engine.mediaPlayer1(), path);
    EXPECT_TRUE(engine.mediaPlayer1().waitUntilReady());
    engine.mediaPlayer1().play();
    render(engine, static_cast<std::size_t>((kSongSeconds + 1.0) * kRate));
    return std::llround(engine.mediaPlayer1().position() * kRate);
}

// Where in the first song the output stands still.
enum class Where {
    Middle,        // a second into the song
    BeforeTheEnd,  // with 30 ms of the song still to take
    AfterTheEnd,   // right after the block that took its last frame
};

struct StallCase {
    int stallMs;
    Where where;
};

std::string nameOf(const StallCase& stall) {
    const char* where = stall.where == Where::Middle         ? "InTheMiddle"
                        : stall.where == Where::BeforeTheEnd ? "BeforeTheEnd"
                                                             : "AfterTheEnd";
    return std::to_string(stall.stallMs) + "Ms" + where;
}

void PrintTo(const StallCase& stall, std::ostream* out) {
    *out << nameOf(stall);
}

class OutputStall : public ::testing::TestWithParam<StallCase>, protected testing::OfflinePlayback {
protected:
    OutputStall() : OfflinePlayback(kRate) {}

    void SetUp() override {
        first = songMp3(QStringLiteral("stall-first"), 440);
        second = songMp3(QStringLiteral("stall-second"), 660);
        ASSERT_FALSE(first.isEmpty());
        ASSERT_FALSE(second.isEmpty());
        archive = folder.file(QStringLiteral("sorvanta.vdr"));
        ASSERT_TRUE(QFile::copy(QStringLiteral(VANDRELO_TEST_TEMPLATE), archive));
        QFile::setPermissions(archive, QFile::ReadOwner | QFile::WriteOwner);
        {
            SqliteDb db(archive);
            db.exec(
                QStringLiteral("INSERT INTO Songs (Titoli, Groove1, Loop) VALUES "
                               "('A primo', 'stall-first.mp3', 0), "
                               "('B secondo', 'stall-second.mp3', 0)"));
        }
        settings.mp3Folders.at(0) = ProgramValue::text(TestSounds::folder() + QLatin1Char('/'));
        songList.data1().setDatabase(archive);
        songList.data2().setDatabase(archive);
        songList.data1().setRecordSource(QStringLiteral("ListaTitoli"));
        songList.aggiornaDBG();
        port.setStatus(port_status::kPresent);
        pedal.attiva();
        ASSERT_TRUE(state.hwConnected);
        playback.stopendClick(false);  // play list mode
        ASSERT_FALSE(values.stopend);
    }

    // One block of output, and the virtual time it stands for.
    void renderBlock() {
        std::vector<float> out(static_cast<std::size_t>(kBlock) * 2);
        ASSERT_TRUE(engine.render(out.data(), kBlock));
        time.advance(kBlockMs);
    }

    int ticks() { return static_cast<FakeHiResTimer&>(*playerTimers.hiResTimer1).ticks(); }

    TempFolder folder;
    QString first;
    QString second;
    QString archive;
    PedalPolling polling{devices,  playerTimers, state, values, settings,
                         songList, playback,     pedal, view,   view.diag};
};

TEST_P(OutputStall, NeverEndsASongEarlyAndTheEndIsSeenWithinATick) {
    const StallCase stall = GetParam();
    const std::int64_t songFrames = framesOfSong(first);
    ASSERT_NEAR(static_cast<double>(songFrames), kSongSeconds * kRate, 0.01 * kRate);

    songList.data1().recordSet().setPosition(0);
    playback.prepara();
    ASSERT_TRUE(engine.mediaPlayer1().waitUntilReady());
    while (time.now() < 1000.0) {  // the preload chain gives the level back
        renderBlock();
    }
    playback.riproduci();
    ASSERT_TRUE(state.play1On);
    ASSERT_EQ(state.groove1File, QStringLiteral("stall-first.mp3"));

    const std::int64_t stallAt = stall.where == Where::Middle ? kRate
                                 : stall.where == Where::BeforeTheEnd
                                     ? songFrames - kRate * 30 / 1000
                                     : songFrames;
    std::int64_t taken = 0;  // frames rendered since the start, all of them the first song's
    bool stalled = false;
    double stallLeftMs = 0.0;
    std::optional<int> lastFrameTick;  // polling ticks that came before the last frame was taken
    std::optional<int> endSeenTick;
    const double giveUpAt = time.now() + kSongSeconds * 1000.0 + stall.stallMs + 2000.0;
    while (!endSeenTick && time.now() < giveUpAt) {
        if (!stalled && taken >= stallAt) {
            stalled = true;
            stallLeftMs = stall.stallMs;
        }
        if (stallLeftMs > 0.0) {
            // The polling goes on, the output takes nothing.
            const double step = std::min(kBlockMs, stallLeftMs);
            time.advance(step);
            stallLeftMs -= step;
        } else {
            const int ticksBefore = ticks();
            renderBlock();  // the block is taken, then its time passes
            taken += kBlock;
            if (!lastFrameTick && taken >= songFrames) {
                lastFrameTick = ticksBefore;
            }
        }
        if (state.groove1File != QStringLiteral("stall-first.mp3")) {
            endSeenTick = ticks();
            ASSERT_GE(taken, songFrames)
                << "the next song started " << (songFrames - taken) * 1000 / kRate
                << " ms before the first one had played its last frame";
        }
    }
    ASSERT_TRUE(endSeenTick) << "the end of the song was never seen";
    ASSERT_TRUE(lastFrameTick);
    EXPECT_LE(*endSeenTick - *lastFrameTick, 2)
        << "the end must be seen by the first poll after it, or the one after that; the last "
           "frame was taken after tick "
        << *lastFrameTick << ", the end seen at tick " << *endSeenTick;
    EXPECT_EQ(state.groove1File, QStringLiteral("stall-second.mp3"));
    EXPECT_TRUE(state.play1On);
}

INSTANTIATE_TEST_SUITE_P(
    Lengths, OutputStall, ::testing::ValuesIn([] {
        std::vector<StallCase> cases;
        for (const Where where : {Where::Middle, Where::BeforeTheEnd, Where::AfterTheEnd}) {
            for (const int ms : {10, 40, 150, 200, 500, 1000, 2000}) {
                cases.push_back({ms, where});
            }
        }
        return cases;
    }()),
    [](const auto& info) { return nameOf(info.param); });

}  // namespace
}  // namespace vandrelo::testing
