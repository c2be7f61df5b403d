#include "components/audio/output_supervisor.h"

#include "components/audio/audio_system.h"
#include "components/audio/click_stream.h"
#include "components/audio/jack_output.h"
#include "components/audio/outputs.h"

#include <RtAudio.h>
#include <pthread.h>

namespace vandrelo::audio {

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// How often the supervisor looks at the outputs and frees what the mix let go of.
constexpr auto kTick = 100ms;
// A device that has not asked for audio for this long is covered by the silent output, which
// keeps time until it calls back again ...
constexpr auto kStallLimit = 300ms;
// ... and after this long it is given up as lost.
constexpr auto kSilenceLimit = 3000ms;
// A device that takes frames much faster than real time is failing on every write (ALSA and
// Pulse report write errors as warnings and go on calling back at once).
constexpr double kRunawayFactor = 2.0;
constexpr auto kRateWindow = 1000ms;
// How often the devices available are listed again.
constexpr auto kRefreshInterval = 5000ms;
// How long the PulseAudio server may take to list its sinks.
constexpr auto kPulseListLimit = 500ms;
// A stream given up is closed before a new one of the same name is made, unless closing it
// takes longer than this (a server that is frozen rather than gone).
constexpr auto kClosingPatience = 10000ms;
// How long the end waits for dead streams to finish closing.
constexpr auto kClosingWait = 3000ms;

QString backendCaption(SongsBackend backend) {
    switch (backend) {
        case SongsBackend::Jack:
            return QStringLiteral("JACK");
        case SongsBackend::Pulse:
            return QStringLiteral("PulseAudio");
        case SongsBackend::Alsa:
            return QStringLiteral("ALSA");
        case SongsBackend::None:
            break;
    }
    return QStringLiteral("nessuno");
}

}  // namespace

OutputSupervisor::OutputSupervisor(AudioSystem& system, const SupervisorOptions& options)
    : system_(system), options_(options) {
    choices_ = clickChoices(OutputSituation{});
    effective_ = choices_.front().caption;
    status_.probing = options_.openDevice;
    status_.mixRate = system_.rate();
    status_.deviceRate = system_.rate();
    status_.bufferFrames = options_.bufferFrames;
    // Time runs from the start, in silence until a device is found.
    ensureSilence(0, nullptr);
    const auto now = Clock::now();
    lastAttempt_ = now;
    lastRefresh_ = now;
    thread_ = std::thread([this] { run(); });
}

OutputSupervisor::~OutputSupervisor() {
    {
        std::lock_guard lock(wakeMutex_);
        quit_ = true;
    }
    wake_.notify_all();
    thread_.join();
    system_.setClickToRing(false);
    clickStream_.reset();
    if (songs_ && covered_) {
        // A device that stopped calling back may be frozen inside its back-end: closing it is
        // not worth hanging the end of the program for.
        DeviceStream::abandon(std::move(songs_));
    }
    songs_.reset();
    silent_.reset();
    DeviceStream::waitForAbandoned(kClosingWait);
}

// ---------------------------------------------------------------------------------------------
// The callers' side

OutputStatus OutputSupervisor::status() const {
    std::lock_guard lock(stateMutex_);
    OutputStatus status = status_;
    status.mixRate = system_.rate();
    return status;
}

bool OutputSupervisor::waitUntilProbed(std::chrono::milliseconds limit) const {
    std::unique_lock lock(stateMutex_);
    return probed_.wait_for(lock, limit, [this] { return !status_.probing; });
}

QStringList OutputSupervisor::clickOutputs() const {
    std::lock_guard lock(stateMutex_);
    return captionsOf(choices_);
}

void OutputSupervisor::setClickOutput(const QString& choice) {
    {
        std::lock_guard lock(stateMutex_);
        wish_ = choice;
        effective_ = choiceOf(choices_, choice).caption;
        // Where the click goes changes at once; what needs a device opened or a stream made
        // again follows on the supervisor's thread.
        route_.store(choiceOf(choices_, effective_).route, std::memory_order_release);
    }
    {
        std::lock_guard lock(wakeMutex_);
        clickDirty_ = true;
    }
    wake_.notify_all();
}

QString OutputSupervisor::clickOutput() const {
    std::lock_guard lock(stateMutex_);
    return effective_;
}

