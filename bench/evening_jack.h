/*
 * Starts a private JACK server on the dummy driver under one of three names and points this
 * process's JACK clients at it. It also provides a minimal client that fills two output ports with
 * silence and counts the server's xruns. EveningJackServer::start must succeed before
 * BareJackClient::open, because the client never starts a server itself. The client finds the
 * server through JACK_DEFAULT_SERVER, which startAs sets once the server answers and the server's
 * destructor clears again.
 */
#pragma once

// The JACK side of the evening bench: a private server on the dummy driver, run as a performer's
// machine would run it (asynchronous, the default client timeout), and a bare client of the
// bench's own that writes silence and counts the server's xruns.

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <jack/jack.h>

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace vandrelo {

class EveningJackServer {
public:
    // Asks jackd to end first, and kills it only if it has not ended within 20 s.
    ~EveningJackServer() {
        if (process_.state() != QProcess::NotRunning) {
            process_.terminate();
            if (!process_.waitForFinished(20000)) {
                process_.kill();
                process_.waitForFinished(20000);
            }
        }
        // Without this, JACK clients opened later in the process would keep looking for the
        // stopped server.
        unsetenv("JACK_DEFAULT_SERVER");
    }

    // JACK frees a dead server's registry entry only when a server of the same name starts, so
    // the names come from a small pool.
    bool start() {
        if (QStandardPaths::findExecutable(QStringLiteral("jackd")).isEmpty()) {
            return false;
        }
        for (const char* name :
             {"sorvanta-evening-a", "sorvanta-evening-b", "sorvanta-evening-c"}) {
            if (startAs(QString::fromLatin1(name))) {
                return true;
            }
        }
        return false;
    }

private:
    // True when jack_lsp, run against the named server, exits normally with code 0 within 30 s,
    // meaning a server of that name answers.
    static bool answers(const QString& name) {
        QProcess probe;
        probe.start(QStringLiteral("jack_lsp"), {QStringLiteral("-s"), name});
        return probe.waitForFinished(30000) && probe.exitStatus() == QProcess::NormalExit &&
               probe.exitCode() == 0;
    }

    bool startAs(const QString& name) {
        // A name that already answers belongs to another running server, so start moves on to the
        // next name.
        if (answers(name)) {
            return false;  // another run's server
        }
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("JACK_NO_AUDIO_RESERVATION"), QStringLiteral("1"));
        process_.setProcessEnvironment(environment);
        // Standard output truncates jackd.log and standard error then appends to it, so both
        // streams land in one file inside the folder that lives as long as this object.
        process_.setStandardOutputFile(QDir(folder_.path()).filePath(QStringLiteral("jackd.log")));
        process_.setStandardErrorFile(QDir(folder_.path()).filePath(QStringLiteral("jackd.log")),
                                      QIODevice::Append);
        // Dummy driver at 48000 Hz with 256-frame periods (256 / 48000 ≈ 5.3 ms), no capture
        // channels and two playback channels.
        process_.start(QStringLiteral("jackd"),
                       {QStringLiteral("-n"), name, QStringLiteral("-d"), QStringLiteral("dummy"),
                        QStringLiteral("-r"), QStringLiteral("48000"), QStringLiteral("-p"),
                        QStringLiteral("256"), QStringLiteral("-C"), QStringLiteral("0"),
                        QStringLiteral("-P"), QStringLiteral("2")});
        if (!process_.waitForStarted(30000)) {
            return false;
        }
        // Up to 300 probes 100 ms apart, so at least 30 s plus probe time; a jackd that exits ends
        // the wait at once.
        for (int attempt = 0; attempt < 300; ++attempt) {
            if (process_.state() == QProcess::NotRunning) {
                return false;
            }
            if (answers(name)) {
                setenv("JACK_DEFAULT_SERVER", name.toLocal8Bit().constData(), 1);
                return true;
            }
            QThread::msleep(100);
        }
        process_.kill();
        process_.waitForFinished(20000);
        return false;
    }

    QTemporaryDir folder_;
    QProcess process_;
};

class BareJackClient {
public:
    ~BareJackClient() {
        if (client_ != nullptr) {
            jack_deactivate(client_);
            jack_client_close(client_);
        }
    }

    bool open() {
        jack_status_t status{};
        // With JackNoStartServer the open fails, instead of launching a server of its own, when
        // the server named in JACK_DEFAULT_SERVER is absent.
        client_ = jack_client_open("evening-reference", JackNoStartServer, &status);
        if (client_ == nullptr) {
            return false;
        }
        left_ = jack_port_register(client_, "out_1", JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
        right_ = jack_port_register(client_, "out_2", JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
        // On any failure here client_ stays set, so the destructor still deactivates and closes
        // it.
        if (left_ == nullptr || right_ == nullptr ||
            jack_set_process_callback(client_, &BareJackClient::process, this) != 0 ||
            jack_set_xrun_callback(client_, &BareJackClient::xrun, this) != 0 ||
            jack_activate(client_) != 0) {
            return false;
        }
        // The connect results are not checked; these two playback ports exist because the server
        // was started with two playback channels.
        jack_connect(client_, jack_port_name(left_), "system:playback_1");
        jack_connect(client_, jack_port_name(right_), "system:playback_2");
        return true;
    }
    // Every xrun the server reported since the client joined.
    int xruns() const { return xruns_.load(std::memory_order_relaxed); }

private:
    // Called on JACK's process thread each cycle. Each port buffer holds frames floats, so a
    // 256-frame cycle clears 1024 bytes per port.
    static int process(jack_nframes_t frames, void* self) {
        auto* client = static_cast<BareJackClient*>(self);
        for (jack_port_t* port : {client->left_, client->right_}) {
            std::memset(jack_port_get_buffer(port, frames), 0, sizeof(float) * frames);
        }
        return 0;
    }
    // Runs on a JACK thread, hence the atomic counter; relaxed order is enough because only the
    // count itself is read.
    static int xrun(void* self) {
        static_cast<BareJackClient*>(self)->xruns_.fetch_add(1, std::memory_order_relaxed);
        return 0;
    }

    jack_client_t* client_ = nullptr;
    jack_port_t* left_ = nullptr;
    jack_port_t* right_ = nullptr;
    std::atomic<int> xruns_{0};
};

}  // namespace vandrelo
