// Drift of the pedal polling timer over real time.
//
//   bench_timer_drift [SECONDS] [INTERVAL_MS]     (defaults: 30 s, 40 ms)
//
// Runs the project's deadline timer and, as the reference, a periodic Qt::PreciseTimer with the
// interval rounded to whole milliseconds (what a plain QTimer can do), side by side on one event
// loop. For each it prints the ticks delivered against the ticks due, how far the last tick lies
// from its ideal moment (the drift), and the lateness of single ticks. A second pair runs a tempo
// light interval of 60000/133 ms, which has a fraction the reference cannot keep.

#include "components/real/event_loop_timer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

struct Track {
    const char* name;
    double intervalMs;
    std::vector<double> at;  // tick moments in ms since the start
};

void report(const Track& track, double elapsedMs) {
    const auto due = static_cast<long>(std::floor(elapsedMs / track.intervalMs));
    double maxLate = 0;
    double sumLate = 0;
    for (size_t i = 0; i < track.at.size(); ++i) {
        const double late = track.at[i] - static_cast<double>(i + 1) * track.intervalMs;
        maxLate = std::max(maxLate, std::abs(late));
        sumLate += std::abs(late);
    }
    const double drift = track.at.empty() ? 0.0
                                          : track.at.back() - static_cast<double>(track.at.size()) *
                                                                  track.intervalMs;
    std::printf(
        "%-34s ticks %6zu / due %6ld   drift of last tick %+9.3f ms   mean |error| %7.3f ms   max "
        "%7.3f ms\n",
        track.name, track.at.size(), due, drift, track.at.empty() ? 0.0 : sumLate / track.at.size(),
        maxLate);
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const double seconds = argc > 1 ? std::atof(argv[1]) : 30.0;
    const double polling = argc > 2 ? std::atof(argv[2]) : 40.0;
    const double beat = 60000.0 / 133.0;

    QElapsedTimer clock;
    Track deadline{"deadline timer (project)", polling, {}};
    Track plain{"QTimer PreciseTimer (reference)", polling, {}};
    Track deadlineBeat{"deadline timer, 60000/133 ms", beat, {}};
    Track plainBeat{"QTimer, 451 ms (reference)", beat, {}};

    auto now = [&] { return static_cast<double>(clock.nsecsElapsed()) / 1e6; };

    vandrelo::EventLoopTimer ours;
    ours.setInterval(polling);
    ours.setTickHandler([&] { deadline.at.push_back(now()); });
    vandrelo::EventLoopTimer oursBeat;
    oursBeat.setInterval(beat);
    oursBeat.setTickHandler([&] { deadlineBeat.at.push_back(now()); });

    QTimer reference;
    reference.setTimerType(Qt::PreciseTimer);
    reference.setInterval(static_cast<int>(std::lround(polling)));
    QObject::connect(&reference, &QTimer::timeout, [&] { plain.at.push_back(now()); });
    QTimer referenceBeat;
    referenceBeat.setTimerType(Qt::PreciseTimer);
    referenceBeat.setInterval(static_cast<int>(beat));
    QObject::connect(&referenceBeat, &QTimer::timeout, [&] { plainBeat.at.push_back(now()); });

    clock.start();
    ours.setEnabled(true);
    reference.start();
    oursBeat.setEnabled(true);
    referenceBeat.start();
    QTimer::singleShot(static_cast<int>(seconds * 1000), &app, &QCoreApplication::quit);
    QCoreApplication::exec();
    const double elapsed = now();

    std::printf("timer drift over %.1f s\n", elapsed / 1000.0);
    report(deadline, elapsed);
    report(plain, elapsed);
    report(deadlineBeat, elapsed);
    report(plainBeat, elapsed);
    return 0;
}
