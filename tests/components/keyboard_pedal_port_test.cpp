/*
 * Checks KeyboardPedalPort, which turns Page Down and Page Up into the pedal 1 and pedal 2 bits of
 * the status byte. Parameterised scripts send one key event per step and check two things: whether
 * the port took the key, and the status read right after. Separate tests cover a tap between two
 * readings, key events while the port is closed, the LED byte written while open, and the single
 * port name.
 */
#include "components/pedals/keyboard_pedal_port.h"
#include "tests/support/qt_printers.h"

#include <gtest/gtest.h>

#include <vector>

namespace vandrelo {
namespace {

// Status of an open port with no pedal down. Each pedal adds its bit, so kBoth carries the present
// bit and both pedal bits.
constexpr int kOpen = port_status::kPresent;
constexpr int kP1 = kOpen | port_status::kPedal1;
constexpr int kP2 = kOpen | port_status::kPedal2;
constexpr int kBoth = kP1 | port_status::kPedal2;
constexpr int kPageDown = KeyboardPedalPort::kPageDown;
constexpr int kPageUp = KeyboardPedalPort::kPageUp;

// One key event and what follows: whether the port took the key, then the status it reads.
enum class Key { Down, Up, Repeat, RepeatUp, FocusLost };
struct KeyStep {
    Key key;
    int virtualKey;
    bool taken;
    int status;
};
struct KeyScript {
    const char* name;
    std::vector<KeyStep> steps;
};
void PrintTo(const KeyScript& script, std::ostream* out) {
    *out << script.name;
}

class KeyboardPedalScript : public ::testing::TestWithParam<KeyScript> {};

TEST_P(KeyboardPedalScript, GivesTheStatusBytes) {
    KeyboardPedalPort port;
    ASSERT_EQ(port.open(KeyboardPedalPort::name(), {}), 1);
    EXPECT_EQ(port.readStatus(), kOpen);
    int index = 0;
    for (const KeyStep& step : GetParam().steps) {
        bool taken = false;
        switch (step.key) {
            case Key::Down:
                taken = port.keyDown(step.virtualKey, false);
                break;
            case Key::Repeat:
                taken = port.keyDown(step.virtualKey, true);
                break;
            case Key::Up:
                taken = port.keyUp(step.virtualKey, false);
                break;
            case Key::RepeatUp:
                taken = port.keyUp(step.virtualKey, true);
                break;
            // releaseKeys returns nothing to check, so the step's own expected value stands in for
            // taken. Only the status after the release is really tested here.
            case Key::FocusLost:
                port.releaseKeys();
                taken = step.taken;
                break;
        }
        EXPECT_EQ(taken, step.taken) << "step " << index;
        EXPECT_EQ(port.readStatus(), step.status) << "step " << index;
        ++index;
    }
}

// An auto-repeated release keeps pedal 1 down until a real key-up. A repeat with no press before
// it is taken but sets no pedal. Other keys are not taken, so the window gets them. Losing focus
// lets go of both pedals at once.
const KeyScript kKeyScripts[] = {
    {"PageDownIsPedal1", {{Key::Down, kPageDown, true, kP1}, {Key::Up, kPageDown, true, kOpen}}},
    {"PageUpIsPedal2", {{Key::Down, kPageUp, true, kP2}, {Key::Up, kPageUp, true, kOpen}}},
    {"BothPedals",
     {{Key::Down, kPageDown, true, kP1},
      {Key::Down, kPageUp, true, kBoth},
      {Key::Up, kPageDown, true, kP2},
      {Key::Up, kPageUp, true, kOpen}}},
    {"AutoRepeatIsOneLongPress",
     {{Key::Down, kPageDown, true, kP1},
      {Key::RepeatUp, kPageDown, true, kP1},
      {Key::Repeat, kPageDown, true, kP1},
      {Key::RepeatUp, kPageDown, true, kP1},
      {Key::Repeat, kPageDown, true, kP1},
      {Key::Up, kPageDown, true, kOpen}}},
    {"RepeatWithoutAPressIsNoPress", {{Key::Repeat, kPageUp, true, kOpen}}},
    {"OtherKeysAreLeftToTheWindow",
     {{Key::Down, 0x41, false, kOpen},
      {Key::Down, 0x20, false, kOpen},
      {Key::Up, 0x41, false, kOpen}}},
    {"FocusLostReleasesThePedals",
     {{Key::Down, kPageDown, true, kP1},
      {Key::Down, kPageUp, true, kBoth},
      {Key::FocusLost, 0, false, kOpen}}},
};

INSTANTIATE_TEST_SUITE_P(Scripts, KeyboardPedalScript, ::testing::ValuesIn(kKeyScripts),
                         [](const auto& info) { return std::string(info.param.name); });

// A press and release before any reading still shows at the next reading, and the reading after it
// shows the pedal up again.
TEST(KeyboardPedalPort, TapBetweenTwoPollsIsSeenOnce) {
    KeyboardPedalPort port;
    ASSERT_EQ(port.open(KeyboardPedalPort::name(), {}), 1);
    port.keyDown(kPageUp, false);
    port.keyUp(kPageUp, false);
    EXPECT_EQ(port.readStatus(), kP2);
    EXPECT_EQ(port.readStatus(), kOpen);
}

TEST(KeyboardPedalPort, ClosedPortTakesNoKeys) {
    KeyboardPedalPort port;
    // A closed port takes no keys and reads 0, and a key pressed then does not appear as a pedal
    // after opening.
    EXPECT_FALSE(port.keyDown(kPageDown, false));
    EXPECT_EQ(port.readStatus(), 0);
    // Any name other than the port's own fails to open.
    EXPECT_EQ(port.open(QStringLiteral("LPT1:"), {}), 0);
    ASSERT_EQ(port.open(KeyboardPedalPort::name(), {}), 1);
    EXPECT_EQ(port.readStatus(), kOpen) << "a key pressed while closed is no pedal";
    port.keyDown(kPageDown, false);
    // Closing with Page Down still held drops the press: the key-up is not taken, and a reopened
    // port shows no pedal.
    port.close();
    EXPECT_FALSE(port.keyUp(kPageDown, false));
    EXPECT_EQ(port.readStatus(), 0);
    ASSERT_EQ(port.open(KeyboardPedalPort::name(), {}), 1);
    EXPECT_EQ(port.readStatus(), kOpen) << "closing let go of the pedal";
}

TEST(KeyboardPedalPort, KeepsTheLedByteWhileOpen) {
    KeyboardPedalPort port;
    // While closed, writeData returns 0 and stores nothing; closing resets the stored byte to 0.
    EXPECT_EQ(port.writeData(port_leds::kAll), 0);
    EXPECT_EQ(port.lastData(), 0);
    ASSERT_EQ(port.open(KeyboardPedalPort::name(), {}), 1);
    EXPECT_EQ(port.writeData(port_leds::kPlaying | port_leds::kBeat), 1);
    EXPECT_EQ(port.lastData(), port_leds::kPlaying | port_leds::kBeat);
    port.close();
    EXPECT_EQ(port.lastData(), 0);
}

TEST(KeyboardPedalPort, HasOneName) {
    KeyboardPedalPort port;
    EXPECT_EQ(port.portName(2, 0), QStringLiteral(u"Tastiera (Pag giù / Pag su)"));
    // Only index 0 has a name; every other index gives an empty string.
    EXPECT_EQ(port.portName(2, 1), QString());
}

}  // namespace
}  // namespace vandrelo
