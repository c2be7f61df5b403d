// A two-player cross-fade rendered by the offline audio engine: the fade logic runs on virtual
// time and the engine renders the same time span after every step, so the levels of both songs
// can be read from the samples themselves.

#include "archive/sqlite_db.h"
#include "components/audio/audio_engine.h"
#include "components/real/disk_files.h"
#include "player/core/playback_state.h"
#include "player/core/player_devices.h"
#include "player/core/player_timers.h"
#include "player/core/player_values.h"
#include "player/pedal/pedal_connection.h"
#include "player/playback/playback.h"
#include "tests/playback/offline_playback.h"

#include <QProcess>

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

namespace vandrelo {
namespace {

using testing::FakePlaybackView;
using testing::QuietSongListView;
using testing::TempFolder;

constexpr int kRate = 48000;

// The strength of one frequency in the left channel of a stretch of output (Goertzel).
double toneLevel(const std::vector<float>& stereo, double frequency) {
    const size_t frames = stereo.size() / 2;
    const double w = 2.0 * M_PI * frequency / kRate;
    const double coefficient = 2.0 * std::cos(w);
    double s1 = 0.0;
    double s2 = 0.0;
    for (size_t i = 0; i < frames; ++i) {
        const double s0 = stereo[2 * i] + coefficient * s1 - s2;
        s2 = s1;
        s1 = s0;
    }
    const double power = s1 * s1 + s2 * s2 - coefficient * s1 * s2;
    return std::sqrt(std::max(power, 0.0)) / static_cast<double>(frames) * 2.0;
}

bool makeMp3(const QString& path, int frequency) {
    const QString wav = path + QStringLiteral(".wav");
    QProcess sox;
    sox.start(QStringLiteral("sox"),
              {QStringLiteral("-n"), QStringLiteral("-r"), QString::number(kRate),
               QStringLiteral("-c"), QStringLiteral("2"), wav, QStringLiteral("synth"),
               QStringLiteral("8"), QStringLiteral("sine"), QString::number(frequency),
               QStringLiteral("vol"), QStringLiteral("0.5")});
    if (!sox.waitForFinished(30000) || sox.exitCode() != 0) {
        return false;
    }
    QProcess lame;
    lame.start(QStringLiteral("lame"),
               {QStringLiteral("--quiet"), QStringLiteral("-b"), QStringLiteral("192"), wav, path});
    return lame.waitForFinished(30000) && lame.exitCode() == 0;
}

class CrossFade : public ::testing::Test, protected testing::OfflinePlayback {
protected:
    CrossFade() : OfflinePlayback(kRate) {}

    void SetUp() override {
        genre = folder.file(QStringLiteral("genere")) + QLatin1Char('/');
        QDir().mkpath(genre);
        ASSERT_TRUE(makeMp3(genre + QStringLiteral("primo.mp3"), 440)) << "sox and lame are needed";
        ASSERT_TRUE(makeMp3(genre + QStringLiteral("secondo.mp3"), 1000));
        archive = folder.file(QStringLiteral("sorvanta.vdr"));
        ASSERT_TRUE(QFile::copy(QStringLiteral(VANDRELO_TEST_TEMPLATE), archive));
        QFile::setPermissions(archive, QFile::ReadOwner | QFile::WriteOwner);
        {
            SqliteDb db(archive);
            db.exec(QStringLiteral(
                "INSERT INTO Songs (Titoli, Groove1, Loop) VALUES ('A primo', 'primo.mp3', 0), "
                "('B secondo', 'secondo.mp3', 0)"));
        }
        settings.mp3Folders.at(0) = ProgramValue::text(genre);
        songList.data1().setDatabase(archive);
        songList.data2().setDatabase(archive);
        songList.data1().setRecordSource(QStringLiteral("ListaTitoli"));
        songList.aggiornaDBG();
        port.setStatus(port_status::kPresent);
        pedal.attiva();
        ASSERT_TRUE(state.hwConnected);
        playback.numPlayerClick(true);
        values.numPlayer = true;
        playback.fadeinClick(true);  // both fades
    }

    // Advances virtual time and renders the same span; returns the output of the span.
    std::vector<float> run(double milliseconds) {
        time.advance(milliseconds);
        std::vector<float> out(static_cast<size_t>(milliseconds * kRate / 1000.0) * 2);
        engine.render(out.data(), static_cast<int>(out.size() / 2));
        return out;
    }

    void prepareAndWait(int row) {
        songList.data1().recordSet().setPosition(row);
        playback.prepara();
        ASSERT_TRUE(engine.mediaPlayer1().waitUntilReady());
        ASSERT_TRUE(engine.mediaPlayer2().waitUntilReady());
        run(1000);  // the preload chain gives the level back
    }

    TempFolder folder;
    QString genre;
    QString archive;
};

TEST_F(CrossFade, TheNewSongRisesWhileThePreviousOneFallsToSilence) {
    prepareAndWait(0);
    playback.riproduci();
    run(2100);  // its own fade-in, 41 steps
    const std::vector<float> first = run(500);
    const double firstAlone = toneLevel(first, 440);
    EXPECT_GT(firstAlone, 0.2);
    EXPECT_LT(toneLevel(first, 1000), 0.01);

    prepareAndWait(1);
    playback.riproduci();  // the idle player starts the second song; the first one fades out

    std::vector<double> falling;
    std::vector<double> rising;
    std::vector<bool> fading;
    for (int step = 0; step < 44; ++step) {  // 44 × 50 ms: past both fades (37 and 41 ticks)
        const std::vector<float> span = run(50);
        fading.push_back(playerTimers.tmrFade->isEnabled());
        falling.push_back(toneLevel(span, 440));
        rising.push_back(toneLevel(span, 1000));
    }
    // The first song falls step by step to silence, the second rises to its full level.
    for (size_t i = 1; i < falling.size(); ++i) {
        if (fading[i]) {
            EXPECT_LE(falling[i], falling[i - 1] * 1.05 + 1e-4) << "step " << i;
        }
        EXPECT_GE(rising[i], rising[i - 1] * 0.95 - 1e-4) << "step " << i;
    }
    EXPECT_GT(falling.front(), firstAlone * 0.5);
    EXPECT_FALSE(fading.back());
    EXPECT_LT(falling.back(), 0.005);
    EXPECT_LT(rising.front(), firstAlone * 0.2);
    EXPECT_GT(rising.back(), firstAlone * 0.8);
    // At the end the faded player is stopped and back at the MP3 volume for its next song.
    EXPECT_EQ(engine.mediaPlayer2().volume(), -values.hsVolumeMp3);
    EXPECT_EQ(engine.mediaPlayer1().volume(), -values.hsVolumeMp3);
}

}  // namespace
}  // namespace vandrelo
