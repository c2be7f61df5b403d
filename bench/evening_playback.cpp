// A long evening in real time: songs played one after another for MINUTES by the player's own
// logic, on its real timers and the real audio engine, through a private JACK dummy server.
//
//   bench_evening_playback [MINUTES] [REFERENCE_MINUTES] [TEMPLATE]
//                          (defaults: 30, a tenth of MINUTES but at least 1, vuoto.vdr beside it)
//
// The player's playback and pedal polling run as in the program: the polling on HiResTimer1
// (the deadline timer of the event loop, 40 ms), play list mode, so that the polling itself sees
// each song end and starts the next; when the list is over, Esc and a press of pedal 1 (through
// the port's status byte) start it again. The songs are MP3s of one to three and a half minutes
// made by sox and lame.
//
// Figures, each beside a reference measured in the same run:
//  - JACK xruns per minute: first REFERENCE_MINUTES with only a bare client on the server that
//    writes silence, then the whole evening with the player's engine playing;
//  - the engine's underruns: frames the audio thread had to leave silent while a song should
//    have sounded (a decoder behind in the middle of a song; a start before the first frame;
//    blocks refused while an output was being replaced). The goal is none;
//  - the polling timer's lateness (mean and max) and the drift of its last tick, beside a plain
//    Qt::PreciseTimer of 40 ms on the same event loop.

#include "bench/evening_jack.h"
#include "bench/evening_timing.h"

#include "archive/sqlite_db.h"
#include "components/audio/audio_engine.h"
#include "components/fakes/fake_audio_output.h"
#include "components/fakes/fake_launcher.h"
#include "components/fakes/fake_port.h"
#include "components/fakes/scripted_dialogs.h"
#include "components/real/disk_files.h"
#include "components/real/system_clock.h"
#include "player/core/playback_state.h"
#include "player/core/player_devices.h"
#include "player/core/player_timers.h"
#include "player/core/player_values.h"
#include "player/pedal/pedal_connection.h"
#include "player/pedal/pedal_polling.h"
#include "player/playback/playback.h"
#include "player/songlist/song_list.h"
#include "settings/settings_record.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

using namespace vandrelo;
using namespace std::chrono_literals;

class QuietListView final : public SongListView {
public:
    void setViewEntries(const QStringList&) override {}
    void showViewEntry(int) override {}
    void setTappoVisible(bool) override {}
    void setSongCount(const QString&) override {}
    void applyColumns(Grid, const QList<ColumnLayout>&) override {}
    void focusList() override {}
    void setRowLabel(RowLabel, const QString&) override {}
    void showFilterSelection(FilterButton) override {}
    void showSearchWindow() override {}
};

class QuietPlaybackView final : public PlaybackView {
public:
    void setLedColor(Led, Rgb) override {}
    void setStopendTicked(bool) override {}
    void setStopendLook(const QString&, bool) override {}
    void setStopendEnabled(bool) override {}
    void setFadeOptionsEnabled(bool) override {}
    void setFadeDurata(const QString&) override {}
    void showVol1(int) override {}
    void showHsVolumeMp3(int) override {}
};

