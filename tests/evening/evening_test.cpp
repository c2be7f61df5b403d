// Four hours of a show on virtual time: the performer prepares songs with Esc, plays them with the
// pedals through the port's status byte, changes between one and two players, fades, play list
// mode, count-ins, stops everything with Space, pulls the pedal's cable out and connects again,
// switches setlists and genre filters, and reloads the archive that the editor has rewritten
// meanwhile. Whenever the stage is quiet the rules of evening_checks hold; every virtual half
// hour after the first the heap in use is sampled, and it must not grow.
//
// The actions are drawn from a seeded generator; VANDRELO_EVENING_SEED chooses another evening.

#include "tests/evening/evening_checks.h"
#include "tests/evening/evening_fixture.h"
#include "tests/evening/heap_in_use.h"

#include "player/songlist/key_commands.h"

#include <QByteArray>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <vector>

namespace vandrelo::testing {
namespace {

constexpr double kSecond = 1000.0;
constexpr double kMinute = 60 * kSecond;
constexpr double kEvening = 4 * 60 * kMinute;
// Long enough for the slowest fade (37 steps of 600 ms), the debounce and the preload chain.
constexpr double kQuiet = 25 * kSecond;
// The heap may settle into a few more pages (SQLite's caches, Qt's); it must not keep growing.
constexpr long long kHeapGrowthBound = 512 * 1024;

unsigned eveningSeed() {
    const QByteArray chosen = qgetenv("VANDRELO_EVENING_SEED");
    return chosen.isEmpty() ? 20261213u : static_cast<unsigned>(chosen.toULong());
}

class Evening : public EveningFixture {
protected:
    int draw(int below) { return static_cast<int>(random() % static_cast<unsigned>(below)); }
    bool chance(int percent) { return draw(100) < percent; }
    void advance(double ms) { time.advance(ms); }
    void key(int code) { player().keys().keyDown(code, 0); }

    int presentStatus() const {
        return plugged ? port_status::kPresent : port_status::kInterfaceLost;
    }

    // A foot on a pedal for a moment, then off again.
    void press(int pedalBit) {
        if (!plugged) {
            return;
        }
        port.setStatus(port_status::kPresent | pedalBit);
        advance(30 + draw(600));
        port.setStatus(port_status::kPresent);
        ++counts["pedal"];
    }

    void replug() {
        plugged = true;
        port.setStatus(port_status::kPresent);
        advance(2 * kSecond);
        collega();
    }

    void collega() {
        player().pedal().attiva();
        history.everConnected = history.everConnected || player().playback().hwConnected;
        ++counts["collega"];
    }

    // The cursor to a row, as a click on the grid does.
    void pickRow() {
        RecordSet& set = player().songList().data1().recordSet();
        if (set.count() > 0) {
            set.setPosition(draw(set.count()));
        }
    }

    void reloadArchive() {
        editorRewrites(random);
        switch (draw(3)) {
            case 0:
                dialogs.chooseFileNext(userArchive);
                player().archiveOpening().apri();
                break;
            case 1:
                player().archiveOpening().drop({userArchive});
                break;
            default:
                player().archiveOpening().aggiorna();
                break;
        }
        ++counts["reload"];
    }

    // One action of the performer, drawn by weight.
    void act() {
        if (!plugged && chance(60)) {  // the performer sees LedConnect red and plugs it in
            replug();
            remember("cable back, Collega");
            return;
        }
        Playback& playback = player().playbackControl();
        struct Action {
            int weight;
            std::function<void()> run;
        };
        const std::vector<Action> actions = {
            {14,
             [&] {
                 pickRow();
                 key(key_code::kEscape);
                 ++counts["esc"];
             }},
            {30, [&] { press(port_status::kPedal1); }},
            {4, [&] { press(port_status::kPedal2); }},
            {3, [&] { press(port_status::kPedal1 | port_status::kPedal2); }},
            {3, [&] { key(key_code::kEnter); }},
            {4,
             [&] {
                 key(key_code::kSpace);
                 history.twoPlayersSinceSpace = player().values().numPlayer;
                 // Right after it nothing sounds.
                 EXPECT_FALSE(mediaPlayer1.isPlaying() || mediaPlayer2.isPlaying() ||
                              loop.isPlaying())
                     << "seed " << seed << ": Space left something playing";
                 ++counts["space"];
             }},
            {4,
             [&] {
                 key(draw(2) == 0 ? key_code::kCountIn1 : key_code::kCountIn2);
                 ++counts["count-in"];
             }},
            {5,
             [&] {
                 const bool two = !player().values().numPlayer;
                 playback.numPlayerClick(two);
                 history.twoPlayersSinceSpace = history.twoPlayersSinceSpace || two;
                 ++counts["players"];
             }},
            {3,
             [&] {
                 if (view.fadeOptionsEnabled) {
                     playback.fadeClick(chance(75));
                     playback.fadeinClick(chance(40));
                 }
             }},
            {2, [&] { playback.hsFadeChange(50 + draw(551)); }},
            {5,
             [&] {
                 if (view.stopendEnabled) {
                     playback.stopendClick(!player().values().stopend);
                     ++counts["stopend"];
                 }
             }},
            {8,
             [&] {
                 key(key_code::kF1 + draw(5));
                 ++counts["setlist"];
             }},
            {2, [&] { key(draw(2) == 0 ? 118 : 119); }},
            {4,
             [&] {
                 static const int filters[] = {'1', '2', '3', 96 + 1, 120, 122, key_code::kF12};
                 key(filters[draw(7)]);
                 ++counts["filter"];
             }},
            {2, [&] { key(draw(2) == 0 ? 107 : 109); }},
            {2,
             [&] {
                 if (plugged) {  // the cable is pulled out
                     plugged = false;
                     port.setStatus(port_status::kInterfaceLost);
                     ++counts["unplug"];
                 } else {
                     replug();
                 }
             }},
            {3,
             [&] {
                 if (!player().playback().hwConnected) {
                     collega();
                 } else if (chance(20)) {
                     key(121);  // F10
                 }
             }},
            {2, [&] { reloadArchive(); }},
        };
        int total = 0;
        for (const Action& action : actions) {
            total += action.weight;
        }
        static const char* const names[] = {
            "Esc",     "pedal 1",        "pedal 2",     "both pedals",  "Enter",
            "Space",   "count-in",       "two players", "fade options", "fade speed",
            "Stopend", "setlist key",    "view key",    "filter key",   "volume key",
            "cable",   "Collega or F10", "reload"};
        static_assert(std::size(names) == 18);
        int pick = draw(total);
        for (std::size_t i = 0; i < actions.size(); ++i) {
            if (pick < actions[i].weight) {
                actions[i].run();
                remember(names[i]);
                return;
            }
            pick -= actions[i].weight;
        }
    }