QStringList OutputSupervisor::describe() const {
    std::lock_guard lock(stateMutex_);
    QStringList lines;
    if (status_.probing) {
        lines << QStringLiteral("Uscita audio: ricerca del dispositivo in corso");
    } else if (!status_.hasDevice) {
        lines << QStringLiteral("Uscita audio: nessuna (riproduzione silenziosa)");
    } else {
        lines << QStringLiteral("Uscita audio: %1 (%2)")
                     .arg(backendCaption(status_.backend), status_.device);
    }
    const int mixRate = system_.rate();
    lines << QStringLiteral("Frequenza di mixaggio: %1 Hz").arg(mixRate);
    if (status_.hasDevice) {
        lines << (status_.converting
                      ? QStringLiteral("Frequenza del dispositivo: %1 Hz (convertita da %2 Hz)")
                            .arg(status_.deviceRate)
                            .arg(mixRate)
                      : QStringLiteral("Frequenza del dispositivo: %1 Hz").arg(status_.deviceRate));
    }
    lines << QStringLiteral("Buffer: %1 campioni").arg(status_.bufferFrames);
    QString click =
        QStringLiteral("Click: %1, livello %2 %").arg(effective_).arg(system_.clickLevel());
    if (!clickNote_.isEmpty()) {
        click += QStringLiteral(" (%1)").arg(clickNote_);
    }
    lines << click;
    lines << QStringLiteral("Dispositivi persi durante l'esecuzione: %1").arg(lostCount());
    if (deviceLines_.isEmpty()) {
        lines << QStringLiteral("Dispositivi di uscita disponibili: nessuno");
    } else {
        lines << deviceLines_;
    }
    return lines;
}

ClickChoice OutputSupervisor::effectiveChoice() const {
    std::lock_guard lock(stateMutex_);
    return choiceOf(choices_, effective_);
}

// ---------------------------------------------------------------------------------------------
// The supervisor's thread

void OutputSupervisor::run() {
    pthread_setname_np(pthread_self(), "sorvanta-output");
    if (options_.openDevice) {
        openSongs(channelsWanted(effectiveChoice()));
        refreshDevices();
    }
    applyClick();
    {
        std::lock_guard lock(stateMutex_);
        status_.probing = false;
    }
    probed_.notify_all();

    std::unique_lock lock(wakeMutex_);
    while (!quit_) {
        wake_.wait_for(lock, kTick, [this] { return quit_ || clickDirty_; });
        if (quit_) {
            return;
        }
        const bool clickDirty = clickDirty_;
        clickDirty_ = false;
        lock.unlock();

        system_.collectGarbage();
        watchSongs();
        watchClickStream();
        const auto now = Clock::now();
        if (!songs_ && options_.openDevice && now - lastAttempt_ >= options_.reopenInterval &&
            (DeviceStream::closing() == 0 || now - lastLoss_ > kClosingPatience)) {
            if (openSongs(channelsWanted(effectiveChoice()))) {
                refreshDevices();
                applyClick();
            }
        }
        if (options_.openDevice && now - lastRefresh_ >= kRefreshInterval) {
            refreshDevices();
            applyClick();
        } else if (clickDirty || (route_.load() == ClickRoute::Elsewhere && !clickStream_)) {
            applyClick();
        }
        lock.lock();
    }
}

int OutputSupervisor::channelsWanted(const ClickChoice& choice) const {
    if (choice.route == ClickRoute::OwnChannels && choice.clickChannel >= 0 &&
        backend_ != SongsBackend::Jack) {
        return choice.clickChannel + 2;
    }
    return 2;
}

