/*
 * Checks MidiPedalPort, which reads a MIDI input and turns its messages into the pedal bits of a
 * status byte. It runs through FakeMidiInputs and a clock the fixture sets by hand. Scripted
 * devices show how Control Change, notes and Program Change become pedal 1 and pedal 2, found
 * automatically or taken from an assignment text. Further tests check that the next reading shows
 * a press exactly once whatever its delay. Others cover learning an assignment, taps sent from a
 * second thread, unplugging, closing, and how inputs are named and opened.
 */
#include "components/pedals/midi_pedal_port.h"
#include "tests/components/fake_midi_inputs.h"
#include "tests/support/qt_printers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

namespace vandrelo {
namespace {

using Bytes = std::vector<std::uint8_t>;
using testing::FakeMidiInputs;
using testing::FakeMidiSystem;
using Step = MidiPedalPort::LearningStep;

constexpr int kOpen = port_status::kPresent;
constexpr int kP1 = kOpen | port_status::kPedal1;
constexpr int kP2 = kOpen | port_status::kPedal2;
constexpr int kBoth = kP1 | port_status::kPedal2;
// An unplugged device adds the interface-lost bit to the present bit.
constexpr int kLost = kOpen | port_status::kInterfaceLost;

// Builds a Control Change from a channel from 1 to 16: the status byte is 0xB0 plus the channel
// minus one. For example, cc(1, 80, 127) gives {0xB0, 80, 127}.
Bytes cc(int channel, int number, int value) {
    return {static_cast<std::uint8_t>(0xB0 + channel - 1), static_cast<std::uint8_t>(number),
            static_cast<std::uint8_t>(value)};
}
Bytes noteOn(int channel, int key, int velocity) {
    return {static_cast<std::uint8_t>(0x90 + channel - 1), static_cast<std::uint8_t>(key),
            static_cast<std::uint8_t>(velocity)};
}
// Note Off always carries a release velocity of 64.
Bytes noteOff(int channel, int key) {
    return {static_cast<std::uint8_t>(0x80 + channel - 1), static_cast<std::uint8_t>(key), 64};
}
// Program Change has a single data byte, so the message is two bytes long.
Bytes program(int channel, int number) {
    return {static_cast<std::uint8_t>(0xC0 + channel - 1), static_cast<std::uint8_t>(number)};
}
// Joins several messages so the port gets them in one call, as from one burst of the device.
Bytes joined(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

class MidiPedalPortTest : public ::testing::Test {
protected:
    MidiPedalPortTest() {
        // Two inputs are listed, so the tests can tell an index from a name.
        system_.names = {QStringLiteral("Pedaliera"), QStringLiteral("Tastiera USB")};
    }

    // The port's names carry a "MIDI: " prefix before the input name, and open returns 1 on
    // success.
    void openPedals() { ASSERT_EQ(port_.open(QStringLiteral("MIDI: Pedaliera"), {}), 1); }
    // Bytes from the device at a time in milliseconds.
    void sendAt(std::int64_t at, const Bytes& bytes) {
        // now_ is set before the bytes go out, so the port reads this time from its clock while it
        // handles them.
        now_ = at;
        system_.send(bytes);
    }
    int statusAt(std::int64_t at) {
        now_ = at;
        return port_.readStatus();
    }

    FakeMidiSystem system_;
    std::int64_t now_ = 0;
    // The clock lambda returns now_, so time moves only when a test sets it. port_ is declared
    // after system_ and now_, so it is built after them and destroyed before them; its connection
    // therefore clears system_ while system_ still exists.
    MidiPedalPort port_{std::make_unique<FakeMidiInputs>(system_), [this] { return now_; }};
};

// A script of a device: at each time the bytes it sends (if any), then the status expected.
struct ScriptStep {
    std::int64_t at;
    Bytes bytes;
    int status;
};
struct Script {
    const char* name;
    const char* assignment;  // empty: pedals found automatically
    std::vector<ScriptStep> steps;
};
void PrintTo(const Script& script, std::ostream* out) {
    *out << script.name;
}

class MidiPedalScript : public MidiPedalPortTest, public ::testing::WithParamInterface<Script> {};

TEST_P(MidiPedalScript, GivesTheStatusBytes) {
    // An empty assignment text is accepted and leaves pedals to be found automatically.
    ASSERT_TRUE(port_.setAssignment(QString::fromLatin1(GetParam().assignment)));
    openPedals();
    EXPECT_EQ(port_.readStatus(), kOpen);
    for (const ScriptStep& step : GetParam().steps) {
        if (!step.bytes.empty()) {
            sendAt(step.at, step.bytes);
        }
        // The status is read at every step's time, even with no bytes, so a step can check what a
        // later reading shows.
        EXPECT_EQ(statusAt(step.at), step.status) << "at " << step.at << " ms";
    }
}

// A control is down from value 64, and a Note On with velocity 0 is a release. The first two
// controls that go down become pedal 1 and pedal 2; a release names no pedal, and a third control
// is ignored. A press held back until a reading has seen the pedal up shows at the following
// reading. Data bytes without a status reuse the last Control Change status. Realtime bytes inside
// a message are skipped, and SysEx and song position consume their data bytes. With an assignment,
// only the listed controls count.
const Script kScripts[] = {
    {"ControlChangeIsDownFrom64",
     "",
     {{0, cc(1, 80, 63), kOpen},
      {100, cc(1, 80, 64), kP1},
      {200, cc(1, 80, 127), kP1},
      {900, {}, kP1},
      {1000, cc(1, 80, 63), kOpen}}},
    {"NoteIsDownFromNoteOnToNoteOff",
     "",
     {{0, noteOn(1, 60, 100), kP1},
      {200, noteOff(1, 60), kOpen},
      {300, noteOn(1, 60, 1), kP1},
      {400, noteOn(1, 60, 0), kOpen}}},
    {"ProgramChangeIsAPressSeenByOneReading",
     "",
     {{1000, program(1, 5), kP1},
      {1001, {}, kOpen},
      {2000, program(1, 6), kP2},
      {2030, program(1, 5), kP1},
      {2031, {}, kOpen},
      {3000, joined({program(1, 6), program(1, 5)}), kBoth},
      {3001, {}, kOpen}}},
    {"ShortTapIsSeenByOneReading",
     "",
     {{0, joined({cc(1, 80, 127), cc(1, 80, 0)}), kP1},
      {1, {}, kOpen},
      {100, cc(1, 80, 127), kP1},
      {110, cc(1, 80, 0), kOpen},  // already seen down
      {200, joined({noteOn(1, 60, 90), noteOff(1, 60)}), kP2},
      {201, {}, kOpen}}},
    {"PressedAgainAfterAReadingIsAPressOfItsOwn",
     "",
     {{0, program(1, 5), kP1},
      {10, program(1, 5), kOpen},  // the polling must see a change for it
      {20, {}, kP1},
      {30, {}, kOpen},
      {100, cc(1, 80, 127), kP2},
      {110, joined({cc(1, 80, 0), cc(1, 80, 127)}), kOpen},
      {120, {}, kP2},
      {130, {}, kP2},
      {140, cc(1, 80, 0), kOpen}}},
    {"FirstTwoControlsThatGoDownArePedal1And2",
     "",
     {{0, cc(1, 81, 0), kOpen},  // a release names no pedal
      {10, noteOff(1, 40), kOpen},
      {100, cc(1, 80, 127), kP1},
      {200, cc(1, 81, 127), kBoth},
      {300, cc(1, 82, 127), kBoth},  // a third control
      {400, cc(1, 80, 0), kP2},
      {500, cc(1, 81, 0), kOpen},
      {600, cc(1, 82, 0), kOpen},
      {700, cc(1, 82, 127), kOpen}}},
    {"ChannelBelongsToTheControl",
     "",
     {{0, cc(1, 64, 127), kP1},
      {100, cc(2, 64, 127), kBoth},
      {200, cc(1, 64, 0), kP2},
      {300, cc(2, 64, 0), kOpen}}},
    {"RunningStatusAndSeveralMessagesAtOnce",
     "",
     {{0, cc(1, 80, 127), kP1},
      {100, {80, 0}, kOpen},
      {200, {81, 127}, kP2},
      {300, joined({cc(1, 80, 127), {81, 0}}), kP1}}},
    {"ClockSysExAndSystemMessagesAreSkipped",
     "",
     {{0, {0xF8, 0xFE}, kOpen},
      {100, {0xB0, 0xF8, 80, 0xF8, 127}, kP1},  // clock inside a message
      {200, {0xF0, 0x43, 80, 0, 0xF7}, kP1},    // SysEx data is no Control Change
      {300, {80, 0}, kP1},                      // and SysEx ends running status
      {400, {0xF2, 80, 0}, kP1},                // song position: two data bytes
      {500, cc(1, 80, 0), kOpen}}},
    {"OtherChannelMessagesNameNoPedal",
     "",
     {{0, {0xE0, 0, 127}, kOpen},     // pitch bend
      {100, {0xD0, 127}, kOpen},      // channel pressure
      {200, {0xA0, 60, 127}, kOpen},  // key pressure
      {300, cc(1, 123, 127), kOpen},  // all notes off
      {400, cc(1, 80, 127), kP1},
      {500, cc(1, 81, 127), kBoth}}},
    {"AssignedControlsOnly",
     "cc:1:81;note:10:36",
     {{0, cc(1, 80, 127), kOpen},
      {100, cc(1, 81, 127), kP1},
      {200, noteOn(10, 36, 90), kBoth},
      {300, noteOn(1, 36, 90), kBoth},
      {400, noteOff(10, 36), kP1}}},
    {"EachMessageOfALatchingPedalIsAPress",
     "cc:1:80:latch;cc:1:81:latch",
     {{0, cc(1, 80, 127), kP1},
      {1, {}, kOpen},
      {1000, cc(1, 80, 0), kP1},
      {1001, {}, kOpen},
      {2000, cc(1, 81, 127), kP2},
      {2001, {}, kOpen},
      {3000, cc(1, 81, 127), kP2},  // a pedal that sends only "on" presses each time too
      {3001, {}, kOpen}}},
};

INSTANTIATE_TEST_SUITE_P(Scripts, MidiPedalScript, ::testing::ValuesIn(kScripts),
                         [](const auto& info) { return std::string(info.param.name); });

// However late the next reading comes after a press, it shows the press, and only that reading
// does; the pedal is up at the following one (or, held, when it is let go).
struct LatchCase {
    const char* name;
    const char* assignment;  // empty: pedals found automatically
    Bytes press;             // sent in one go
    int pedal;               // the bit it must show
    Bytes release;           // for a pedal still held at the reading; empty: none
};
void PrintTo(const LatchCase& latchCase, std::ostream* out) {
    *out << latchCase.name;
}

// An assignment lists pedal 1, then pedal 2, separated by ';'; each is kind:channel:number with an
// optional ":latch".
const LatchCase kLatchCases[] = {
    {"ProgramChange", "", program(1, 5), kP1, {}},
    {"ProgramChangeOfPedal2", "pc:1:3;pc:1:4", program(1, 4), kP2, {}},
    {"LatchingPedalOn", "cc:1:80:latch;cc:1:81:latch", cc(1, 80, 127), kP1, {}},
    {"LatchingPedalOff", "cc:1:80:latch;cc:1:81:latch", cc(1, 81, 0), kP2, {}},
    {"QuickTapOfAControlChange", "", joined({cc(1, 80, 127), cc(1, 80, 0)}), kP1, {}},
    {"QuickTapOfANote", "", joined({noteOn(1, 60, 100), noteOff(1, 60)}), kP1, {}},
    {"QuickTapOfANoteOnVelocity0", "", joined({noteOn(10, 36, 90), noteOn(10, 36, 0)}), kP1, {}},
    {"TwoTapsBeforeOneReading",
     "",
     joined({cc(1, 80, 127), cc(1, 80, 0), cc(1, 80, 127), cc(1, 80, 0)}),
     kP1,
     {}},
    {"TwoProgramChangesBeforeOneReading", "", joined({program(1, 5), program(1, 5)}), kP1, {}},
    {"HeldControlChange", "", cc(1, 80, 127), kP1, cc(1, 80, 0)},
    {"HeldNote", "note:10:36;note:10:38", noteOn(10, 38, 90), kP2, noteOff(10, 38)},
};
// Every case runs with every delay, so the once-only rule is checked from 1 ms to 2 s, including
// 59, 60 and 61 ms.
const std::int64_t kReadingDelays[] = {1, 10, 40, 59, 60, 61, 100, 250, 500, 1000, 2000};

class MidiPedalLatch : public MidiPedalPortTest,
                       public ::testing::WithParamInterface<std::tuple<LatchCase, std::int64_t>> {};

TEST_P(MidiPedalLatch, TheNextReadingSeesThePressOnceWhateverItsDelay) {
    // Trace with a delay of 40: the press is sent at 1000, and the reading at 1040 shows it. A
    // held pedal still shows at 1041 and 1080, and its release is sent at 1080. The reading at
    // 1081 is up, and so is the one at 1122.
    const auto& [latchCase, delay] = GetParam();
    ASSERT_TRUE(port_.setAssignment(QString::fromLatin1(latchCase.assignment)));
    openPedals();
    EXPECT_EQ(statusAt(1000), kOpen);
    sendAt(1000, latchCase.press);
    EXPECT_EQ(statusAt(1000 + delay), latchCase.pedal) << "the press itself";
    if (!latchCase.release.empty()) {
        EXPECT_EQ(statusAt(1000 + delay + 1), latchCase.pedal) << "held";
        EXPECT_EQ(statusAt(1000 + 2 * delay), latchCase.pedal) << "held";
        sendAt(1000 + 2 * delay, latchCase.release);
    }
    // For cases without a release, a reading at 1000 + 2 * delay + 1 must already show the pedal
    // up.
    EXPECT_EQ(statusAt(1000 + 2 * delay + 1), kOpen) << "the release";
    EXPECT_EQ(statusAt(1000 + 3 * delay + 2), kOpen) << "seen once";
}

INSTANTIATE_TEST_SUITE_P(KindsAndDelays, MidiPedalLatch,
                         ::testing::Combine(::testing::ValuesIn(kLatchCases),
                                            ::testing::ValuesIn(kReadingDelays)),
                         [](const auto& info) {
                             // Names the instance after the case and delay, for example
                             // ProgramChange_40ms.
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    std::to_string(std::get<1>(info.param)) + "ms";
                         });

TEST_F(MidiPedalPortTest, APressNotYetShownGoesWithTheLettingGoOfThePedals) {
    // Starting learning, setting a new assignment, and closing then reopening each drop a press
    // that no reading has shown yet.
    struct Case {
        const char* name;
        std::function<void()> letGo;
    };
    const Case cases[] = {
        {"learning", [this] { port_.startLearning(); }},
        {"new assignment", [this] { ASSERT_TRUE(port_.setAssignment(QString())); }},
        {"closed and opened again",
         [this] {
             port_.close();
             openPedals();
         }},
    };
    for (const Case& c : cases) {
        openPedals();
        sendAt(0, program(1, 5));
        c.letGo();
        EXPECT_EQ(port_.readStatus(), kOpen) << c.name;
        // cancelLearning ends the learning started by the first case, so the press at 100 counts
        // again; the other cases call it too.
        port_.cancelLearning();
        sendAt(100, program(1, 5));
        EXPECT_EQ(port_.readStatus(), kP1) << c.name << ": later presses count";
        // Closing here lets the next case's openPedals start from a closed port.
        port_.close();
    }
}

// The device's thread sends a tap whenever the last one has been seen; the reading thread sees
// every tap once, with no lost and no doubled press, on the real threads of a show.
TEST(MidiPedalPortThreads, EveryTapSentFromTheDeviceThreadIsSeenOnce) {
    FakeMidiSystem system;
    system.names = {QStringLiteral("Pedaliera")};
    MidiPedalPort port(std::make_unique<FakeMidiInputs>(system));
    ASSERT_EQ(port.open(QStringLiteral("MIDI: Pedaliera"), {}), 1);
    constexpr int kTaps = 500;
    std::atomic<int> seen{0};
    std::atomic<bool> stop{false};
    // The 60-second limit ends the reading loop if taps go missing, so the test fails instead of
    // hanging.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    std::thread device([&] {
        for (int tap = 1; tap <= kTaps && !stop.load(); ++tap) {
            system.send(joined({cc(1, 80, 127), cc(1, 80, 0)}));
            // The device waits until the reader has counted this tap, so two taps never fall
            // between the same two readings.
            while (seen.load() < tap && !stop.load()) {
                std::this_thread::yield();
            }
        }
    });
    int wrong = 0;
    bool down = false;
    while (seen.load() < kTaps && std::chrono::steady_clock::now() < limit) {
        const int status = port.readStatus();
        const bool pedal = (status & port_status::kPedal1) != 0;
        // Any bit besides present and pedal 1 counts as wrong.
        wrong += (status & ~kP1) != 0 ? 1 : 0;
        // Only a reading that goes from up to down counts as a tap, so a press shown twice would
        // not count twice; the expected count of 500 catches lost taps.
        if (pedal && !down) {
            seen.fetch_add(1);
        }
        down = pedal;
    }
    // stop lets the device thread leave its waiting loop, so join returns even when the limit
    // ended the readings early.
    stop.store(true);
    device.join();
    EXPECT_EQ(seen.load(), kTaps);
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(port.readStatus(), kOpen) << "no press left over";
}

// Learning: the device's messages, then when learning ends and what it learned.
struct LearnCase {
    const char* name;
    std::vector<std::pair<std::int64_t, Bytes>> messages;
    // The clock time at which learning must report Done; it is later than the last message when a
    // latch wait is involved.
    std::int64_t doneAt;
    const char* learned;
};
void PrintTo(const LearnCase& learnCase, std::ostream* out) {
    *out << learnCase.name;
}

class MidiPedalLearning : public MidiPedalPortTest,
                          public ::testing::WithParamInterface<LearnCase> {};

TEST_P(MidiPedalLearning, LearnsThePedalsAndWhetherTheyLatch) {
    openPedals();
    port_.startLearning();
    EXPECT_EQ(port_.learningStep(), Step::WaitingForPedal1);
    for (const auto& [at, bytes] : GetParam().messages) {
        EXPECT_NE(port_.learningStep(), Step::Done);
        sendAt(at, bytes);
        EXPECT_EQ(port_.readStatus(), kOpen) << "pedals do nothing while learning";
        // The first message already moves learning past pedal 1, whatever message it is.
        EXPECT_NE(port_.learningStep(), Step::WaitingForPedal1);
    }
    // learningStep reads the clock, so time alone ends a latch wait: 1 ms before doneAt learning
    // still waits for pedal 2, and at doneAt it is done.
    if (GetParam().doneAt > now_) {
        now_ = GetParam().doneAt - 1;
        EXPECT_EQ(port_.learningStep(), Step::WaitingForPedal2);
    }
    now_ = GetParam().doneAt;
    EXPECT_EQ(port_.learningStep(), Step::Done);
    EXPECT_EQ(port_.assignment(), QString::fromLatin1(GetParam().learned));
}

// A pedal that sends both a press and a release is momentary. One that sends a single message, on
// or off, before learning ends is latching, and this is decided kLatchWaitMs after pedal 2's first
// message. A third control is ignored, Program Changes and notes end learning at pedal 2's
// message, and a Note On with velocity 0 is a release.
const LearnCase kLearnCases[] = {
    {"MomentaryControlChanges",
     {{0, cc(1, 81, 127)}, {100, cc(1, 81, 0)}, {300, cc(1, 80, 127)}, {400, cc(1, 80, 0)}},
     400,
     "cc:1:81;cc:1:80"},
    {"LatchingControlChanges",
     {{0, cc(1, 80, 127)}, {300, cc(1, 81, 127)}},
     300 + MidiPedalDecoder::kLatchWaitMs,
     "cc:1:80:latch;cc:1:81:latch"},
    {"LatchingPedalsThatWereOn",
     {{0, cc(1, 80, 0)}, {300, cc(1, 81, 0)}},
     300 + MidiPedalDecoder::kLatchWaitMs,
     "cc:1:80:latch;cc:1:81:latch"},
    {"OnlyPedal2Latching",
     {{0, cc(1, 80, 127)}, {100, cc(1, 80, 0)}, {300, cc(1, 81, 127)}},
     300 + MidiPedalDecoder::kLatchWaitMs,
     "cc:1:80;cc:1:81:latch"},
    {"PedalReleasedAfterTheOtherWentDown",
     {{0, cc(1, 80, 127)}, {300, cc(1, 81, 127)}, {350, cc(1, 80, 0)}, {400, cc(1, 81, 0)}},
     400,
     "cc:1:80;cc:1:81"},
    {"ThirdControlWhileWaitingForTheRelease",
     {{0, cc(1, 80, 127)}, {100, cc(1, 80, 0)}, {300, cc(1, 81, 127)}, {400, cc(1, 82, 0)}},
     300 + MidiPedalDecoder::kLatchWaitMs,
     "cc:1:80;cc:1:81:latch"},
    {"ProgramChanges", {{0, program(1, 3)}, {300, program(1, 4)}}, 300, "pc:1:3;pc:1:4"},
    {"NotesOnChannel10",
     {{0, noteOn(10, 36, 100)},
      {50, noteOff(10, 36)},
      {300, noteOn(10, 38, 90)},
      {350, noteOn(10, 38, 0)}},
     350,
     "note:10:36;note:10:38"},
};

INSTANTIATE_TEST_SUITE_P(Cases, MidiPedalLearning, ::testing::ValuesIn(kLearnCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The learned assignment applies at once: cc 80, learned second, reads as pedal 2.
TEST_F(MidiPedalPortTest, LearnedPedalsAreInForceAtOnce) {
    openPedals();
    port_.startLearning();
    sendAt(0, cc(1, 81, 127));
    sendAt(100, cc(1, 81, 0));
    sendAt(300, cc(1, 80, 127));
    sendAt(400, cc(1, 80, 0));
    sendAt(1000, cc(1, 80, 127));
    EXPECT_EQ(port_.readStatus(), kP2);
    sendAt(1100, cc(1, 81, 127));
    EXPECT_EQ(port_.readStatus(), kBoth);
}

// Reading the status alone lets the latch wait run out. The latching pedal 2 then presses on value
// 0 too.
TEST_F(MidiPedalPortTest, LatchingWaitEndsWhileOnlyTheStatusIsPolled) {
    openPedals();
    port_.startLearning();
    sendAt(0, cc(1, 80, 127));
    sendAt(300, cc(1, 81, 127));
    EXPECT_EQ(statusAt(300 + MidiPedalDecoder::kLatchWaitMs), kOpen);
    EXPECT_EQ(port_.assignment(), QStringLiteral("cc:1:80:latch;cc:1:81:latch"));
    sendAt(5000, cc(1, 81, 0));
    EXPECT_EQ(port_.readStatus(), kP2);
}

// Cancelling mid-learning keeps the previous assignment, so cc 91 does nothing and cc 80 is pedal
// 1.
TEST_F(MidiPedalPortTest, CancelledLearningKeepsTheAssignment) {
    ASSERT_TRUE(port_.setAssignment(QStringLiteral("cc:1:80;cc:1:81")));
    openPedals();
    port_.startLearning();
    sendAt(0, cc(1, 90, 127));
    EXPECT_EQ(port_.learningStep(), Step::WaitingForPedal2);
    port_.cancelLearning();
    EXPECT_EQ(port_.learningStep(), Step::Off);
    EXPECT_EQ(port_.assignment(), QStringLiteral("cc:1:80;cc:1:81"));
    sendAt(100, cc(1, 91, 127));
    EXPECT_EQ(port_.readStatus(), kOpen);
    sendAt(200, cc(1, 80, 127));
    EXPECT_EQ(port_.readStatus(), kP1);
}

TEST_F(MidiPedalPortTest, AssignmentTextsThatAreNoneChangeNothing) {
    // Channel 16 and number 0 are accepted as in range.
    ASSERT_TRUE(port_.setAssignment(QStringLiteral("note:10:36;cc:16:0:latch")));
    EXPECT_EQ(port_.assignment(), QStringLiteral("note:10:36;cc:16:0:latch"));
    // Each text is rejected and the old assignment stays. The texts cover: one pedal only, a
    // trailing ';', channel 0, number 128, an unknown kind, the same control twice, an unknown
    // option, three pedals, and a missing number.
    for (const char* text :
         {"cc:1:80", "cc:1:80;", "cc:0:80;cc:1:81", "cc:1:128;cc:1:81", "xx:1:80;cc:1:81",
          "cc:1:80;cc:1:80", "cc:1:80:hold;cc:1:81", "cc:1:80;cc:1:81;cc:1:82", "cc:1;cc:1:81"}) {
        EXPECT_FALSE(port_.setAssignment(QString::fromLatin1(text))) << text;
        EXPECT_EQ(port_.assignment(), QStringLiteral("note:10:36;cc:16:0:latch")) << text;
    }
    // An empty text clears the assignment and turns automatic finding back on.
    ASSERT_TRUE(port_.setAssignment(QString()));
    EXPECT_EQ(port_.assignment(), QString());
}

// Pedals found automatically are forgotten on close: after reopening, cc 81 becomes pedal 1, and
// bindings shows it there.
TEST_F(MidiPedalPortTest, AutomaticPedalsAreFoundAgainForEachOpening) {
    openPedals();
    sendAt(0, cc(1, 80, 127));
    sendAt(100, cc(1, 80, 0));
    port_.close();
    openPedals();
    sendAt(200, cc(1, 81, 127));
    EXPECT_EQ(port_.readStatus(), kP1);
    ASSERT_TRUE(port_.bindings().pedals[0].has_value());
    EXPECT_EQ(port_.bindings().pedals[0]->control.number, 81);
}

// After an unplug, readings show the lost bit and ignore further messages until close. Reopening
// clears the lost state.
TEST_F(MidiPedalPortTest, UnpluggedDeviceGivesInterfaceLost) {
    openPedals();
    sendAt(0, cc(1, 80, 127));
    ASSERT_EQ(port_.readStatus(), kP1);
    system_.unplug();
    EXPECT_EQ(port_.readStatus(), kLost);
    sendAt(100, cc(1, 81, 127));
    EXPECT_EQ(port_.readStatus(), kLost);
    port_.close();
    EXPECT_EQ(port_.readStatus(), 0);
    openPedals();
    EXPECT_EQ(port_.readStatus(), kOpen);
}

TEST_F(MidiPedalPortTest, ClosedPortGivesNothingAndTakesNoMessages) {
    EXPECT_EQ(port_.readStatus(), 0);
    EXPECT_EQ(port_.writeData(port_leds::kAll), 0);
    // receive on a closed port is ignored: cc 80 is never found, so cc 81 becomes pedal 1 after
    // opening.
    port_.receive(cc(1, 80, 127));
    openPedals();
    EXPECT_EQ(system_.openedName, QStringLiteral("Pedaliera"));
    EXPECT_EQ(port_.writeData(port_leds::kAll), 1);
    sendAt(0, cc(1, 81, 127));
    EXPECT_EQ(port_.readStatus(), kP1);
    // Closing destroys the connection, which empties openedName in the fake system.
    port_.close();
    EXPECT_EQ(system_.openedName, QString());
    EXPECT_EQ(port_.readStatus(), 0);
    EXPECT_EQ(port_.writeData(port_leds::kAll), 0);
}

TEST_F(MidiPedalPortTest, ListsAndOpensTheInputsByName) {
    EXPECT_EQ(port_.portName(2, 0), QStringLiteral("MIDI: Pedaliera"));
    EXPECT_EQ(port_.portName(2, 1), QStringLiteral("MIDI: Tastiera USB"));
    EXPECT_EQ(port_.portName(2, 2), QString());
    system_.names = QStringList{QStringLiteral("Altra")};
    // The list is read again only when index 0 is asked, so index 1 still gives the old name until
    // then.
    EXPECT_EQ(port_.portName(2, 1), QStringLiteral("MIDI: Tastiera USB")) << "listed at index 0";
    EXPECT_EQ(port_.portName(2, 0), QStringLiteral("MIDI: Altra"));
    EXPECT_EQ(port_.portName(2, 1), QString());

    // open checks the current list and needs the "MIDI: " prefix.
    EXPECT_EQ(port_.open(QStringLiteral("MIDI: Pedaliera"), {}), 0);  // gone now
    EXPECT_EQ(port_.open(QStringLiteral("Altra"), {}), 0);            // not a MIDI name
    EXPECT_EQ(port_.open(QStringLiteral("MIDI: Altra"), {}), 1);
    EXPECT_EQ(port_.readStatus(), kOpen);
    EXPECT_EQ(port_.open(QStringLiteral("MIDI: Nessuna"), {}), 0);
    EXPECT_EQ(port_.readStatus(), 0) << "a failed opening closes the port that was open";
}

TEST(MidiPedalPortWithoutMidi, NamesNothingAndOpensNothing) {
    // Without a MIDI layer, the port names no input and opens none.
    MidiPedalPort port(nullptr);
    EXPECT_EQ(port.portName(2, 0), QString());
    EXPECT_EQ(port.open(QStringLiteral("MIDI: Pedaliera"), {}), 0);
    EXPECT_EQ(port.readStatus(), 0);
}

}  // namespace
}  // namespace vandrelo
