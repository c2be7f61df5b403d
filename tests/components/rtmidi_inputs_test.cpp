// The RtMidi back-end against a real MIDI system: a JACK server of the test's own, with the
// dummy driver, started when jackd is installed. Real time against a real server: the test waits
// for each event with a generous limit and measures nothing.

#include "components/pedals/rtmidi_inputs.h"
#include "components/pedals/midi_pedal_port.h"
#include "tests/support/jack_server.h"
#include "tests/support/qt_printers.h"

#include <RtMidi.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <vector>

namespace vandrelo {
namespace {

using namespace std::chrono_literals;
using testing::DummyJackServer;
using testing::waitFor;

// MIDI travels through the server in real time, as the server runs on its own; on a busy machine
// that may take long, so the waits are generous.
constexpr auto kLimit = 30s;

// Sends `message` until `seen` holds, within kLimit. A server whose clients cannot keep up (a
// loaded machine, no real-time scheduling) drops the cycles they miss, and the MIDI events of
// those cycles with them; a pedal's Control Change says where the pedal is, so sending it again
// changes nothing but the chance that it gets through.
bool sendUntil(RtMidiOut& device, const std::vector<unsigned char>& message,
               const std::function<bool()>& seen) {
    const auto deadline = std::chrono::steady_clock::now() + kLimit;
    do {
        std::vector<unsigned char> copy = message;
        device.sendMessage(&copy);
        if (waitFor(seen, 500ms)) {
            return true;
        }
    } while (std::chrono::steady_clock::now() < deadline);
    return false;
}

TEST(RtMidiInputs, InputThatIsNotThereDoesNotOpen) {
    // On a machine without a MIDI system RtMidi throws from its constructor; that must come out
    // as no inputs rather than as an exception.
    RtMidiInputs inputs("vandrelo-test");
    const QStringList names = inputs.names();
    EXPECT_FALSE(names.contains(QStringLiteral("Nessun dispositivo")));
    EXPECT_EQ(inputs.open(QStringLiteral("Nessun dispositivo"), {}), nullptr);
}

TEST(RtMidiInputs, JackOutputPlaysThePedalsUntilItGoesAway) {
    if (!DummyJackServer::installed()) {
        GTEST_SKIP() << "jackd is not installed";
    }
    DummyJackServer server;
    ASSERT_TRUE(server.start()) << server.output().toStdString();
    std::optional<RtMidiOut> device;
    try {
        device.emplace(RtMidi::UNIX_JACK, "pedaliera-prova");
        device->openVirtualPort("uscita");
    } catch (const std::exception& error) {
        GTEST_SKIP() << "no JACK MIDI output: " << error.what();
    }

    MidiPedalPort port(std::make_unique<RtMidiInputs>("vandrelo-test", 20ms));
    const QString name = QStringLiteral("MIDI: pedaliera-prova:uscita");
    ASSERT_TRUE(waitFor([&] { return port.portNames().contains(name); }, kLimit))
        << port.portNames().join(u", ").toStdString();
    ASSERT_EQ(port.open(name, {}), 1);
    EXPECT_EQ(port.readStatus(), port_status::kPresent);

    EXPECT_TRUE(sendUntil(*device, {0xB0, 80, 127}, [&] {
        return (port.readStatus() & port_status::kPedal1) != 0;
    })) << server.output().toStdString();
    EXPECT_TRUE(sendUntil(*device, {0xB0, 80, 0}, [&] {
        return port.readStatus() == port_status::kPresent;
    })) << server.output().toStdString();

    device->closePort();
    EXPECT_TRUE(waitFor(
        [&] { return port.readStatus() == (port_status::kPresent | port_status::kInterfaceLost); },
        kLimit))
        << server.output().toStdString();
    port.close();
    EXPECT_EQ(port.readStatus(), 0);
}

}  // namespace
}  // namespace vandrelo