bool OutputSupervisor::openSongs(int channels) {
    lastAttempt_ = Clock::now();
    // The first device found before anything was loaded sets the mix rate; otherwise the
    // stage converts.
    auto makeStage = [this](int rate, StageChannels layout) {
        system_.adoptRate(rate);
        return std::make_unique<OutputStage>(system_, route_, rate, layout);
    };
    std::unique_ptr<DeviceStream> stream;
    JackOutput* jack = nullptr;
    SongsBackend backend = SongsBackend::None;
    int clickChannel = -1;
    if (auto output = JackOutput::open(options_.clientName, [&](int rate) {
            return makeStage(rate, StageChannels{4, 2});
        })) {
        jack = output.get();
        stream = std::move(output);
        backend = SongsBackend::Jack;
        clickChannel = 2;
    } else {
        const int rate = system_.rateFixed() ? system_.rate() : 0;
        for (const RtAudio::Api api : {RtAudio::LINUX_PULSE, RtAudio::LINUX_ALSA}) {
            // RtAudio keeps a little memory from every stream it fails to open on PulseAudio,
            // and while a server that went away is looked for again every few seconds that adds
            // up over an evening: the server is asked first whether it is there at all.
            if (api == RtAudio::LINUX_PULSE && listPulseSinks(kPulseListLimit).empty()) {
                continue;
            }
            auto output = RtStream::open(
                RtDevice{api, {}}, channels, rate, true, options_.bufferFrames, options_.clientName,
                [&](const StreamInfo& info) {
                    clickChannel = channels > 2 && info.channels >= channels ? channels - 2 : -1;
                    return makeStage(info.rate, StageChannels{info.channels, clickChannel});
                });
            if (output) {
                stream = std::move(output);
                backend = api == RtAudio::LINUX_PULSE ? SongsBackend::Pulse : SongsBackend::Alsa;
                break;
            }
        }
    }
    if (stream) {
        // The silent output keeps time until the device's first callback, and steps aside then.
        ensureSilence(0, stream->heartbeat());
        if (!stream->start()) {
            stream.reset();
        }
    }
    if (!stream) {
        // At the mix rate, which may have just been adopted.
        ensureSilence(0, nullptr);
        return false;
    }
    songs_ = std::move(stream);
    jack_ = jack;
    backend_ = backend;
    streamClickChannel_ = clickChannel;
    songsChannels_ = backend == SongsBackend::Jack ? 2 : songs_->info().deviceChannels;
    covered_ = true;
    const auto now = Clock::now();
    lastFrames_ = songs_->callbackFrames();
    lastProgress_ = now;
    windowStart_ = now;
    windowFrames_ = lastFrames_;
    const StreamInfo& info = songs_->info();
    std::lock_guard lock(stateMutex_);
    status_.hasDevice = true;
    status_.backend = backend;
    status_.device = QString::fromStdString(info.device);
    status_.deviceRate = info.rate;
    status_.bufferFrames = info.bufferFrames;
    status_.converting = info.rate != system_.rate();
    return true;
}

void OutputSupervisor::ensureSilence(std::int64_t fromNs, std::shared_ptr<const Heartbeat> device) {
    if (silent_ && silentRate_ == system_.rate() && silentGivesWayTo_ == device) {
        return;
    }
    silent_.reset();
    silentRate_ = system_.rate();
    silentGivesWayTo_ = device;
    silent_ = std::make_unique<NullOutput>(system_, route_, options_.bufferFrames, fromNs,
                                           std::move(device));
}

void OutputSupervisor::cover() {
    // The device stays enabled: should it call back again, it takes over at once.
    ensureSilence(songs_->lastCallbackNs(), songs_->heartbeat());
    covered_ = true;
}

void OutputSupervisor::uncover() {
    silent_.reset();
    silentGivesWayTo_.reset();
    covered_ = false;
}

void OutputSupervisor::watchSongs() {
    if (!songs_) {
        return;
    }
    if (songs_->failed()) {
        lose();
        return;
    }
    const auto now = Clock::now();
    const std::int64_t frames = songs_->callbackFrames();
    if (frames != lastFrames_) {
        lastFrames_ = frames;
        lastProgress_ = now;
        if (covered_) {
            uncover();
        }
    } else {
        if (!covered_ && now - lastProgress_ > kStallLimit) {
            cover();
        }
        if (now - lastProgress_ > kSilenceLimit) {
            lose();
            return;
        }
    }
    const auto window = now - windowStart_;
    if (window >= kRateWindow) {
        const double seconds = std::chrono::duration<double>(window).count();
        const double pace = static_cast<double>(frames - windowFrames_) / seconds;
        windowStart_ = now;
        windowFrames_ = frames;
        if (pace > kRunawayFactor * songs_->info().rate) {
            lose();
        }
    }
}

void OutputSupervisor::lose() {
    // Silence takes over first, from the moment the device stopped, so that the mix goes on at
    // once and keeps real time; the dead stream is closed on a thread of its own.
    const bool played = songs_->callbackFrames() > 0;
    // Disabled, the stream beats no more: a silent output giving way to it takes over.
    songs_->enable(false);
    if (!silent_) {
        ensureSilence(songs_->lastCallbackNs(), nullptr);
    }
    DeviceStream::abandon(std::move(songs_));
    jack_ = nullptr;
    backend_ = SongsBackend::None;
    streamClickChannel_ = -1;
    covered_ = false;
    const auto now = Clock::now();
    lastAttempt_ = now;
    lastLoss_ = now;
    // A device that never played is a failed attempt, not a loss the performer must hear of.
    if (played) {
        lostCount_.fetch_add(1, std::memory_order_acq_rel);
    }
    {
        std::lock_guard lock(stateMutex_);
        status_.hasDevice = false;
        status_.backend = SongsBackend::None;
        status_.device.clear();
        status_.deviceRate = system_.rate();
        status_.bufferFrames = options_.bufferFrames;
        status_.converting = false;
    }
    refreshDevices();
    applyClick();
}

