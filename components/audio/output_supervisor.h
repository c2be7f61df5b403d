#pragma once

#include "components/audio/click_choices.h"
#include "components/audio/click_ring.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vandrelo::audio {

class AudioSystem;
class ClickStream;
class DeviceStream;
struct Heartbeat;
class JackOutput;
class NullOutput;

struct SupervisorOptions {
    int bufferFrames = 256;
    std::string clientName = "Sorvanta";
    bool openDevice = true;
    std::chrono::milliseconds reopenInterval{2000};
};

// The output as it is now, copied out for the user-interface thread.
struct OutputStatus {
    bool probing = false;
    bool hasDevice = false;
    SongsBackend backend = SongsBackend::None;
    QString device;  // device or JACK client name
    int deviceRate = 0;
    int mixRate = 0;
    int bufferFrames = 0;
    bool converting = false;
};

// Looks after the outputs on a thread of its own, so that nothing the devices do (answering
// slowly, failing, going away) ever holds the caller:
//  - the mix starts on the silent output, which keeps time, and the first look for a device
//    (JACK, then PulseAudio, then ALSA's default device) runs in the background;
//  - a device that stops calling back is covered by the silent output at once, and given up
//    (a loss) when its back-end says it is gone or it stays silent for seconds; a device is
//    looked for again every few seconds and used at whatever rate it has, the stage converting
//    from the mix rate;
//  - the click goes where the chosen click output says, opening the click's own stream on
//    another device when asked to;
//  - the devices available are listed again every few seconds for the choices and the system
//    information.
// Every public function returns at once.
class OutputSupervisor {
public:
    OutputSupervisor(AudioSystem& system, const SupervisorOptions& options);
    ~OutputSupervisor();
    OutputSupervisor(const OutputSupervisor&) = delete;
    OutputSupervisor& operator=(const OutputSupervisor&) = delete;

    OutputStatus status() const;
    bool waitUntilProbed(std::chrono::milliseconds limit) const;
    int lostCount() const { return lostCount_.load(std::memory_order_acquire); }
    QStringList describe() const;

    QStringList clickOutputs() const;
    void setClickOutput(const QString& choice);
    QString clickOutput() const;

private:
    void run();
    bool openSongs(int channels);
    void watchSongs();
    void cover();
    void uncover();
    void lose();
    // A silent output at the mix rate, giving way to `device` while it plays.
    void ensureSilence(std::int64_t fromNs, std::shared_ptr<const Heartbeat> device);
    void refreshDevices();
    void applyClick();
    void watchClickStream();
    ClickChoice effectiveChoice() const;
    int channelsWanted(const ClickChoice& choice) const;

    AudioSystem& system_;
    const SupervisorOptions options_;
    std::atomic<ClickRoute> route_{ClickRoute::IntoSongs};
    std::atomic<int> lostCount_{0};

    // --- the supervisor thread's own
    std::unique_ptr<DeviceStream> songs_;
    JackOutput* jack_ = nullptr;  // songs_ when it is a JACK client
    SongsBackend backend_ = SongsBackend::None;
    int songsChannels_ = 2;        // the device's, for the choices
    int streamClickChannel_ = -1;  // where the songs' stream has the click's pair
    std::unique_ptr<NullOutput> silent_;
    int silentRate_ = 0;
    std::shared_ptr<const Heartbeat> silentGivesWayTo_;
    std::unique_ptr<ClickStream> clickStream_;
    ClickDevice lastClickDevice_;  // the device last tried for the click
    bool covered_ = false;
    std::chrono::steady_clock::time_point lastAttempt_;
    std::chrono::steady_clock::time_point lastLoss_;
    std::chrono::steady_clock::time_point lastProgress_;
    std::chrono::steady_clock::time_point lastRefresh_;
    std::chrono::steady_clock::time_point lastClickAttempt_;
    std::chrono::steady_clock::time_point windowStart_;
    std::int64_t lastFrames_ = 0;
    std::int64_t windowFrames_ = 0;

    // --- shared with the callers, under stateMutex_
    mutable std::mutex stateMutex_;
    mutable std::condition_variable probed_;
    OutputStatus status_;
    std::vector<ClickChoice> choices_;
    QString wish_;       // the choice asked for, kept while it is not available
    QString effective_;  // the choice in force
    QString clickNote_;  // why the click is not where it was asked to go
    QStringList deviceLines_;

    // --- waking the thread
    std::mutex wakeMutex_;
    std::condition_variable wake_;
    bool quit_ = false;
    bool clickDirty_ = false;
    std::thread thread_;
};

}  // namespace vandrelo::audio
