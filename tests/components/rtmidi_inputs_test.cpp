// The RtMidi back-end against a real MIDI system: a JACK server of the test's own, with the
// dummy driver, started when jackd is installed.

#include "components/pedals/rtmidi_inputs.h"
#include "components/pedals/midi_pedal_port.h"
#include "tests/support/qt_printers.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <RtMidi.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <optional>
#include <thread>

namespace vandrelo {
namespace {

using namespace std::chrono_literals;

// Waits for MIDI to travel through the server: real time, as the server runs on its own.
bool becomes(const std::function<bool()>& condition,
             std::chrono::milliseconds limit = std::chrono::milliseconds(5000)) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

// A JACK server named for this test process, found by clients through JACK_DEFAULT_SERVER.
class JackServer {
public:
    JackServer() : name_(QStringLiteral("vandrelo-pedals-%1").arg(::getpid())) {}
    ~JackServer() {
        if (process_.state() != QProcess::NotRunning) {
            process_.terminate();
            if (!process_.waitForFinished(5000)) {
                process_.kill();
                process_.waitForFinished(5000);
            }
        }
        if (previous_) {
            setenv("JACK_DEFAULT_SERVER", previous_->c_str(), 1);
        } else {
            unsetenv("JACK_DEFAULT_SERVER");
        }
    }

    // Empty when the server runs; otherwise why it does not.
    QString start() {
        const QString jackd = QStandardPaths::findExecutable(QStringLiteral("jackd"));
        if (jackd.isEmpty()) {
            return QStringLiteral("jackd is not installed");
        }
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("JACK_NO_AUDIO_RESERVATION"), QStringLiteral("1"));
        process_.setProcessEnvironment(environment);
        process_.setProcessChannelMode(QProcess::MergedChannels);
        process_.start(jackd,
                       {QStringLiteral("-n"), name_, QStringLiteral("-r"), QStringLiteral("-d"),
                        QStringLiteral("dummy"), QStringLiteral("-r"), QStringLiteral("48000"),
                        QStringLiteral("-p"), QStringLiteral("256")});
        if (!process_.waitForStarted(5000)) {
            return QStringLiteral("jackd does not start");
        }
        if (const char* value = std::getenv("JACK_DEFAULT_SERVER")) {
            previous_ = value;
        }
        setenv("JACK_DEFAULT_SERVER", name_.toUtf8().constData(), 1);
        const QString socket = QStringLiteral("/dev/shm/jack_%1_%2_0").arg(name_).arg(::getuid());
        const bool up = becomes(
            [&] { return QFileInfo::exists(socket) || process_.state() == QProcess::NotRunning; });
        if (!up || process_.state() == QProcess::NotRunning) {
            return QStringLiteral("jackd stopped: ") + QString::fromLocal8Bit(process_.readAll());
        }
        return {};
    }

private:
    QString name_;
    QProcess process_;
    std::optional<std::string> previous_;
};

TEST(RtMidiInputs, InputThatIsNotThereDoesNotOpen) {
    // On a machine without a MIDI system RtMidi throws from its constructor; that must come out
    // as no inputs rather than as an exception.
    RtMidiInputs inputs("vandrelo-test");
    const QStringList names = inputs.names();
    EXPECT_FALSE(names.contains(QStringLiteral("Nessun dispositivo")));
    EXPECT_EQ(inputs.open(QStringLiteral("Nessun dispositivo"), {}), nullptr);
}

TEST(RtMidiInputs, JackOutputPlaysThePedalsUntilItGoesAway) {
    JackServer server;
    if (const QString why = server.start(); !why.isEmpty()) {
        GTEST_SKIP() << why.toStdString();
    }
    std::optional<RtMidiOut> device;
    try {
        device.emplace(RtMidi::UNIX_JACK, "pedaliera-prova");
        device->openVirtualPort("uscita");
    } catch (const std::exception& error) {
        GTEST_SKIP() << "no JACK MIDI output: " << error.what();
    }

    MidiPedalPort port(std::make_unique<RtMidiInputs>("vandrelo-test", 20ms));
    const QString name = QStringLiteral("MIDI: pedaliera-prova:uscita");
    ASSERT_TRUE(port.portNames().contains(name)) << port.portNames().join(u", ").toStdString();
    ASSERT_EQ(port.open(name, {}), 1);
    EXPECT_EQ(port.readStatus(), port_status::kPresent);

    const std::vector<unsigned char> down{0xB0, 80, 127};
    device->sendMessage(&down);
    EXPECT_TRUE(becomes([&] { return port.readStatus() & port_status::kPedal1; }));
    const std::vector<unsigned char> up{0xB0, 80, 0};
    device->sendMessage(&up);
    EXPECT_TRUE(becomes([&] { return port.readStatus() == port_status::kPresent; }));

    device->closePort();
    EXPECT_TRUE(becomes([&] {
        return port.readStatus() == (port_status::kPresent | port_status::kInterfaceLost);
    }));
    port.close();
    EXPECT_EQ(port.readStatus(), 0);
}

}  // namespace
}  // namespace vandrelo
