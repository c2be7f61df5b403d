#include "tests/audio/jack_test_support.h"

#include <QProcessEnvironment>
#include <QStandardPaths>

#include <jack/jack.h>
#include <signal.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace vandrelo::testing {

namespace {

using namespace std::chrono_literals;

bool answers(const QString& name) {
    QProcess probe;
    probe.start(QStringLiteral("jack_lsp"), {"-s", name});
    return probe.waitForFinished(5000) && probe.exitStatus() == QProcess::NormalExit &&
           probe.exitCode() == 0;
}

}  // namespace

JackTestServer::~JackTestServer() {
    thaw();
    stop();
}

bool JackTestServer::installed() {
    return !QStandardPaths::findExecutable(QStringLiteral("jackd")).isEmpty() &&
           !QStandardPaths::findExecutable(QStringLiteral("jack_lsp")).isEmpty();
}

bool JackTestServer::start(int rate, int playbackPorts) {
    for (const char* name :
         {"sorvanta-test-a", "sorvanta-test-b", "sorvanta-test-c", "sorvanta-test-d"}) {
        if (startAs(QString::fromLatin1(name), rate, playbackPorts)) {
            return true;
        }
    }
    return false;
}

bool JackTestServer::restart(int rate) {
    const QString name = name_;
    stop();
    return startAs(name, rate, playbackPorts_);
}

void JackTestServer::stop() {
    if (process_.state() != QProcess::NotRunning) {
        thaw();  // a stopped process does not see SIGTERM until it continues
        process_.terminate();
        if (!process_.waitForFinished(10000)) {
            process_.kill();
            process_.waitForFinished(10000);
        }
    }
    output_ += QString::fromLocal8Bit(process_.readAll());
}

void JackTestServer::freeze() {
    if (process_.state() == QProcess::Running) {
        ::kill(static_cast<pid_t>(process_.processId()), SIGSTOP);
    }
}

void JackTestServer::thaw() {
    if (process_.state() == QProcess::Running) {
        ::kill(static_cast<pid_t>(process_.processId()), SIGCONT);
    }
}

QString JackTestServer::output() {
    return output_ + QString::fromLocal8Bit(process_.readAll());
}

bool JackTestServer::startAs(const QString& name, int rate, int playbackPorts) {
    if (answers(name)) {
        return false;  // taken by a server of another run
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("JACK_NO_AUDIO_RESERVATION"), QStringLiteral("1"));
    process_.setProcessEnvironment(environment);
    process_.setProcessChannelMode(QProcess::MergedChannels);
    // A client timeout far above the default, so that a loaded machine that is slow to answer
    // the server does not get the test's clients thrown out.
    process_.start(QStringLiteral("jackd"),
                   {"-n", name, "-r", "-t", "20000", "-d", "dummy", "-r", QString::number(rate),
                    "-p", "256", "-C", "2", "-P", QString::number(playbackPorts)});
    if (!process_.waitForStarted(10000)) {
        return false;
    }
    const bool up = waitUntil(
        [&] { return process_.state() == QProcess::NotRunning || answers(name); }, 30000ms);
    if (!up || process_.state() != QProcess::Running) {
        stop();
        return false;
    }
    name_ = name;
    playbackPorts_ = playbackPorts;
    // The engine and the recorder find this server through the variable libjack reads.
    setenv("JACK_DEFAULT_SERVER", name.toLocal8Bit().constData(), 1);
    return true;
}

// ---------------------------------------------------------------------------------------------

JackRecorder::~JackRecorder() {
    if (client_ != nullptr) {
        jack_deactivate(client_);
        jack_client_close(client_);
    }
}

bool JackRecorder::open(const std::vector<std::string>& sources, double seconds, int rate) {
    jack_status_t status{};
    client_ = jack_client_open("sorvanta-recorder", JackNoStartServer, &status);
    if (client_ == nullptr) {
        return false;
    }
    const auto capacity = static_cast<std::size_t>(seconds * rate);
    for (std::size_t i = 0; i < sources.size(); ++i) {
        const std::string name = "in_" + std::to_string(i + 1);
        ports_.push_back(
            jack_port_register(client_, name.c_str(), JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0));
        buffers_.emplace_back(capacity, 0.0f);
    }
    if (jack_set_process_callback(client_, &JackRecorder::process, this) != 0 ||
        jack_activate(client_) != 0) {
        return false;
    }
    for (std::size_t i = 0; i < sources.size(); ++i) {
        if (jack_connect(client_, sources[i].c_str(), jack_port_name(ports_[i])) != 0) {
            return false;
        }
    }
    return true;
}

void JackRecorder::restart() {
    restart_.store(true, std::memory_order_release);
    waitUntil([&] { return !restart_.load(std::memory_order_acquire); }, 20000ms);
}

bool JackRecorder::waitForFrames(std::size_t frames, std::chrono::milliseconds limit) const {
    return waitUntil([&] { return this->frames() >= frames; }, limit);
}

float JackRecorder::peak(std::size_t index) const {
    const std::vector<float>& buffer = buffers_[index];
    float peak = 0.0f;
    for (std::size_t i = 0; i < std::min(frames(), buffer.size()); ++i) {
        peak = std::max(peak, std::abs(buffer[i]));
    }
    return peak;
}

int JackRecorder::process(unsigned frames, void* self) {
    auto& recorder = *static_cast<JackRecorder*>(self);
    std::size_t at = recorder.recorded_.load(std::memory_order_relaxed);
    if (recorder.restart_.load(std::memory_order_acquire)) {
        at = 0;
        recorder.recorded_.store(0, std::memory_order_release);
        recorder.restart_.store(false, std::memory_order_release);
    }
    const std::size_t capacity = recorder.buffers_.empty() ? 0 : recorder.buffers_[0].size();
    const std::size_t count = std::min<std::size_t>(frames, capacity - at);
    for (std::size_t i = 0; i < recorder.ports_.size(); ++i) {
        const auto* in =
            static_cast<const float*>(jack_port_get_buffer(recorder.ports_[i], frames));
        std::copy_n(in, count, recorder.buffers_[i].data() + at);
    }
    recorder.recorded_.store(at + count, std::memory_order_release);
    return 0;
}

std::vector<std::string> JackRecorder::connections(const std::string& port) const {
    std::vector<std::string> names;
    jack_port_t* found = jack_port_by_name(client_, port.c_str());
    if (found == nullptr) {
        return names;
    }
    const char** connected = jack_port_get_all_connections(client_, found);
    if (connected != nullptr) {
        for (const char** name = connected; *name != nullptr; ++name) {
            names.emplace_back(*name);
        }
        jack_free(static_cast<void*>(connected));
    }
    std::sort(names.begin(), names.end());
    return names;
}

bool JackRecorder::portExists(const std::string& port) const {
    return jack_port_by_name(client_, port.c_str()) != nullptr;
}

}  // namespace vandrelo::testing
