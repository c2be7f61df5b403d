#pragma once

#include "components/audio/device_list.h"
#include "components/audio/outputs.h"

#include <atomic>
#include <memory>
#include <thread>

namespace vandrelo::audio {

// The click on a device of its own: a thread that reads the click ring and writes it to a
// PulseAudio sink or an ALSA PCM at the mix rate (both back-ends convert to the device's rate
// themselves), stereo. The writes block at the device's pace, which is what times the thread; it
// is not the mix's audio thread, and nothing in the mix waits for it.
class ClickStream final : public DeviceStream {
public:
    // Null when the device cannot be opened now.
    static std::unique_ptr<ClickStream> open(const ClickDevice& device, AudioSystem& system,
                                             const std::string& clientName);
    ~ClickStream() override;

    bool start() override;
    bool failed() const override { return failed_.load(std::memory_order_acquire); }
    const ClickDevice& device() const { return device_; }

    // One back-end's blocking writer.
    class Sink;

private:
    ClickStream() = default;
    void run();

    ClickDevice device_;
    std::unique_ptr<Sink> sink_;
    std::unique_ptr<ClickRingReader> reader_;
    std::atomic<bool> failed_{false};
    std::atomic<bool> quit_{false};
    std::thread thread_;
};

}  // namespace vandrelo::audio
