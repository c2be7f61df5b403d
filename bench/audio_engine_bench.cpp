// The audio engine's figures, each beside its goal or a reference measured in the same run.
//
//   bench_audio_engine [SECONDS_OF_MIX]      (default 60)
//
//  1. start latency: frames from play() to the first non-silent output frame, through the
//     offline engine and through a real stream on a private JACK server with the dummy driver
//     (skipped without jackd);
//  2. loading a five-minute MP3: from setFileName to ready-to-play, and the longest a single
//     call of the load sequence kept the calling (UI) thread;
//  3. decoding throughput of the engine's MP3 path beside `mpg123 -t` on the same file;
//  4. CPU of a running mix of two MP3s and a loop, as a fraction of real time, and of the same
//     mix converted on its way out to a device at another rate.
//
// The test sounds are made with sox and lame in a temporary folder.

#include "components/audio/audio_engine.h"
#include "components/audio/feeder.h"
#include "components/audio/pcm_source.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using vandrelo::AudioEngine;
using vandrelo::MediaPlayer;
using vandrelo::OfflineAudioEngine;

// Runs a tool and waits up to 600,000 ms (ten minutes) for it. The result is true only if it
// finished in that time, exited normally and returned 0. A tool that cannot start also makes
// waitForFinished return false.
bool run(const QString& tool, const QStringList& arguments) {
    QProcess process;
    process.start(tool, arguments);
    return process.waitForFinished(600000) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

// sox writes a stereo 16-bit WAV at the given rate, with the synth arguments appended after
// "synth". lame then encodes it at 192 kbit/s, and the WAV is removed. Either tool failing ends
// the whole bench with status 1, since every later section needs these files.
QString makeMp3(const QDir& folder, const QString& name, const QStringList& synth, int rate) {
    const QString wav = folder.filePath(name + QStringLiteral(".wav"));
    const QString mp3 = folder.filePath(name + QStringLiteral(".mp3"));
    QStringList sox{"-r", QString::number(rate), "-n", "-c", "2", "-b", "16", wav, "synth"};
    sox << synth;
    if (!run(QStringLiteral("sox"), sox) ||
        !run(QStringLiteral("lame"), {"--quiet", "-b", "192", wav, mp3})) {
        std::fprintf(stderr, "cannot make %s with sox and lame\n", qPrintable(mp3));
        std::exit(1);
    }
    QFile::remove(wav);
    return mp3;
}

// Returns the given clock's reading in seconds as a double. Callers use only the difference
// between two readings.
double cpuSeconds(clockid_t clock) {
    timespec now{};
    clock_gettime(clock, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// Takes the values by copy, so sorting leaves the caller's vector alone. For an even count it
// takes the upper middle value: {1,2,3,4} gives index 2, which is 3. Empty input gives 0.0.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

double maximum(const std::vector<double>& values) {
    return values.empty() ? 0.0 : *std::max_element(values.begin(), values.end());
}

// The thirteen calls of a load, in order. Each call is timed on its own and appended in
// milliseconds only when callMs is non-null. So twenty loads append 260 timings.
void loadSequence(MediaPlayer& player, const QString& path, std::vector<double>* callMs) {
    QElapsedTimer timer;
    // The one timer is restarted before each call, so each entry holds that call alone and not the
    // running total.
    auto timed = [&](auto call) {
        timer.restart();
        call();
        if (callMs != nullptr) {
            callMs->push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
        }
    };
    timed([&] { (void)player.volume(); });
    timed([&] { player.setOptionA(false); });
    timed([&] { player.setOptionB(false); });
    timed([&] { player.stop(); });
    timed([&] { player.setOptionC(false); });
    timed([&] { player.setFileName(QStringLiteral(" ")); });
    timed([&] { player.setFileName(path); });
    timed([&] { player.stop(); });
    timed([&] { player.setNumericOption(1); });
    timed([&] { player.setStartPosition(0.0); });
    timed([&] { player.setVolume(0); });
    timed([&] { player.setOptionA(false); });
    timed([&] { player.setOptionB(false); });
}

// ---------------------------------------------------------------------------------------------

void offlineLatency(const QString& song) {
    // Twenty rounds, each on a fresh 48 kHz offline engine, so no state carries over between
    // rounds.
    std::vector<double> frames;
    for (int round = 0; round < 20; ++round) {
        OfflineAudioEngine engine(48000);
        loadSequence(engine.mediaPlayer1(), song, nullptr);
        engine.mediaPlayer1().waitUntilReady();
        std::vector<float> buffer(256 * 2);
        // round % 3 renders 0, 1 or 2 blocks before play. Playback therefore starts 0, 256 or 512
        // frames into the output.
        for (int block = 0; block < round % 3; ++block) {
            engine.render(buffer.data(), 256);  // start at different points
        }
        // The probe is armed just before play(), so the onset is counted from the pull that
        // follows it.
        engine.armOnsetProbe();
        engine.mediaPlayer1().play();
        // At most 100 pulls, which is 25,600 frames. If no sound appears by then, onsetFrames() is
        // still negative and that value is what gets recorded.
        for (int block = 0; block < 100 && engine.onsetFrames() < 0; ++block) {
            engine.render(buffer.data(), 256);
        }
        frames.push_back(static_cast<double>(engine.onsetFrames()));
    }
    // The offline engine has no wall-clock callback, so the "max ms" column is left as "-".
    std::printf("%-44s %8.0f %8.0f %8s   goal <= 256 frames\n",
                "offline engine (48 kHz, 256-frame pulls)", median(frames), maximum(frames), "-");
}

// A private JACK server on the dummy driver. Its name comes from a small pool: JACK frees a dead
// server's registry entry only when a server of the same name starts again.
class JackServer {
public:
    // Returns false when jackd is not on the PATH. Otherwise it tries the two pool names in order
    // and stops at the first one that starts.
    bool start() {
        if (QStandardPaths::findExecutable(QStringLiteral("jackd")).isEmpty()) {
            return false;
        }
        for (const char* name : {"sorvanta-bench-a", "sorvanta-bench-b"}) {
            if (startAs(QString::fromLatin1(name))) {
                return true;
            }
        }
        return false;
    }
    // Stops the server and drops JACK_DEFAULT_SERVER, so nothing later in this process looks for
    // the server that is gone.
    ~JackServer() {
        stop();
        unsetenv("JACK_DEFAULT_SERVER");
    }

private:
    // Asks the server to terminate, then waits up to 3 s for it to exit.
    void stop() {
        if (process_.state() != QProcess::NotRunning) {
            process_.terminate();
            process_.waitForFinished(3000);
        }
    }

    // jack_lsp -s succeeding means a server of that name already answers, so the name is skipped.
    bool startAs(const QString& name) {
        if (run(QStringLiteral("jack_lsp"), {"-s", name})) {
            return false;  // taken by another server
        }
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("JACK_NO_AUDIO_RESERVATION"), QStringLiteral("1"));
        process_.setProcessEnvironment(environment);
        // jackd is started on the dummy driver at 48,000 Hz with 256-frame periods.
        process_.start(QStringLiteral("jackd"),
                       {"-n", name, "-r", "-d", "dummy", "-r", "48000", "-p", "256"});
        if (!process_.waitForStarted(5000)) {
            return false;
        }
        // Polls up to 100 times, 50 ms apart, while jackd keeps running. The name is exported only
        // once jack_lsp reaches the server, so an AudioEngine made afterwards finds it through
        // JACK_DEFAULT_SERVER.
        for (int i = 0; i < 100 && process_.state() == QProcess::Running; ++i) {
            if (run(QStringLiteral("jack_lsp"), {"-s", name})) {
                setenv("JACK_DEFAULT_SERVER", name.toLocal8Bit().constData(), 1);
                return true;
            }
            std::this_thread::sleep_for(50ms);
        }
        // jackd either exited or never answered, so it is stopped before the next name is tried.
        stop();
        return false;
    }

    QProcess process_;
};

void jackLatency(const QString& song) {
    JackServer server;
    if (!server.start()) {
        std::printf("%-44s %8s %8s %8s   (no JACK server could be started)\n", "JACK dummy server",
                    "-", "-", "-");
        return;
    }
    AudioEngine engine;
    // Waits up to 20 s for the engine to pick its output. Any backend other than JACK is reported
    // and the section ends.
    engine.waitUntilProbed(20s);
    if (engine.outputInfo().backend != QStringLiteral("JACK")) {
        std::printf("%-44s   engine picked %s\n", "JACK dummy server",
                    qPrintable(engine.description()));
        return;
    }
    MediaPlayer& player = engine.mediaPlayer1();
    loadSequence(player, song, nullptr);
    std::vector<double> frames;
    std::vector<double> ms;
    for (int round = 0; round < 20; ++round) {
        player.stop();
        player.setStartPosition(0.1);  // anywhere but the very start, then back: a real rewind
        player.setStartPosition(0.0);
        engine.mediaPlayer1().waitUntilReady();
        // Waits 20 ms plus 397 µs per round, so round 19 waits 27,543 µs. The press therefore
        // lands at a different point in the 256-frame (about 5.33 ms) period each round.
        std::this_thread::sleep_for(std::chrono::microseconds(20000 + 397 * round));
        engine.armOnsetProbe();
        const auto pressed = std::chrono::steady_clock::now();
        player.play();
        // This wait has no time limit; it ends only once the probe has seen sound.
        while (engine.onsetFrames() < 0) {
            std::this_thread::sleep_for(200us);
        }
        frames.push_back(static_cast<double>(engine.onsetFrames()));
        // The gap in nanoseconds between the probe's onset time and the steady_clock time of the
        // press, divided by 1e6 to give milliseconds. Negative gaps are clamped to zero on the
        // next line.
        const double callbackMs =
            static_cast<double>(
                engine.onsetTimeNs() -
                std::chrono::duration_cast<std::chrono::nanoseconds>(pressed.time_since_epoch())
                    .count()) /
            1e6;
        ms.push_back(std::max(0.0, callbackMs));
        // A 30 ms pause between rounds.
        std::this_thread::sleep_for(30ms);
    }
    std::printf("%-44s %8.0f %8.0f %8.2f   goal <= 256 frames; ms = play() to the callback\n",
                qPrintable(QStringLiteral("real stream, %1 %2 Hz, %3 frames")
                               .arg(engine.outputInfo().backend)
                               .arg(engine.outputInfo().sampleRate)
                               .arg(engine.outputInfo().bufferFrames)),
                median(frames), maximum(frames), maximum(ms));
}

// ---------------------------------------------------------------------------------------------

void loading(const QString& longSong) {
    AudioEngine::Options options;
    // Without a device, only the player's own loading is timed.
    options.openDevice = false;
    AudioEngine engine(options);
    std::vector<double> ready;
    std::vector<double> calls;
    // The same file is loaded 20 times into one player. Each ready time covers the load sequence
    // plus the wait for ready. Every single call of the sequence goes into calls, so its median
    // and maximum are taken over all 260 calls.
    for (int round = 0; round < 20; ++round) {
        QElapsedTimer timer;
        timer.start();
        loadSequence(engine.mediaPlayer1(), longSong, &calls);
        engine.mediaPlayer1().waitUntilReady();
        ready.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }
    std::printf("%-44s %8.2f %8.2f   goal < 20 ms\n", "setFileName to ready-to-play (ms)",
                median(ready), maximum(ready));
    std::printf("%-44s %8.3f %8.3f   goal < 2 ms\n",
                "longest single call of the load sequence (ms)", median(calls), maximum(calls));
}

// ---------------------------------------------------------------------------------------------

struct Decoded {
    double seconds = 0.0;  // wall time
    double audio = 0.0;    // seconds of audio
};

// Opens the MP3 at position 0.0 and reads up to 4,096 frames at a time into an interleaved stereo
// buffer. Each block is converted to outputRate, and the output frames are counted. The audio
// length is frames / outputRate: 300 s at 44,100 Hz is 13,230,000 frames, which gives 300. The
// wall time includes opening the file.
Decoded decodeWithEngine(const QString& path, int outputRate) {
    QElapsedTimer timer;
    timer.start();
    auto source = vandrelo::audio::openMp3(QFile::encodeName(path).toStdString(), 0.0);
    std::vector<float> input(4096 * 2);
    std::vector<float> output;
    vandrelo::audio::StereoConverter converter(outputRate);
    std::size_t frames = 0;
    int rate = 0;
    for (;;) {
        const vandrelo::audio::PcmBlock block = source->read(input.data(), 4096);
        if (block.ended) {
            break;
        }
        rate = block.rate;
        // The output is cleared for each block, so size() / 2 counts only the frames this block
        // produced.
        output.clear();
        converter.convert(input.data(), block, output);
        frames += output.size() / 2;
    }
    output.clear();
    // Collects whatever the converter still holds after the last block, so the tail is counted
    // too.
    converter.flush(output);
    frames += output.size() / 2;
    (void)rate;
    return {static_cast<double>(timer.nsecsElapsed()) / 1e9,
            static_cast<double>(frames) / outputRate};
}

// mpg123 -t decodes without playing and -q keeps it quiet. A run that fails returns -1.0 in place
// of a time.
double decodeWithMpg123(const QString& path) {
    QElapsedTimer timer;
    timer.start();
    if (!run(QStringLiteral("mpg123"), {"-t", "-q", path})) {
        return -1.0;
    }
    return static_cast<double>(timer.nsecsElapsed()) / 1e9;
}

void throughput(const QString& longSong) {
    std::vector<double> ours;
    std::vector<double> reference;
    std::vector<double> withConversion;
    double audio = 0.0;
    // Three rounds. The audio length comes from the 44.1 kHz decode; only the wall time of the 48
    // kHz decode is kept.
    for (int round = 0; round < 3; ++round) {
        const Decoded native = decodeWithEngine(longSong, 44100);
        audio = native.audio;
        ours.push_back(native.seconds);
        reference.push_back(decodeWithMpg123(longSong));
        withConversion.push_back(decodeWithEngine(longSong, 48000).seconds);
    }
    const double mine = median(ours);
    const double theirs = median(reference);
    std::printf("%-44s %8.3f s  %6.0fx real time\n", "engine MP3 decode (44.1 kHz, no conversion)",
                mine, audio / mine);
    std::printf("%-44s %8.3f s  %6.0fx real time\n", "mpg123 -t (reference, same file)", theirs,
                audio / theirs);
    // The engine's median decode time over mpg123's, set against the goal of 1.2.
    std::printf("%-44s %8.2f     goal <= 1.2\n", "ratio engine / mpg123", mine / theirs);
    std::printf("%-44s %8.3f s  %6.0fx real time\n", "engine decode + conversion to 48 kHz",
                median(withConversion), audio / median(withConversion));
}

// ---------------------------------------------------------------------------------------------

void mixLoad(const QString& songA, const QString& songB, const QString& loop, int seconds,
             int deviceRate) {
    // The mix runs at 48,000 Hz inside the engine, and its output goes out at deviceRate.
    OfflineAudioEngine engine(48000, deviceRate);
    loadSequence(engine.mediaPlayer1(), songA, nullptr);
    loadSequence(engine.mediaPlayer2(), songB, nullptr);
    engine.mediaPlayer2().setVolume(-600);
    engine.loopSound().start(loop);
    engine.mediaPlayer1().waitUntilReady();
    engine.mediaPlayer2().waitUntilReady();
    engine.loopSound().waitUntilReady();
    engine.mediaPlayer1().play();
    engine.mediaPlayer2().play();
    std::vector<float> buffer(256 * 2);
    // Both CPU clocks are read just before rendering. The thread clock counts only this thread,
    // which is the one that calls render().
    const double processStart = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
    const double threadStart = cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
    QElapsedTimer wall;
    wall.start();
    // Integer division drops any partial block: 60 s at 48,000 Hz gives 11,250 blocks, and at
    // 44,100 Hz gives 10,335 (from 10,335.9). The audio time below is computed from blocks, so the
    // dropped frames are not counted in it either.
    const int blocks = seconds * deviceRate / 256;
    for (int block = 0; block < blocks; ++block) {
        engine.render(buffer.data(), 256);
    }
    const double elapsed = static_cast<double>(wall.nsecsElapsed()) / 1e9;
    const double process = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - processStart;
    const double thread = cpuSeconds(CLOCK_THREAD_CPUTIME_ID) - threadStart;
    const double audio = static_cast<double>(blocks) * 256 / deviceRate;
    std::printf("%-44s %8.2f %%  (%.2f s of CPU for %.0f s of audio)\n",
                "whole process CPU / audio time (all threads)", 100.0 * process / audio, process,
                audio);
    std::printf("%-44s %8.2f %%\n", "mixing thread CPU / audio time", 100.0 * thread / audio);
    std::printf("%-44s %8.2f %%\n", "offline render wall time / audio time",
                100.0 * elapsed / audio);
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    // atoi gives 0 for text that is not a number, and the result is raised to at least 1 second.
    const int mixSeconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 60;
    // sox, lame and mpg123 are all required before anything runs. jackd is checked only later, and
    // only its section is skipped when it is missing.
    for (const char* tool : {"sox", "lame", "mpg123"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty()) {
            std::fprintf(stderr, "%s is needed to make and decode the test sounds\n", tool);
            return 1;
        }
    }
    // The temporary folder and the sounds in it are removed when main returns.
    QTemporaryDir folder;
    const QDir dir(folder.path());
    std::printf("making the test sounds (a five-minute MP3 takes a while)...\n");
    // A 2 s square wave at 48 kHz for the onset probe. Both songs are 300 s long at 44.1 kHz.
    const QString square =
        makeMp3(dir, QStringLiteral("onset"), {"2", "square", "440", "vol", "0.5"}, 48000);
    const QString longSong =
        makeMp3(dir, QStringLiteral("five-minutes"),
                {"300", "sine", "220-880", "sine", "330", "vol", "0.4"}, 44100);
    const QString otherSong =
        makeMp3(dir, QStringLiteral("second"), {"300", "pinknoise", "vol", "0.3"}, 44100);
    const QString loop = dir.filePath(QStringLiteral("loop.wav"));
    // The loop stays a 2 s WAV and is passed to loopSound() as it is.
    run(QStringLiteral("sox"), {"-r", "44100", "-n", "-c", "2", "-b", "16", loop, "synth", "2",
                                "sine", "110", "vol", "0.3"});

    std::printf("\n1. start latency: frames from play() to the first non-silent output frame\n");
    std::printf("%-44s %8s %8s %8s\n", "", "median", "max", "max ms");
    offlineLatency(square);
    jackLatency(square);

    std::printf("\n2. loading a five-minute MP3 (20 loads)\n");
    std::printf("%-44s %8s %8s\n", "", "median", "max");
    loading(longSong);

    std::printf("\n3. decoding throughput, five-minute 192 kbit/s MP3 (median of 3)\n");
    throughput(longSong);

    std::printf(
        "\n4. CPU of a running mix: two MP3s (44.1 kHz, converted) and a loop on a 48 kHz engine, "
        "%d s\n",
        mixSeconds);
    mixLoad(longSong, otherSong, loop, mixSeconds, 48000);
    std::printf("\n   the same mix converted to a 44.1 kHz device on its way out\n");
    // The same mix again, now going out to a 44.1 kHz device.
    mixLoad(longSong, otherSong, loop, mixSeconds, 44100);
    return 0;
}
