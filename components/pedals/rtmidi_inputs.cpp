/*
 * Lists and opens MIDI inputs through RtMidi, over ALSA and then JACK, each only when its system
 * is found. Each listing makes short-lived clients, leaves out the ALSA loopback and gives every
 * port a stable, numbered name. Opening lists again and maps that name back to an API and a system
 * name. An opened connection forwards messages from RtMidi's callback. A watcher thread checks
 * every interval that the port is still there, and loss is reported at most once.
 */
#include "components/pedals/rtmidi_inputs.h"

#include "components/pedals/midi_port_names.h"

#include <QFileInfo>

#include <RtMidi.h>
#include <jack/jack.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace vandrelo {

namespace {

// Name of the receiving port this client makes when it connects to the chosen input.
const char* const kInputPortName = "pedali";

bool compiled(RtMidi::Api api) {
    std::vector<RtMidi::Api> apis;
    RtMidi::getCompiledApi(apis);
    return std::find(apis.begin(), apis.end(), api) != apis.end();
}

// A JACK server listens on a socket named after it and the user. Looking for the socket, rather
// than trying to connect, keeps RtMidi and libjack from complaining on every listing when no
// server runs.
bool jackServerRuns() {
    const char* server = std::getenv("JACK_DEFAULT_SERVER");
    const std::string name = (server != nullptr && *server != '\0') ? server : "default";
    // With no JACK_DEFAULT_SERVER and user id 1000, this is /dev/shm/jack_default_1000_0.
    const std::string socket = "/dev/shm/jack_" + name + "_" + std::to_string(::getuid()) + "_0";
    struct stat info {};
    return ::stat(socket.c_str(), &info) == 0 && S_ISSOCK(info.st_mode);
}

// Opening the sequencer device when there is none only makes ALSA complain.
bool alsaSequencerExists() {
    return QFileInfo::exists(QStringLiteral("/dev/snd/seq"));
}

bool apiAvailable(RtMidi::Api api) {
    if (!compiled(api)) {
        return false;
    }
    // A compiled API still needs its system: a JACK server socket for JACK, and the ALSA sequencer
    // device for any other API.
    return api == RtMidi::UNIX_JACK ? jackServerRuns() : alsaSequencerExists();
}

// ALSA comes first. This order sets the listing order, and so which of two equal names gets the
// #2.
constexpr RtMidi::Api kApis[] = {RtMidi::LINUX_ALSA, RtMidi::UNIX_JACK};

std::unique_ptr<RtMidiIn> clientOf(RtMidi::Api api, const std::string& clientName) {
    if (!apiAvailable(api)) {
        return nullptr;
    }
    // The constructor throws when the client cannot be made; that becomes nullptr, the same as an
    // unavailable API.
    try {
        return std::make_unique<RtMidiIn>(api, clientName);
    } catch (const std::exception&) {
        return nullptr;
    }
}

std::vector<std::string> systemNamesOf(RtMidiIn& client) {
    std::vector<std::string> names;
    try {
        const unsigned int count = client.getPortCount();
        for (unsigned int index = 0; index < count; ++index) {
            names.push_back(client.getPortName(index));
        }
    } catch (const std::exception&) {
        // A failure part way through gives an empty list, not a partial one.
        names.clear();
    }
    return names;
}

// One input: the API and exact system name to open it by, and the stable, numbered name shown to
// the user.
struct SystemPort {
    RtMidi::Api api;
    std::string systemName;
    QString name;
};

bool isAlsaThroughPort(RtMidi::Api api, const std::string& systemName) {
    // The sequencer's loopback, present on every machine, never has a pedal behind it.
    return api == RtMidi::LINUX_ALSA && systemName.rfind("Midi Through:", 0) == 0;
}

std::vector<SystemPort> systemPorts(const std::string& clientName) {
    std::vector<SystemPort> ports;
    for (const RtMidi::Api api : kApis) {
        const std::unique_ptr<RtMidiIn> client = clientOf(api, clientName);
        if (client == nullptr) {
            continue;
        }
        for (const std::string& systemName : systemNamesOf(*client)) {
            if (!isAlsaThroughPort(api, systemName)) {
                ports.push_back({api, systemName, {}});
            }
        }
    }
    // Numbering runs over both APIs together, so names stay unique across ALSA and JACK. names[i]
    // belongs to ports[i] because both lists keep one order.
    QStringList stable;
    for (const SystemPort& port : ports) {
        stable << stableMidiPortName(QString::fromStdString(port.systemName));
    }
    const QStringList names = numberRepeatedNames(stable);
    for (std::size_t index = 0; index < ports.size(); ++index) {
        ports[index].name = names[static_cast<qsizetype>(index)];
    }
    return ports;
}

// A JACK client of its own that only watches: whether the server still runs, told by libjack
// the moment the server goes away, and whether a port is still there. A client of RtMidi's
// cannot say the first: a server that was killed leaves its socket behind, and a client made
// before its death goes on listing the ports it last saw.
class JackServerWatch {
public:
    explicit JackServerWatch(const std::string& clientName) {
        if (!jackServerRuns()) {
            return;
        }
        // JackNoStartServer means a server that is not running stays stopped and the open fails,
        // leaving client_ null so hasPort answers false.
        const std::string name = clientName + "-controllo";
        jack_status_t status{};
        client_ = jack_client_open(name.c_str(), JackNoStartServer, &status);
        if (client_ != nullptr) {
            jack_on_info_shutdown(client_, &JackServerWatch::onShutdown, this);
        }
    }
    ~JackServerWatch() {
        if (client_ != nullptr) {
            jack_client_close(client_);
        }
    }
    JackServerWatch(const JackServerWatch&) = delete;
    JackServerWatch& operator=(const JackServerWatch&) = delete;

