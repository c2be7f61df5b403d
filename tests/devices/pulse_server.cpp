/*
 * Runs a PulseAudio daemon of the test's own in a temporary folder that holds its home, runtime
 * and config folders, its log and its socket. The daemon loads a null sink and a native protocol
 * module with anonymous access on that socket. start launches it, then waits until the process
 * either exits or answers a short monitor recording, and only then points PULSE_SERVER at the
 * socket. recordPulseMonitor is both that readiness probe and what tests use to hear what clients
 * play.
 */
#include "tests/devices/pulse_server.h"

#include "tests/support/jack_server.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <pulse/error.h>
#include <pulse/simple.h>

#include <csignal>
#include <cstdlib>

namespace vandrelo::testing {

namespace {

using namespace std::chrono_literals;

// One rate serves both the null sink and the recording format, so monitor samples come at the
// sink's own rate.
constexpr int kRate = 48000;
// The sink's monitor source is this name plus ".monitor", as recordPulseMonitor builds it.
const char* const kSink = "vandrelo";

}  // namespace

PrivatePulseServer::~PrivatePulseServer() {
    stop();
}

bool PrivatePulseServer::installed() {
    return !QStandardPaths::findExecutable(QStringLiteral("pulseaudio")).isEmpty();
}

QString PrivatePulseServer::socket() const {
    return QDir(folder_.path()).filePath(QStringLiteral("native"));
}

QString PrivatePulseServer::output() const {
    QFile log(QDir(folder_.path()).filePath(QStringLiteral("pulseaudio.log")));
    return log.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(log.readAll()) : QString();
}

bool PrivatePulseServer::answers() const {
    // A record stream of a few milliseconds: the server is up and its sink is there.
    return !recordPulseMonitor(socket(), 10ms).empty();
}

bool PrivatePulseServer::start() {
    // Without the temporary folder there is nowhere for the socket, log or runtime folder.
    if (!folder_.isValid()) {
        return false;
    }
    const QString home = folder_.path();
    QDir(home).mkpath(QStringLiteral("runtime"));
    QFile::setPermissions(QDir(home).filePath(QStringLiteral("runtime")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile::remove(socket());  // left by a server that was killed
    const bool started = process_.start(
        QStringLiteral("pulseaudio"),
        {QStringLiteral("-n"), QStringLiteral("--daemonize=no"), QStringLiteral("--system=false"),
         QStringLiteral("--exit-idle-time=-1"), QStringLiteral("--realtime=no"),
         QStringLiteral("--high-priority=no"), QStringLiteral("--use-pid-file=no"),
         QStringLiteral("--log-target=stderr"), QStringLiteral("-L"),
         QStringLiteral("module-null-sink sink_name=%1 rate=%2").arg(kSink).arg(kRate),
         QStringLiteral("-L"),
         QStringLiteral("module-native-protocol-unix auth-anonymous=1 socket=%1").arg(socket())},
        QDir(home).filePath(QStringLiteral("pulseaudio.log")),
        {{QStringLiteral("HOME"), home},
         {QStringLiteral("XDG_RUNTIME_DIR"), QDir(home).filePath(QStringLiteral("runtime"))},
         {QStringLiteral("XDG_CONFIG_HOME"), QDir(home).filePath(QStringLiteral("config"))},
         // No session bus: the server would only complain about it.
         {QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
          QStringLiteral("unix:path=%1/no-bus").arg(home)}});
    if (!started) {
        return false;
    }
    // This stops waiting early if the process dies; up is false only when 30 s passed with
    // neither. In both failure cases stop() reaps the child before returning false.
    const bool up = waitFor([&] { return !process_.running() || answers(); }, 30s);
    if (!up || !process_.running()) {
        stop();
        return false;
    }
    // Clients find this server only; none is spawned for them when it is gone.
    setenv("PULSE_SERVER", ("unix:" + socket()).toLocal8Bit().constData(), 1);
    return true;
}

void PrivatePulseServer::kill() {
    process_.signal(SIGKILL);
    process_.waitForFinished(30s);
}

bool PrivatePulseServer::restart() {
    // stop() comes first so the old process is reaped even if it was never killed; start() then
    // reuses the same folder and socket path.
    stop();
    return start();
}

void PrivatePulseServer::stop() {
    process_.stop(20s);
}

std::vector<float> recordPulseMonitor(const QString& socket, std::chrono::milliseconds length) {
    const pa_sample_spec format{PA_SAMPLE_FLOAT32LE, kRate, 1};
    const QByteArray server = ("unix:" + socket).toLocal8Bit();
    const QByteArray device = QByteArray(kSink) + ".monitor";
    int error = 0;
    pa_simple* stream =
        pa_simple_new(server.constData(), "vandrelo-test", PA_STREAM_RECORD, device.constData(),
                      "monitor", &format, nullptr, nullptr, &error);
    if (stream == nullptr) {
        return {};
    }
    // The buffer holds one mono channel for the given length, e.g. 10 ms gives 48000 * 10 / 1000 =
    // 480 floats, or 1920 bytes to read.
    std::vector<float> samples(static_cast<std::size_t>(kRate * length.count() / 1000));
    // pa_simple_read waits until the whole buffer is filled, and a failed read clears it, so
    // callers treat an empty result as no server.
    if (pa_simple_read(stream, samples.data(), samples.size() * sizeof(float), &error) < 0) {
        samples.clear();
    }
    pa_simple_free(stream);
    return samples;
}

}  // namespace vandrelo::testing
