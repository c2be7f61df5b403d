// The sound libraries keep quiet on the terminal while the engine looks for a device where
// there is none to be had (no JACK server, no PulseAudio server, and whatever cards the machine
// has): what matters reaches the program through the engine's state instead.

#include "tests/audio/audio_test_support.h"

#include <QFile>
#include <QTemporaryFile>

#include <gtest/gtest.h>

#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace vandrelo::testing {
namespace {

using namespace std::chrono_literals;

// Everything written to the process's standard error while it lives.
class CapturedStandardError {
public:
    CapturedStandardError() {
        file_.open();
        std::fflush(stderr);
        saved_ = dup(STDERR_FILENO);
        dup2(file_.handle(), STDERR_FILENO);
    }
    ~CapturedStandardError() { restore(); }

    QString text() {
        restore();
        QFile read(file_.fileName());
        read.open(QIODevice::ReadOnly);
        return QString::fromLocal8Bit(read.readAll());
    }

private:
    void restore() {
        if (saved_ >= 0) {
            std::fflush(stderr);
            dup2(saved_, STDERR_FILENO);
            close(saved_);
            saved_ = -1;
        }
    }

    QTemporaryFile file_;
    int saved_ = -1;
};

TEST(OutputNoise, NoLineOnTheTerminalWhileLookingForADeviceThatIsNotThere) {
    // Servers that do not exist: libjack and libpulse both fail to connect.
    setenv("JACK_DEFAULT_SERVER", "sorvanta-no-such-server", 1);
    setenv("PULSE_SERVER", "unix:/nonexistent/sorvanta-pulse", 1);
    QString said;
    {
        CapturedStandardError captured;
        {
            AudioEngine::Options options;
            options.reopenInterval = 100ms;  // several looks within the test
            AudioEngine engine(options);
            ASSERT_TRUE(engine.waitUntilProbed(30s));
            std::this_thread::sleep_for(500ms);
            (void)engine.describe();
        }
        said = captured.text();
    }
    unsetenv("JACK_DEFAULT_SERVER");
    unsetenv("PULSE_SERVER");
    EXPECT_TRUE(said.isEmpty()) << said.toStdString();
}

}  // namespace
}  // namespace vandrelo::testing