bool run(const QString& tool, const QStringList& arguments) {
    QProcess process;
    process.start(tool, arguments);
    return process.waitForFinished(600000) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

// Songs of different lengths and pitches, as the demo makes them: a tone with short fades.
QStringList makeSongs(const QDir& folder) {
    const int seconds[] = {95, 140, 210, 75, 180, 120, 160, 60};
    const int hz[] = {220, 262, 294, 330, 349, 392, 440, 494};
    QStringList names;
    for (int i = 0; i < 8; ++i) {
        const QString name = QStringLiteral("serata%1.mp3").arg(i + 1, 2, 10, QLatin1Char('0'));
        const QString wav = folder.filePath(QStringLiteral("song.wav"));
        const QString length = QString::number(seconds[i]);
        if (!run(QStringLiteral("sox"), {"-q",
                                         "-n",
                                         "-r",
                                         "44100",
                                         "-c",
                                         "2",
                                         "-b",
                                         "16",
                                         wav,
                                         "synth",
                                         length,
                                         "sine",
                                         QString::number(hz[i]),
                                         "vol",
                                         "0.5",
                                         "fade",
                                         "h",
                                         "0.05",
                                         length,
                                         "0.5"}) ||
            !run(QStringLiteral("lame"), {"--quiet", "-b", "128", wav, folder.filePath(name)})) {
            std::fprintf(stderr, "cannot make %s with sox and lame\n", qPrintable(name));
            std::exit(1);
        }
        QFile::remove(wav);
        names << name;
    }
    return names;
}

// The player's playback and pedal on real timers and the real engine, the polling measured.
struct EveningPlayer {
    EveningPlayer(const QString& archive, const QString& mp3Folder) {
        settings.mp3Folders[0] = ProgramValue::text(mp3Folder + QLatin1Char('/'));
        settings.lptPort = QStringLiteral("LPT1:");
        values.stopend = false;  // play list: the polling starts each next song
        songList.data1().setDatabase(archive);
        songList.data2().setDatabase(archive);
        songList.data1().setRecordSource(QStringLiteral("ListaTitoli"));
        songList.aggiornaDBG();
        port.setStatus(port_status::kPresent);
        devices.volume1.setLevel(65535);
    }

    // Esc on the first row, then a press of pedal 1 through the port, released after the pause.
    void startList() {
        songList.data1().recordSet().setPosition(0);
        playback.prepara();
        QTimer::singleShot(1500, [this] {
            port.setStatus(port_status::kPresent | port_status::kPedal1);
            QTimer::singleShot(1000, [this] { port.setStatus(port_status::kPresent); });
        });
    }

    MeasuredTimerFactory timers;
    SystemClock clock;
    DiskFiles files;
    ScriptedDialogs dialogs;
    FakeLauncher launcher;
    FakePort port;
    AudioEngine engine;
    FakeAudioOutput audioOutput;
    PlayerDevices devices{timers,
                          clock,
                          files,
                          dialogs,
                          launcher,
                          port,
                          engine.mediaPlayer1(),
                          engine.mediaPlayer2(),
                          engine.masterVolume(),
                          engine.loopSound(),
                          engine.clickTone(),
                          audioOutput};
    SettingsRecord settings;
    PlayerValues values;
    PlaybackState state;
    PlayerTimers playerTimers{timers};  // HiResTimer1 is the first timer made
    QuietListView listView;
    SongList songList{settings, values, files, listView};
    QuietPlaybackView view;
    DiagnosticsSink diagnostics;
    Playback playback{devices, playerTimers, state, values, settings, songList, view, diagnostics};
    PedalConnection pedal{devices, playerTimers, state, settings, songList, playback, view};
    PedalPolling polling{devices,  playerTimers, state, values, settings,
                         songList, playback,     pedal, view,   diagnostics};
};

void runFor(double minutes) {
    QTimer::singleShot(static_cast<int>(minutes * 60000.0), QCoreApplication::instance(),
                       &QCoreApplication::quit);
    QCoreApplication::exec();
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const double minutes = argc > 1 ? std::max(0.5, std::atof(argv[1])) : 30.0;
    const double referenceMinutes =
        argc > 2 ? std::max(0.5, std::atof(argv[2])) : std::max(1.0, minutes / 10.0);
    const QString templatePath =
        argc > 3
            ? QString::fromLocal8Bit(argv[3])
            : QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("vuoto.vdr"));

    QTemporaryDir folder;
    const QDir mp3Folder(folder.filePath(QStringLiteral("Pop")));
    QDir().mkpath(mp3Folder.path());
    const QStringList songs = makeSongs(mp3Folder);
    const QString archive = folder.filePath(QStringLiteral("serata.vdr"));
    if (!QFile::copy(templatePath, archive)) {
        std::fprintf(stderr, "cannot copy the template %s\n", qPrintable(templatePath));
        return 1;
    }
    QFile::setPermissions(archive, QFile::ReadOwner | QFile::WriteOwner);
    {
        SqliteDb db(archive);
        for (int i = 0; i < songs.size(); ++i) {
            db.exec(QStringLiteral("INSERT INTO Songs (Titoli, Autore, Groove1, Loop) VALUES "
                                   "('Brano %1', 'Serata', '%2', 0)")
                        .arg(i + 1, 2, 10, QLatin1Char('0'))
                        .arg(songs.at(i)));
        }
    }

    EveningJackServer server;
    if (!server.start()) {
        std::fprintf(stderr, "no JACK dummy server could be started (jackd installed?)\n");
        return 1;
    }
    BareJackClient reference;
    if (!reference.open()) {
        std::fprintf(stderr, "the reference client could not join the server\n");
        return 1;
    }

    // 1. The server with the bare client only.
    std::fprintf(stderr, "reference: %.1f min with a bare client writing silence\n",
                 referenceMinutes);
    runFor(referenceMinutes);
    const int referenceXruns = reference.xruns();

    // 2. The evening.
    EveningPlayer player(archive, mp3Folder.path());
    if (!player.engine.waitUntilProbed(30s) || player.engine.outputInfo().backend != "JACK") {
        std::fprintf(stderr, "the engine did not open the JACK server: %s\n",
                     qPrintable(player.engine.description()));
        return 1;
    }
    player.pedal.attiva();  // Collega, once the engine has its device
    if (!player.state.hwConnected) {
        std::fprintf(stderr, "the pedal did not connect\n");
        return 1;
    }
    TickLog plain{40.0};
    QTimer plainTimer;
    plainTimer.setTimerType(Qt::PreciseTimer);
    plainTimer.setInterval(40);
    QObject::connect(&plainTimer, &QTimer::timeout, [&] { plain.tick(); });
    plainTimer.start();
    plain.start();

    int passes = 0;
    int starts = 0;
    QString lastSong;
    const long rssStart = residentKilobytes();
    QTimer show;  // the performer: when the list is over, starts it again
    show.setInterval(1000);
    int idleSeconds = 0;
    QObject::connect(&show, &QTimer::timeout, [&] {
        if (player.state.play1On) {
            idleSeconds = 0;
            if (player.state.groove1File != lastSong) {  // each song lasts a minute or more
                lastSong = player.state.groove1File;
                ++starts;
            }
            return;
        }
        lastSong.clear();
        if (++idleSeconds == 1) {
            ++passes;
            player.startList();
        } else if (idleSeconds > 10) {
            idleSeconds = 0;  // the press was not taken: try again
        }
    });
    QTimer progress;
    progress.setInterval(60000);
    const int xrunsBefore = reference.xruns();
    QObject::connect(&progress, &QTimer::timeout, [&] {
        const audio::Underruns u = player.engine.underruns();
        std::fprintf(stderr,
                     "  %5.1f min: songs started %d, xruns %d, starved %lld, late start %lld, "
                     "refused %lld\n",
                     player.timers.polling().elapsedMs() / 60000.0, starts,
                     reference.xruns() - xrunsBefore, static_cast<long long>(u.starved),
                     static_cast<long long>(u.lateStart), static_cast<long long>(u.refused));
    });
    show.start();
    progress.start();
    std::fprintf(stderr, "evening: %.1f min on %s\n", minutes,
                 qPrintable(player.engine.description()));
    runFor(minutes);
    show.stop();
    progress.stop();
    plainTimer.stop();

    const int eveningXruns = reference.xruns() - xrunsBefore;
    const audio::Underruns underruns = player.engine.underruns();
    const TickLog& polling = player.timers.polling();
    const int rate = player.engine.outputInfo().sampleRate;
    const double ms = rate > 0 ? 1000.0 / rate : 0.0;

    std::printf("Evening in real time: %.1f min on %s\n", minutes,
                qPrintable(player.engine.description()));
    std::printf(
        "songs started by the polling and the pedal: %d (%d passes through the list of "
        "%lld), messages shown: %lld, resident memory %ld kB -> %ld kB\n\n",
        starts, passes, static_cast<long long>(songs.size()),
        static_cast<long long>(player.dialogs.messages().size()), rssStart, residentKilobytes());
    std::printf("%-44s %14s %14s\n", "", "evening", "reference");
    std::printf("%-44s %14.2f %14.2f   (bare client writing silence, first %.1f min)\n",
                "JACK xruns per minute", eveningXruns / minutes, referenceXruns / referenceMinutes,
                referenceMinutes);
    std::printf("%-44s %14d %14d\n", "JACK xruns", eveningXruns, referenceXruns);
    std::printf("%-44s %14lld %14s   (%.1f ms)\n", "underrun frames: gap inside a song",
                static_cast<long long>(underruns.starved), "goal 0", underruns.starved * ms);
    std::printf("%-44s %14lld %14s   (%.1f ms)\n", "underrun frames: start before first frame",
                static_cast<long long>(underruns.lateStart), "goal 0", underruns.lateStart * ms);
    std::printf("%-44s %14lld %14s\n", "underrun frames: mix refused (output change)",
                static_cast<long long>(underruns.refused), "goal 0");
    std::printf("%-44s %14d %14s\n", "device losses", player.engine.lostCount(), "goal 0");
    printTickRow("polling ticks / due", polling, plain);
    return 0;
}