    // False when there is no client, after a shutdown notice, or when the server no longer has a
    // port of that full name.
    bool hasPort(const std::string& name) const {
        return client_ != nullptr && !gone_.load() &&
               jack_port_by_name(client_, name.c_str()) != nullptr;
    }

private:
    // Runs on a libjack thread, hence the atomic flag that hasPort reads on the watcher thread.
    static void onShutdown(jack_status_t /*code*/, const char* /*reason*/, void* self) {
        static_cast<JackServerWatch*>(self)->gone_.store(true);
    }

    jack_client_t* client_ = nullptr;
    std::atomic<bool> gone_{false};
};

class RtMidiConnection final : public MidiConnection {
public:
    RtMidiConnection(RtMidi::Api api, std::string systemName, std::string clientName,
                     std::chrono::milliseconds checkInterval, MidiInputHandlers handlers)
        : api_(api),
          systemName_(std::move(systemName)),
          clientName_(std::move(clientName)),
          checkInterval_(checkInterval),
          handlers_(std::move(handlers)) {}

    ~RtMidiConnection() override {
        {
            const std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wakeUp_.notify_all();
        if (watcher_.joinable()) {
            watcher_.join();
        }
        // Closes the port and stops RtMidi's thread, so no callback comes after this.
        input_.reset();
    }

    // Makes its own client and finds the port again by system name, because its index can differ
    // from the listing's. Answers false when the port is gone or opening throws.
    bool start() {
        input_ = clientOf(api_, clientName_);
        if (input_ == nullptr) {
            return false;
        }
        const std::vector<std::string> names = systemNamesOf(*input_);
        const auto found = std::find(names.begin(), names.end(), systemName_);
        if (found == names.end()) {
            return false;
        }
        try {
            // Drops system exclusive, timing and active sensing messages, so only other messages
            // reach handlers_.message.
            input_->ignoreTypes(true, true, true);
            input_->setCallback(&RtMidiConnection::onMessage, this);
            input_->openPort(static_cast<unsigned int>(found - names.begin()), kInputPortName);
            // From here on errors come to the callback instead of being thrown.
            input_->setErrorCallback(&RtMidiConnection::onError, this);
        } catch (const std::exception&) {
            input_.reset();
            return false;
        }
        // The watcher starts only once the port is open.
        watcher_ = std::thread([this] { watch(); });
        return true;
    }

private:
    static void onMessage(double /*deltaSeconds*/, std::vector<unsigned char>* message,
                          void* self) {
        if (message != nullptr && !message->empty()) {
            static_cast<RtMidiConnection*>(self)->handlers_.message(*message);
        }
    }

    // Warnings are ignored; any other error counts as the input being lost.
    static void onError(RtMidiError::Type type, const std::string& /*text*/, void* self) {
        if (type != RtMidiError::WARNING && type != RtMidiError::DEBUG_WARNING) {
            static_cast<RtMidiConnection*>(self)->reportLost();
        }
    }

    void reportLost() {
        // exchange reports the loss once, even when the error callback and the watcher both see
        // it.
        if (!lostReported_.exchange(true)) {
            handlers_.lost();
        }
    }

    // Clients are made on first need and kept in watch()'s locals across checks. JACK goes through
    // JackServerWatch, because an RtMidi JACK client keeps listing the ports of a dead server. An
    // ALSA client that cannot be made counts as gone.
    bool stillThere(std::unique_ptr<RtMidiIn>& lister, std::unique_ptr<JackServerWatch>& jack) {
        if (api_ == RtMidi::UNIX_JACK) {
            if (jack == nullptr) {
                jack = std::make_unique<JackServerWatch>(clientName_);
            }
            return jack->hasPort(systemName_);
        }
        if (lister == nullptr) {
            lister = clientOf(api_, clientName_);
            if (lister == nullptr) {
                return false;
            }
        }
        const std::vector<std::string> names = systemNamesOf(*lister);
        return std::find(names.begin(), names.end(), systemName_) != names.end();
    }

    void watch() {
        std::unique_ptr<RtMidiIn> lister;
        std::unique_ptr<JackServerWatch> jack;
        std::unique_lock lock(mutex_);
        // wait_for returns true once stopping_ is set, which ends the loop. A timeout returns
        // false and runs one check.
        while (!wakeUp_.wait_for(lock, checkInterval_, [this] { return stopping_; })) {
            // The check runs unlocked, so the destructor can set stopping_ without waiting for a
            // slow listing.
            lock.unlock();
            const bool there = stillThere(lister, jack);
            lock.lock();
            if (!there) {
                reportLost();
                // After a loss the watcher ends; the connection lives on until its owner destroys
                // it.
                break;
            }
        }
        lock.unlock();
        lister.reset();
        jack.reset();
    }

    const RtMidi::Api api_;
    const std::string systemName_;
    const std::string clientName_;
    const std::chrono::milliseconds checkInterval_;
    const MidiInputHandlers handlers_;
    std::unique_ptr<RtMidiIn> input_;
    std::thread watcher_;
    std::mutex mutex_;
    std::condition_variable wakeUp_;
    bool stopping_ = false;
    std::atomic<bool> lostReported_{false};
};

}  // namespace

RtMidiInputs::RtMidiInputs(std::string clientName, std::chrono::milliseconds checkInterval)
    : clientName_(std::move(clientName)), checkInterval_(checkInterval) {}

QStringList RtMidiInputs::names() {
    QStringList names;
    for (const SystemPort& port : systemPorts(clientName_)) {
        names << port.name;
    }
    return names;
}

std::unique_ptr<MidiConnection> RtMidiInputs::open(const QString& name,
                                                   MidiInputHandlers handlers) {
    // The list is read anew, so a name shown earlier opens whatever port carries it now. No match,
    // or a start that fails, gives nullptr.
    for (const SystemPort& port : systemPorts(clientName_)) {
        if (port.name != name) {
            continue;
        }
        auto connection = std::make_unique<RtMidiConnection>(port.api, port.systemName, clientName_,
                                                             checkInterval_, std::move(handlers));
        if (!connection->start()) {
            return nullptr;
        }
        return connection;
    }
    return nullptr;
}

}  // namespace vandrelo