    // The last actions and the state each left, for the report of a broken rule.
    void remember(const char* what) {
        const PlaybackState& state = player().playback();
        recent.push_back(QStringLiteral("%1 min: %2 -> connected %3, play1On %4, loop song %5, "
                                        "two players %6, play list %7, MP1 %8, MP2 %9")
                             .arg(time.now() / kMinute, 0, 'f', 2)
                             .arg(QString::fromLatin1(what))
                             .arg(state.hwConnected)
                             .arg(state.play1On)
                             .arg(state.songIsLoop)
                             .arg(player().values().numPlayer)
                             .arg(!player().values().stopend)
                             .arg(mediaPlayer1.isPlaying())
                             .arg(mediaPlayer2.isPlaying()));
        if (trace) {
            std::printf("%s\n", qPrintable(recent.back()));
        }
        if (recent.size() > 12) {
            recent.removeFirst();
        }
    }

    // The stage left alone until it is quiet, then checked; what the performer caused is
    // forgotten, so that the fakes keep nothing that grows through the evening.
    void quietCheck() {
        advance(kQuiet);
        ++quietPoints;
        const QStringList faults = quietStageFaults(player(), view, port, mediaPlayer1,
                                                    mediaPlayer2, loop, volume1, dialogs, history);
        if (!faults.isEmpty() && reported < 5) {
            ++reported;
            ADD_FAILURE() << "seed " << seed << ", at " << time.now() / kMinute
                          << " virtual minutes, after action " << actionsDone << ":\n  "
                          << faults.join(QStringLiteral("\n  ")).toStdString()
                          << "\nthe last actions:\n  "
                          << recent.join(QStringLiteral("\n  ")).toStdString();
        }
        dialogs.clear();
    }

    const unsigned seed = eveningSeed();
    std::mt19937 random{seed};
    bool plugged = true;
    StageHistory history;
    std::map<std::string, int> counts;
    int quietPoints = 0;
    int reported = 0;
    long actionsDone = 0;
    QStringList recent;
    const bool trace = !qEnvironmentVariableIsEmpty("VANDRELO_EVENING_TRACE");
};

TEST_F(Evening, FourHoursOfAShowLeaveNoTimerNoLedAndNoMemoryBehind) {
    std::printf("evening seed %u (VANDRELO_EVENING_SEED chooses another)\n", seed);
    player().archiveOpening().drop({userArchive});
    ASSERT_GT(player().songList().data1().recordSet().count(), 30);
    port.setStatus(port_status::kPresent);
    collega();
    ASSERT_TRUE(player().playback().hwConnected);

    std::vector<long long> heap;
    double nextSample = 30 * kMinute;
    while (time.now() < kEvening) {
        act();
        ++actionsDone;
        // Mostly seconds between actions, sometimes a whole song or a play list's worth.
        const int pause = draw(100);
        if (pause < 50) {
            advance(200 + draw(3000));  // hands still busy: no check now
        } else if (pause < 92) {
            quietCheck();
            advance(draw(20) * kSecond);
        } else {
            quietCheck();
            advance((1 + draw(5)) * kMinute);
            quietCheck();
        }
        if (time.now() >= nextSample) {
            heap.push_back(heapInUse());
            nextSample += 30 * kMinute;
        }
    }
    quietCheck();

    std::printf("evening: %ld actions, %d quiet points checked over %.0f virtual minutes\n",
                actionsDone, quietPoints, time.now() / kMinute);
    for (const auto& [what, count] : counts) {
        std::printf("  %-10s %d\n", what.c_str(), count);
    }
    std::printf("songs started: MediaPlayer1 %d, MediaPlayer2 %d, loops %d\n",
                mediaPlayer1.playCount(), mediaPlayer2.playCount(), loop.starts());
    std::printf("heap in use (%s), every half hour from the first:", heapMeasure());
    for (const long long bytes : heap) {
        std::printf(" %lld", bytes);
    }
    std::printf("\nheap in use: start %lld bytes, end %lld bytes, growth %lld bytes\n",
                heap.front(), heap.back(), heap.back() - heap.front());
    EXPECT_LE(heap.back() - heap.front(), kHeapGrowthBound) << "seed " << seed;
    // The evening must really have been one: every kind of action, and music.
    for (const char* what : {"esc", "pedal", "space", "count-in", "players", "stopend", "setlist",
                             "filter", "unplug", "collega", "reload"}) {
        EXPECT_GT(counts[what], 0) << what;
    }
    EXPECT_GT(mediaPlayer1.playCount(), 50);
    EXPECT_GT(mediaPlayer2.playCount(), 5);
    EXPECT_GT(loop.starts(), 5);
}

}  // namespace
}  // namespace vandrelo::testing
