/*
 * Lists the devices the click can use. listPulseSinks drives a PulseAudio mainloop of its own with
 * non-blocking iterations, first until the context is ready and then until the sink-info callback
 * reports the end of the list, all within one deadline. listAlsaCards walks the card indices and
 * keeps each card that has at least one playback PCM device.
 */
#include "components/audio/device_list.h"

#include <alsa/asoundlib.h>
#include <pulse/context.h>
#include <pulse/introspect.h>
#include <pulse/mainloop.h>
#include <pulse/operation.h>

#include <memory>
#include <thread>

namespace vandrelo::audio {

namespace {

// Filled by onSink. done tells a complete answer apart from one cut off by the deadline.
struct PulseSinks {
    std::vector<ClickDevice> sinks;
    bool done = false;
};

void onSink(pa_context*, const pa_sink_info* info, int eol, void* data) {
    auto& found = *static_cast<PulseSinks*>(data);
    // Any nonzero eol, error included, or a null info ends the list.
    if (eol != 0 || info == nullptr) {
        found.done = true;
        return;
    }
    const std::string description = info->description != nullptr ? info->description : "";
    // A sink without a description is shown by its name.
    found.sinks.push_back(ClickDevice{ClickDevice::Kind::PulseSink, info->name,
                                      description.empty() ? info->name : description});
}

struct MainloopFree {
    void operator()(pa_mainloop* loop) const { pa_mainloop_free(loop); }
};
// The connection is closed before the last reference is dropped.
struct ContextFree {
    void operator()(pa_context* context) const {
        pa_context_disconnect(context);
        pa_context_unref(context);
    }
};

}  // namespace

std::vector<ClickDevice> listPulseSinks(std::chrono::milliseconds limit) {
    const std::unique_ptr<pa_mainloop, MainloopFree> loop(pa_mainloop_new());
    if (!loop) {
        return {};
    }
    const std::unique_ptr<pa_context, ContextFree> context(
        pa_context_new(pa_mainloop_get_api(loop.get()), "Sorvanta"));
    // PA_CONTEXT_NOAUTOSPAWN means no server is started here; a failed connect gives an empty
    // list.
    if (!context ||
        pa_context_connect(context.get(), nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
        return {};
    }
    const auto deadline = std::chrono::steady_clock::now() + limit;
    // Each step is one non-blocking iteration followed by a 1 ms sleep. It returns false when the
    // iteration fails or the deadline has passed.
    auto step = [&] {
        if (pa_mainloop_iterate(loop.get(), 0, nullptr) < 0) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return std::chrono::steady_clock::now() < deadline;
    };
    // The context reaches READY through iterations; a failed or terminated state ends the search
    // with nothing.
    for (;;) {
        const pa_context_state_t state = pa_context_get_state(context.get());
        if (state == PA_CONTEXT_READY) {
            break;
        }
        if (!PA_CONTEXT_IS_GOOD(state) || !step()) {
            return {};
        }
    }
    PulseSinks found;
    pa_operation* operation = pa_context_get_sink_info_list(context.get(), &onSink, &found);
    if (operation == nullptr) {
        return {};
    }
    // The callbacks run inside step, so the loop needs no body.
    while (!found.done && step()) {
    }
    if (!found.done) {
        // Late answers must not reach `found` once it is gone.
        pa_operation_cancel(operation);
    }
    pa_operation_unref(operation);
    // A partial list left by a timeout is discarded, not returned.
    return found.done ? found.sinks : std::vector<ClickDevice>{};
}

std::vector<ClickDevice> listAlsaCards() {
    std::vector<ClickDevice> cards;
    int card = -1;
    // Starting from -1 asks for the first card; -1 comes back after the last one.
    while (snd_card_next(&card) == 0 && card >= 0) {
        snd_ctl_t* control = nullptr;
        const std::string hw = "hw:" + std::to_string(card);
        if (snd_ctl_open(&control, hw.c_str(), 0) < 0) {
            continue;
        }
        snd_ctl_card_info_t* info = nullptr;
        snd_ctl_card_info_malloc(&info);
        bool playback = false;
        if (snd_ctl_card_info(control, info) == 0) {
            int device = -1;
            snd_pcm_info_t* pcm = nullptr;
            snd_pcm_info_malloc(&pcm);
            // The search stops at the first device whose playback query on subdevice 0 succeeds.
            while (!playback && snd_ctl_pcm_next_device(control, &device) == 0 && device >= 0) {
                snd_pcm_info_set_device(pcm, static_cast<unsigned>(device));
                snd_pcm_info_set_subdevice(pcm, 0);
                snd_pcm_info_set_stream(pcm, SND_PCM_STREAM_PLAYBACK);
                playback = snd_ctl_pcm_info(control, pcm) == 0;
            }
            snd_pcm_info_free(pcm);
            if (playback) {
                cards.push_back(
                    ClickDevice{ClickDevice::Kind::AlsaPcm,
                                std::string("default:CARD=") + snd_ctl_card_info_get_id(info),
                                snd_ctl_card_info_get_name(info)});
            }
        }
        snd_ctl_card_info_free(info);
        snd_ctl_close(control);
    }
    return cards;
}

}  // namespace vandrelo::audio
