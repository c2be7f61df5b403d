/*
 * Tests how PedalConnection's attiva and disattiva open and close the pedal interface's port. Each
 * test sets the fake port's status or openability and calls one method. It then checks the port
 * log, the messages shown, the connection state, the polling timer hiResTimer1 and the LEDs. The
 * fixture's connectInterface gives the already-connected start that later tests use.
 */
#include "tests/playback/playback_fixture.h"

#include "player/core/program_title.h"

namespace vandrelo::testing {
namespace {

// These are the exact texts the player shows; the tests compare whole message requests against
// them.
const QString kAlreadyConnected = QStringLiteral("Attenzione!!! Il collegamento è già attivo!");
const QString kOpenFailed = QStringLiteral("Apertura della porta parallela fallita.");
const QString kNotConnected =
    QStringLiteral("Attenzione!!! L'interfaccia hardware non è connessa!");

// Every message here is expected with the player's title, no icon and only an OK button.
MessageRequest okBox(const QString& text) {
    return {text, kPlayerMessageTitle, MessageIcon::None, MessageButtons::Ok, 0};
}

using PedalConnectionTest = PlaybackFixture;

TEST_F(PedalConnectionTest, PresentInterfaceLightsItsLedAndStartsThePolling) {
    // With Present set the connection succeeds, and the port log must show the open, the setting
    // and one write in this order.
    port.setStatus(port_status::kPresent | port_status::kConnect);
    pedal.attiva();

    EXPECT_TRUE(state.hwConnected);
    EXPECT_EQ(port.openedName(), QStringLiteral("LPT1:"));
    EXPECT_EQ(port.settingB(), 5);
    EXPECT_EQ(state.portOutByte, 8);
    EXPECT_EQ(log.entries(), (QStringList{"IO1.Open LPT1:", "IO1.SettingB=5", "IO1.Write 8"}));
    EXPECT_TRUE(playerTimers.hiResTimer1->isEnabled());
    EXPECT_EQ(view.led(Led::LedConnect), led_color::kGreen);
    EXPECT_TRUE(dialogs.messages().isEmpty());
    // Connecting also gives the song list focus.
    EXPECT_GT(listView.focusCount, 0);
}

// The port opened is the one named in settings, not the first one listed.
TEST_F(PedalConnectionTest, OpensThePortTheSettingsName) {
    port.setPorts({QStringLiteral("LPT1:"), QStringLiteral("LPT2:")});
    settings.lptPort = QStringLiteral("LPT2:");
    port.setStatus(port_status::kPresent);
    pedal.attiva();

    EXPECT_TRUE(state.hwConnected);
    EXPECT_EQ(port.openedName(), QStringLiteral("LPT2:"));
}

TEST_F(PedalConnectionTest, PortThatCannotBeOpenedChangesNothingElse) {
    port.setOpenable(false);
    state.play1On = true;
    state.portOutByte = 1;
    pedal.attiva();

    EXPECT_EQ(dialogs.messages(), (QList<MessageRequest>{okBox(kOpenFailed)}));
    EXPECT_FALSE(state.hwConnected);
    // A failed open leaves the port unwritten and unclosed, and keeps play1On and portOutByte as
    // they were.
    EXPECT_EQ(log.entries(), QStringList{"IO1.Open LPT1:"});  // no write, no close
    EXPECT_FALSE(playerTimers.hiResTimer1->isEnabled());
    EXPECT_TRUE(state.play1On);
    EXPECT_EQ(state.portOutByte, 1);
    EXPECT_EQ(view.led(Led::LedConnect), led_color::kRed);
}

TEST_F(PedalConnectionTest, AbsentInterfaceClosesThePortAndStopsTheFirstPlayer) {
    // Without Present the interface counts as missing. The player stops MediaPlayer1, writes 0,
    // closes the port and clears every latch, but the loop keeps playing.
    port.setStatus(port_status::kConnect);  // port there, interface silent
    mediaPlayer1.play();
    loop.start(QStringLiteral("/audio/loop/abc/abc.wav"));
    state.play1On = state.pedal1Held = state.play2On = state.pedal2Held = true;
    log.clear();

    pedal.attiva();

    EXPECT_EQ(dialogs.messages(), (QList<MessageRequest>{okBox(kNotConnected)}));
    EXPECT_EQ(log.entries(),
              (QStringList{"IO1.Open LPT1:", "MediaPlayer1.Stop", "IO1.Write 0", "IO1.Close"}));
    EXPECT_TRUE(loop.isPlaying()) << "a missing interface does not stop the loop";
    EXPECT_FALSE(port.isOpen());
    EXPECT_FALSE(state.hwConnected);
    EXPECT_FALSE(playerTimers.hiResTimer1->isEnabled());
    EXPECT_EQ(state.portOutByte, 0);
    EXPECT_FALSE(state.play1On || state.pedal1Held || state.play2On || state.pedal2Held);
    EXPECT_EQ(view.led(Led::LedConnect), led_color::kRed);
    EXPECT_EQ(view.led(Led::LedPed1), led_color::kGrey);
}

TEST_F(PedalConnectionTest, ConnectingTwiceOnlyWarns) {
    connectInterface();
    log.clear();

    // A second attiva only warns and touches neither the port nor the polling.
    pedal.attiva();

    EXPECT_EQ(dialogs.messages(), (QList<MessageRequest>{okBox(kAlreadyConnected)}));
    EXPECT_TRUE(log.entries().isEmpty());
    EXPECT_TRUE(state.hwConnected);
    EXPECT_TRUE(playerTimers.hiResTimer1->isEnabled());
    EXPECT_TRUE(port.isOpen());
}

TEST_F(PedalConnectionTest, DisconnectingStopsLoopAndFirstPlayerButNotTheSecond) {
    connectInterface();
    mediaPlayer1.setFileName(QStringLiteral("/audio/genere0/primo.mp3"));
    mediaPlayer2.setFileName(QStringLiteral("/audio/genere0/secondo.mp3"));
    mediaPlayer1.play();
    mediaPlayer2.play();
    state.play1On = state.pedal1Held = true;
    state.portOutByte = 9;
    view.leds[Led::LedPed1] = led_color::kRed;
    log.clear();

    // Unlike the missing-interface path, disattiva also stops the loop, while MediaPlayer2 keeps
    // playing.
    pedal.disattiva();

    EXPECT_EQ(log.entries(),
              (QStringList{"Loop.Stop", "MediaPlayer1.Stop", "IO1.Write 0", "IO1.Close"}));
    EXPECT_TRUE(mediaPlayer2.isPlaying());
    EXPECT_FALSE(state.hwConnected);
    EXPECT_FALSE(playerTimers.hiResTimer1->isEnabled());
    EXPECT_EQ(state.portOutByte, 0);
    EXPECT_FALSE(state.play1On || state.pedal1Held);
    EXPECT_EQ(view.led(Led::LedConnect), led_color::kRed);
    EXPECT_EQ(view.led(Led::LedPed1), led_color::kGrey);
    EXPECT_EQ(view.led(Led::LedPed2), led_color::kGrey);
}

TEST_F(PedalConnectionTest, DisconnectingWhileDisconnectedRunsTheSameSteps) {
    // disattiva runs its stop, write and close steps without checking the connection, and shows no
    // message.
    pedal.disattiva();
    EXPECT_EQ(log.entries(),
              (QStringList{"Loop.Stop", "MediaPlayer1.Stop", "IO1.Write 0", "IO1.Close"}));
    EXPECT_TRUE(dialogs.messages().isEmpty());
}

TEST_F(PedalConnectionTest, ReconnectingAfterADisconnectionWorks) {
    connectInterface();
    pedal.disattiva();
    // After disattiva the already-connected check passes again, and the port gets the same 8 as on
    // the first connection.
    pedal.attiva();
    EXPECT_TRUE(state.hwConnected);
    EXPECT_TRUE(port.isOpen());
    EXPECT_EQ(port.lastWrite(), 8);
    EXPECT_TRUE(dialogs.messages().isEmpty());
}

}  // namespace
}  // namespace vandrelo::testing