void OutputSupervisor::refreshDevices() {
    lastRefresh_ = Clock::now();
    OutputSituation situation;
    situation.backend = backend_;
    situation.songsChannels = songsChannels_;
    QStringList lines;
    if (jack_ != nullptr) {
        QStringList ports;
        for (const std::string& port : jack_->physicalPlaybackPorts()) {
            ports << QString::fromStdString(port);
        }
        lines << QStringLiteral("Porte di uscita JACK: %1")
                     .arg(ports.isEmpty() ? QStringLiteral("nessuna")
                                          : ports.join(QStringLiteral(", ")));
    }
    const std::vector<ClickDevice> sinks = listPulseSinks(kPulseListLimit);
    for (const ClickDevice& sink : sinks) {
        lines << QStringLiteral("Uscita PulseAudio: %1").arg(QString::fromStdString(sink.name));
    }
    const std::vector<ClickDevice> cards = listAlsaCards();
    for (const ClickDevice& card : cards) {
        lines << QStringLiteral("Scheda audio ALSA: %1 (%2)")
                     .arg(QString::fromStdString(card.name), QString::fromStdString(card.id));
    }
    if (backend_ == SongsBackend::Pulse) {
        situation.otherDevices = sinks;
    } else if (backend_ == SongsBackend::Alsa) {
        situation.otherDevices = cards;
    }
    std::vector<ClickChoice> choices = clickChoices(situation);
    std::lock_guard lock(stateMutex_);
    choices_ = std::move(choices);
    deviceLines_ = lines;
    effective_ = choiceOf(choices_, wish_).caption;
    if (jack_ != nullptr) {
        status_.bufferFrames = jack_->bufferFrames();
    }
}

void OutputSupervisor::applyClick() {
    const ClickChoice choice = effectiveChoice();
    QString note;
    if (choice.route == ClickRoute::OwnChannels && songs_ && backend_ != SongsBackend::Jack &&
        streamClickChannel_ != choice.clickChannel) {
        // The songs' stream is opened again with the channels of the pair; the silent output
        // keeps time meanwhile.
        if (songsChannels_ >= choice.clickChannel + 2) {
            cover();
            songs_.reset();
            jack_ = nullptr;
            if (!openSongs(choice.clickChannel + 2)) {
                backend_ = SongsBackend::None;
            }
        }
        if (streamClickChannel_ != choice.clickChannel) {
            note = QStringLiteral("canali non disponibili");
        }
    }
    if (choice.route == ClickRoute::Elsewhere) {
        if (clickStream_ && !(clickStream_->device() == choice.device)) {
            system_.setClickToRing(false);
            DeviceStream::abandon(std::move(clickStream_));
        }
        const auto now = Clock::now();
        if (!clickStream_ && (!(lastClickDevice_ == choice.device) ||
                              now - lastClickAttempt_ >= options_.reopenInterval)) {
            lastClickAttempt_ = now;
            lastClickDevice_ = choice.device;
            clickStream_ = ClickStream::open(choice.device, system_, options_.clientName);
            if (clickStream_ && !clickStream_->start()) {
                clickStream_.reset();
            }
        }
        system_.setClickToRing(clickStream_ != nullptr);
        if (!clickStream_) {
            note = QStringLiteral("dispositivo non disponibile");
        }
    } else {
        system_.setClickToRing(false);
        if (clickStream_) {
            DeviceStream::abandon(std::move(clickStream_));
        }
    }
    route_.store(choice.route, std::memory_order_release);
    std::lock_guard lock(stateMutex_);
    clickNote_ = note;
}

void OutputSupervisor::watchClickStream() {
    if (clickStream_ && clickStream_->failed()) {
        system_.setClickToRing(false);
        DeviceStream::abandon(std::move(clickStream_));
        lastClickAttempt_ = Clock::now();
    }
}

}  // namespace vandrelo::audio
