// The cost of the pedal polling of an idle player, beside what waking up at the same rate costs.
//
//   bench_pedal_polling [TEMPLATE] [SECONDS]
//
// 1. One tick of HiResTimer1 while nothing changes (the status byte as before, no song ending),
//    called directly many times, beside the two reads it cannot do without (the status byte and
//    the first player's position).
// 2. The CPU time of the whole process while the player stands connected and idle, the polling
//    on its real event-loop timer at 1 ms and at the default 40 ms, for SECONDS each (default 10);
//    beside the same event loop with a bare precise QTimer at the same interval and an empty slot.
//    The figures are in percent of one core.
//
// The pedal is the keyboard pedal (no hardware needed); the players are those of the audio
// engine, rendering offline, so a position read is the real one.

#include "components/audio/audio_engine.h"
#include "components/fakes/fake_audio_output.h"
#include "components/fakes/fake_launcher.h"
#include "components/fakes/scripted_dialogs.h"
#include "components/pedals/keyboard_pedal_port.h"
#include "components/real/disk_files.h"
#include "components/real/event_loop_timer.h"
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
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

using namespace vandrelo;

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

double processCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

double wallSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Percent of one core used while the event loop runs for `seconds`.
double cpuPercentWhileRunning(double seconds) {
    QEventLoop loop;
    QTimer::singleShot(static_cast<int>(seconds * 1000), &loop, &QEventLoop::quit);
    const double cpu0 = processCpuSeconds();
    const double wall0 = wallSeconds();
    loop.exec();
    return 100.0 * (processCpuSeconds() - cpu0) / (wallSeconds() - wall0);
}

// The idle player: connected to the keyboard pedal, a song list on the template's archive.
struct IdlePlayer {
    explicit IdlePlayer(const QString& archive) {
        songList.data1().setDatabase(archive);
        songList.data2().setDatabase(archive);
        songList.data1().setRecordSource(QStringLiteral("ListaTitoli"));
        songList.aggiornaDBG();
        settings.lptPort = KeyboardPedalPort::name();
        pedal.attiva();
    }

    EventLoopTimerFactory timers;
    SystemClock clock;
    DiskFiles files;
    ScriptedDialogs dialogs;
    FakeLauncher launcher;
    KeyboardPedalPort port;
    OfflineAudioEngine engine;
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
    PlayerTimers playerTimers{timers};
    QuietListView listView;
    SongList songList{settings, values, files, listView};
    QuietPlaybackView view;
    DiagnosticsSink diagnostics;
    Playback playback{devices, playerTimers, state, values, settings, songList, view, diagnostics};
    PedalConnection pedal{devices, playerTimers, state, settings, songList, playback, view};
    PedalPolling polling{devices,  playerTimers, state, values, settings,
                         songList, playback,     pedal, view,   diagnostics};
};

template <typename Body>
double nanosecondsPerCall(int calls, Body body) {
    std::vector<double> runs;
    for (int run = 0; run < 5; ++run) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < calls; ++i) {
            body();
        }
        runs.push_back(
            std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start)
                .count() /
            calls);
    }
    std::sort(runs.begin(), runs.end());
    return runs.at(runs.size() / 2);
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QString templatePath =
        argc > 1 && argv[1][0] != '\0'
            ? QString::fromLocal8Bit(argv[1])
            : QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("vuoto.vdr"));
    const double seconds = argc > 2 ? std::max(1.0, std::atof(argv[2])) : 10.0;

    QTemporaryDir folder;
    const QString archive = folder.filePath(QStringLiteral("sorvanta.vdr"));
    if (!QFile::copy(templatePath, archive)) {
        std::fprintf(stderr, "cannot copy the template %s\n", qPrintable(templatePath));
        return 1;
    }
    QFile::setPermissions(archive, QFile::ReadOwner | QFile::WriteOwner);

    IdlePlayer player(archive);
    if (!player.state.hwConnected) {
        std::fprintf(stderr, "the keyboard pedal did not connect\n");
        return 1;
    }

    // 1. The tick itself, timers stopped so that only the direct calls run.
    player.playerTimers.hiResTimer1->setEnabled(false);
    player.polling.hiResTimer1Tick();  // the first reading is a change; later ones are not
    constexpr int kCalls = 1'000'000;
    const double tick = nanosecondsPerCall(kCalls, [&] { player.polling.hiResTimer1Tick(); });
    volatile double sink = 0;
    const double reads = nanosecondsPerCall(kCalls, [&] {
        sink = sink + player.port.readStatus() + player.engine.mediaPlayer1().position();
    });
    std::printf("Idle polling tick (status unchanged, no song ending), median of 5 x %d calls\n",
                kCalls);
    std::printf("  %-40s %10.1f ns\n", "one tick of HiResTimer1", tick);
    std::printf("  %-40s %10.1f ns\n", "reference: status read + position read", reads);
    std::printf("  %-40s %10.2f\n\n", "ratio", tick / reads);

    // 2. The idle process while the polling runs on its real timer.
    std::printf("CPU of the idle process, %% of one core, %.0f s each\n", seconds);
    std::printf("  %-10s %14s %22s %8s\n", "interval", "polling", "reference (bare QTimer)",
                "ratio");
    for (const int interval : {1, 40}) {
        player.playerTimers.hiResTimer1->setInterval(interval);
        player.playerTimers.hiResTimer1->setEnabled(true);
        const double polling = cpuPercentWhileRunning(seconds);
        player.playerTimers.hiResTimer1->setEnabled(false);

        QTimer bare;
        bare.setTimerType(Qt::PreciseTimer);
        bare.setInterval(interval);
        QObject::connect(&bare, &QTimer::timeout, [] {});
        bare.start();
        const double reference = cpuPercentWhileRunning(seconds);
        bare.stop();

        std::printf("  %-10s %13.3f%% %21.3f%% %8.2f\n",
                    qPrintable(QStringLiteral("%1 ms").arg(interval)), polling, reference,
                    reference > 0 ? polling / reference : 0.0);
    }
    return 0;
}
