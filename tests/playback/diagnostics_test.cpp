/*
 * Tests the diagnostics window's logic against a fake port, with the playback state, player values
 * and settings it reads held by the fixture. open loads the window's look once and keeps it until
 * closeBox unloads it, so state changes in between show only after a close. The other calls send
 * numbers or LED patterns through the port and update the look, which each test reads back. The
 * fake records every write, even one that fails.
 */
#include "player/pedal/diagnostics.h"
#include "components/fakes/fake_port.h"
#include "tests/support/qt_printers.h"

#include <gtest/gtest.h>

namespace vandrelo::testing {
namespace {

class DiagnosticsTest : public ::testing::Test {
protected:
    void SetUp() override {
        settings.loopFolder = ProgramValue::text(QStringLiteral("/audio/loop/"));
        // Counts the changes the window reports, so a test can tell that opening announced one.
        diagnostics.setChangedHandler([this] { ++changes; });
    }

    // An open port plus the connected flag is what the window treats as connected; portOutByte is
    // the byte closing and the LED test send back, as the 9 in later tests shows.
    void connectPort() {
        port.open(QStringLiteral("LPT1:"), {});
        state.hwConnected = true;
        state.portOutByte = 8;
    }

    FakePort port;
    PlaybackState state;
    PlayerValues values;
    SettingsRecord settings;
    // Declared after the four members it refers to, since members are built in declaration order.
    Diagnostics diagnostics{port, state, values, settings};
    int changes = 0;
};

// Dark green 0x004000 marks the disconnected state, bright 0x00FF00 the connected one; open on a
// loaded window refreshes nothing, so connecting in between shows only after closeBox.
TEST_F(DiagnosticsTest, OpeningWhileDisconnectedDisablesTheButtonsUntilTheWindowIsClosed) {
    diagnostics.open();

    EXPECT_TRUE(values.diagOpen);
    EXPECT_EQ(diagnostics.look().stato, QStringLiteral("Stato della porta: SCOLLEGATA"));
    EXPECT_FALSE(diagnostics.look().invioEnabled);
    EXPECT_FALSE(diagnostics.look().tuttiEnabled);
    EXPECT_EQ(diagnostics.look().ledCn, 0x004000u);
    EXPECT_EQ(diagnostics.look().lpth, QStringLiteral("Path Audio: /audio/loop/"));
    EXPECT_GT(changes, 0);

    // Connected later while the window stays loaded: nothing is refreshed.
    connectPort();
    diagnostics.open();
    EXPECT_FALSE(diagnostics.look().invioEnabled);
    EXPECT_EQ(diagnostics.look().stato, QStringLiteral("Stato della porta: SCOLLEGATA"));

    // Closed and opened again: loaded anew.
    diagnostics.closeBox();
    diagnostics.open();
    EXPECT_TRUE(diagnostics.look().invioEnabled);
    EXPECT_TRUE(diagnostics.look().tuttiEnabled);
    EXPECT_EQ(diagnostics.look().stato, QStringLiteral("Stato della porta: COLLEGATA"));
    EXPECT_EQ(diagnostics.look().ledCn, 0x00FF00u);
}

// Clearing the log writes to the window and loads it without opening it, so the later open keeps
// the disconnected look of that moment.
TEST_F(DiagnosticsTest, AWriteWhileClosedLoadsTheWindowWithTheStateOfThatMoment) {
    diagnostics.clearDelayLog();  // a stop while the window was never opened
    EXPECT_TRUE(diagnostics.isLoaded());
    EXPECT_FALSE(values.diagOpen);

    connectPort();
    diagnostics.open();
    EXPECT_EQ(diagnostics.look().stato, QStringLiteral("Stato della porta: SCOLLEGATA"));
}

struct InvioCase {
    const char* name;
    const char* text;
    // No value means nothing may be written and the label must call the number invalid.
    std::optional<int> sent;
};

class InvioTable : public DiagnosticsTest, public ::testing::WithParamInterface<InvioCase> {};

TEST_P(InvioTable, SendsTheRoundedNumberOrNothing) {
    connectPort();
    diagnostics.open();

    diagnostics.invio(QString::fromUtf8(GetParam().text));

    if (GetParam().sent) {
        EXPECT_EQ(port.writes(), QList<int>{*GetParam().sent});
        EXPECT_EQ(diagnostics.look().label2, QStringLiteral("OK"));
    } else {
        EXPECT_TRUE(port.writes().isEmpty());
        EXPECT_EQ(diagnostics.look().label2, QStringLiteral("Numero non valido"));
    }
    EXPECT_EQ(diagnostics.look().heading, QStringLiteral("Diagnostica"));
}

// The cases show halves rounded to even (2.5 to 2, 3.5 to 4), a comma taken as decimal sign,
// blanks trimmed, 32767 sent and 32768 refused; trailing letters, hex and an empty text are
// refused too.
INSTANTIATE_TEST_SUITE_P(
    Texts, InvioTable,
    ::testing::Values(InvioCase{"Whole", "7", 7}, InvioCase{"Blanks", " 15 ", 15},
                      InvioCase{"HalfDownToEven", "2.5", 2}, InvioCase{"HalfUpToEven", "3.5", 4},
                      InvioCase{"DecimalComma", "4,6", 5}, InvioCase{"Negative", "-1", -1},
                      InvioCase{"Largest", "32767", 32767},
                      InvioCase{"TooLarge", "32768", std::nullopt},
                      InvioCase{"Letters", "abc", std::nullopt},
                      InvioCase{"Empty", "", std::nullopt},
                      InvioCase{"NumberThenLetters", "12ab", std::nullopt},
                      InvioCase{"Hex", "0x0F", std::nullopt}),
    [](const ::testing::TestParamInfo<InvioCase>& info) { return info.param.name; });

TEST_F(DiagnosticsTest, AFailedWriteMarksTheHeading) {
    // Without connectPort the fake port is not open, so the write fails; it is still recorded, and
    // the heading marks the failure.
    diagnostics.open();  // nothing is open: the write fails

    diagnostics.invio(QStringLiteral("3"));

    EXPECT_EQ(port.writes(), QList<int>{3});
    EXPECT_EQ(diagnostics.look().heading, QStringLiteral("* NO *"));
    EXPECT_EQ(diagnostics.look().label2, QStringLiteral("Ok"));
}

TEST_F(DiagnosticsTest, LedTestLightsEverythingWhileHeldAndRestoresTheProgramsLeds) {
    connectPort();
    state.portOutByte = 9;
    diagnostics.open();

    // Holding the button sends 15, the four low bits set, and shows the LEDs bright; releasing
    // sends the program's own byte 9 and dims them again.
    diagnostics.tuttiPressed();
    EXPECT_EQ(port.writes(), QList<int>{15});
    EXPECT_EQ(diagnostics.look().led1, 0xFF0000u);
    EXPECT_EQ(diagnostics.look().led2, 0xFF0000u);
    EXPECT_EQ(diagnostics.look().led3, 0xFFC080u);

    diagnostics.tuttiReleased();
    EXPECT_EQ(port.writes(), (QList<int>{15, 9}));
    EXPECT_EQ(diagnostics.look().led1, 0x800000u);
    EXPECT_EQ(diagnostics.look().led2, 0x800000u);
    EXPECT_EQ(diagnostics.look().led3, 0xC04000u);
}

TEST_F(DiagnosticsTest, ClosingGivesTheInterfaceTheProgramsLedsBack) {
    connectPort();
    state.portOutByte = 9;

    diagnostics.open();
    // Closing sends the program's byte back once; esci closes and then unloads, which closes
    // again, hence two more 9s.
    diagnostics.closeBox();
    EXPECT_FALSE(values.diagOpen);
    EXPECT_FALSE(diagnostics.isLoaded());
    EXPECT_EQ(port.writes(), QList<int>{9});

    // Esci closes, then unloads, which closes once more.
    diagnostics.open();
    diagnostics.esci();
    EXPECT_FALSE(values.diagOpen);
    EXPECT_EQ(port.writes(), (QList<int>{9, 9, 9}));
}

TEST_F(DiagnosticsTest, DelayLogLinesAreJoinedByCarriageReturnAndLineFeed) {
    // Each line is preceded by CR LF, so the text starts with one.
    diagnostics.open();
    diagnostics.appendDelayLine(QStringLiteral("Fine routine =  12"));
    diagnostics.appendDelayLine(QStringLiteral("Fine routine =  40"));
    EXPECT_EQ(diagnostics.look().ritardi,
              QStringLiteral("\r\nFine routine =  12\r\nFine routine =  40"));

    diagnostics.clearDelayLog();
    EXPECT_TRUE(diagnostics.look().ritardi.isEmpty());
}

TEST_F(DiagnosticsTest, StatusBitsAndPlayersAreShown) {
    struct Case {
        int status;
        std::array<bool, 6> checks;  // Off Line, Selected, Paper Empty, Busy, Power Off, Connect
    };
    // From the cases: 128 sets Selected, 64 Busy, 8 Off Line and 4 Paper Empty, while 16, 32, 1
    // and 2 together set Power Off and Connect; 0 clears every check and 255 sets every one.
    const Case cases[] = {
        {0, {false, false, false, false, false, false}},
        {128, {false, true, false, false, false, false}},
        {128 | 64, {false, true, false, true, false, false}},
        {8 | 4, {true, false, true, false, false, false}},
        {16 | 32 | 1 | 2, {false, false, false, false, true, true}},
        {255, {true, true, true, true, true, true}},
    };
    diagnostics.open();
    for (const Case& c : cases) {
        diagnostics.showPortStatus(c.status);
        EXPECT_EQ(diagnostics.look().statusChecks, c.checks) << c.status;
    }

    // The first flag lights led1 and the second led2; the unlit one shows 0x800000.
    diagnostics.showPlayers(true, false);
    EXPECT_EQ(diagnostics.look().led1, 0xFF0000u);
    EXPECT_EQ(diagnostics.look().led2, 0x800000u);
    diagnostics.showPlayers(false, true);
    EXPECT_EQ(diagnostics.look().led1, 0x800000u);
    EXPECT_EQ(diagnostics.look().led2, 0xFF0000u);
}

}  // namespace
}  // namespace vandrelo::testing
