// Records four JACK ports into memory while a show runs and says on its standard output what it
// hears as it hears it, so that a check script can act on the sound itself (stall the server in
// the middle of a song, stop when the play list has ended) instead of guessing times:
//
//   recording                      connected, recording from time 0
//   click N SECONDS click|songs    the Nth click burst, heard on the click or the songs' ports
//   start HZ SECONDS               a song's tone begins on the songs' ports
//   middle HZ SECONDS              it has played half the length of its file
//   end HZ SECONDS                 it has ended (another tone took over, or silence)
//   quiet SECONDS                  nothing played for QUIET seconds after a song: the list ended
//   full SECONDS                   the memory for MAX_SECONDS is used up
//   lost                           the server went away
//
// Times are in the recording's own frames, from its first one: the cycles the recorder was given,
// one after the other, and not the server's clock, which on a loaded machine skips the cycles
// its graph overran (and reports them unevenly to the clients). A song's length in the recording
// is then what the player played of it. On SIGINT or SIGTERM it writes the
// recording (four float channels: songs left and right, click left and right) and ends.
//
//   e2e_jack_record OUT.wav MAX_SECONDS QUIET_SECONDS TONES CLICK_HZ SONG_L SONG_R CLICK_L CLICK_R
//
// TONES as "440:9,660:8" (frequency:seconds of each song's file). A port given as "-" is not
// connected and records silence. The server is the one libjack finds (JACK_DEFAULT_SERVER).

#include "tests/e2e/tone_windows.h"

#include <jack/jack.h>
#include <sndfile.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace vandrelo::e2e;

constexpr int kChannels = 4;

volatile std::sig_atomic_t g_stop = 0;

void onSignal(int) {
    g_stop = 1;
}

struct Recording {
    jack_port_t* ports[kChannels] = {};
    std::vector<float> channels[kChannels];
    std::size_t capacity = 0;
    std::atomic<std::size_t> frames{0};
    std::atomic<bool> lost{false};
};

// Runs on JACK's thread: copies into memory allocated beforehand, nothing else.
int process(jack_nframes_t count, void* arg) {
    auto* recording = static_cast<Recording*>(arg);
    const std::size_t at = recording->frames.load(std::memory_order_relaxed);
    const std::size_t room = recording->capacity - at;
    const std::size_t take = std::min<std::size_t>(count, room);
    if (take == 0) {
        return 0;
    }
    for (int c = 0; c < kChannels; ++c) {
        const auto* in =
            static_cast<const float*>(jack_port_get_buffer(recording->ports[c], count));
        std::memcpy(recording->channels[c].data() + at, in, take * sizeof(float));
    }
    recording->frames.store(at + take, std::memory_order_release);
    return 0;
}

void onShutdown(void* arg) {
    static_cast<Recording*>(arg)->lost.store(true);
}

void say(const char* format, auto... values) {
    std::printf(format, values...);
    std::printf("\n");
    std::fflush(stdout);
}

// Follows the recording window by window and announces what it hears.
class Listener {
public:
    Listener(double rate, std::vector<ToneSpec> tones, double clickHz, double quietSeconds)
        : tones_(std::move(tones)),
          songMeter_(rate, frequenciesOf(tones_, clickHz)),
          clickMeter_(rate, frequenciesOf(tones_, clickHz)),
          quietWindows_(static_cast<long>(quietSeconds / kWindowSeconds)),
          mix_(songMeter_.windowFrames()) {}

    std::size_t windowFrames() const { return songMeter_.windowFrames(); }

    // One window of the four channels, starting at frame `at`.
    void add(const Recording& recording, std::size_t at) {
        const std::size_t length = windowFrames();
        mixOf(recording, 0, at, length);
        std::vector<double> song = songMeter_.measure(mix_.data());
        mixOf(recording, 2, at, length);
        std::vector<double> click = clickMeter_.measure(mix_.data());
        const double songClick = song.back();
        song.pop_back();

        const long window = stretches_.windows();
        const std::optional<Stretch> before = stretches_.open();
        const std::size_t closedBefore = stretches_.closed().size();
        stretches_.add(dominantTone(song));
        if (stretches_.closed().size() > closedBefore) {
            const Stretch& ended = stretches_.closed().back();
            say("end %g %.3f", tones_[ended.tone].frequency, windowSeconds(ended.last + 1));
            lastEnd_ = ended.last;
        }
        const std::optional<Stretch>& open = stretches_.open();
        if (open && (!before || before->first != open->first)) {
            say("start %g %.3f", tones_[open->tone].frequency, windowSeconds(open->first));
            middleSaid_ = false;
        }
        if (open && !middleSaid_ &&
            windowSeconds(window - open->first) >= tones_[open->tone].seconds / 2.0) {
            say("middle %g %.3f", tones_[open->tone].frequency, windowSeconds(window));
            middleSaid_ = true;
        }
        if (!open && lastEnd_ >= 0 && !quietSaid_ && window - lastEnd_ >= quietWindows_) {
            say("quiet %.3f", windowSeconds(window));
            quietSaid_ = true;
        }
        if (open) {
            quietSaid_ = false;
        }
        note(clickPorts_, click.back(), "click");
        note(songPorts_, songClick, "songs");
    }

private:
    static std::vector<double> frequenciesOf(const std::vector<ToneSpec>& tones, double clickHz) {
        std::vector<double> frequencies;
        for (const ToneSpec& tone : tones) {
            frequencies.push_back(tone.frequency);
        }
        frequencies.push_back(clickHz);
        return frequencies;
    }

    void mixOf(const Recording& recording, int firstChannel, std::size_t at, std::size_t length) {
        const float* left = recording.channels[firstChannel].data() + at;
        const float* right = recording.channels[firstChannel + 1].data() + at;
        for (std::size_t n = 0; n < length; ++n) {
            mix_[n] = 0.5f * (left[n] + right[n]);
        }
    }

    void note(BurstFinder& finder, double amplitude, const char* where) {
        const std::size_t before = finder.bursts().size();
        finder.add(amplitude);
        if (finder.bursts().size() > before) {
            ++clicks_;
            say("click %d %.3f %s", clicks_, windowSeconds(finder.bursts().back().first), where);
        }
    }

    std::vector<ToneSpec> tones_;
    ToneMeter songMeter_;
    ToneMeter clickMeter_;
    long quietWindows_;
    std::vector<float> mix_;
    StretchFinder stretches_;
    BurstFinder clickPorts_;
    BurstFinder songPorts_;
    long lastEnd_ = -1;
    bool middleSaid_ = false;
    bool quietSaid_ = false;
    int clicks_ = 0;
};

bool write(const char* path, const Recording& recording, int rate) {
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = kChannels;
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    SNDFILE* file = sf_open(path, SFM_WRITE, &info);
    if (file == nullptr) {
        std::fprintf(stderr, "cannot write %s: %s\n", path, sf_strerror(nullptr));
        return false;
    }
    const std::size_t frames = recording.frames.load(std::memory_order_acquire);
    constexpr std::size_t kChunk = 4096;
    std::vector<float> interleaved(kChunk * kChannels);
    bool ok = true;
    for (std::size_t at = 0; at < frames && ok; at += kChunk) {
        const std::size_t count = std::min(kChunk, frames - at);
        for (std::size_t n = 0; n < count; ++n) {
            for (int c = 0; c < kChannels; ++c) {
                interleaved[n * kChannels + c] = recording.channels[c][at + n];
            }
        }
        ok = sf_writef_float(file, interleaved.data(), static_cast<sf_count_t>(count)) ==
             static_cast<sf_count_t>(count);
    }
    sf_close(file);
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 10) {
        std::fprintf(stderr,
                     "usage: %s OUT.wav MAX_SECONDS QUIET_SECONDS TONES CLICK_HZ SONG_L SONG_R "
                     "CLICK_L CLICK_R\n",
                     argv[0]);
        return 2;
    }
    const char* out = argv[1];
    const double maxSeconds = std::atof(argv[2]);
    const double quietSeconds = std::atof(argv[3]);
    const std::vector<ToneSpec> tones = parseTones(argv[4]);
    const double clickHz = std::atof(argv[5]);
    if (maxSeconds <= 0.0 || quietSeconds <= 0.0 || tones.empty() || clickHz <= 0.0) {
        std::fprintf(stderr, "bad arguments\n");
        return 2;
    }

    jack_status_t status{};
    jack_client_t* client = jack_client_open("sorvanta-e2e-recorder", JackNoStartServer, &status);
    if (client == nullptr) {
        std::fprintf(stderr, "no JACK server (status 0x%x)\n", static_cast<unsigned>(status));
        return 1;
    }
    const int rate = static_cast<int>(jack_get_sample_rate(client));
    static Recording recording;
    recording.capacity = static_cast<std::size_t>(maxSeconds * rate);
    for (int c = 0; c < kChannels; ++c) {
        recording.channels[c].assign(recording.capacity, 0.0f);
        const std::string name = "in_" + std::to_string(c + 1);
        recording.ports[c] =
            jack_port_register(client, name.c_str(), JACK_DEFAULT_AUDIO_TYPE, JackPortIsInput, 0);
        if (recording.ports[c] == nullptr) {
            std::fprintf(stderr, "cannot register %s\n", name.c_str());
            return 1;
        }
    }
    jack_set_process_callback(client, process, &recording);
    jack_on_shutdown(client, onShutdown, &recording);
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);
    if (jack_activate(client) != 0) {
        std::fprintf(stderr, "cannot activate the client\n");
        return 1;
    }
    for (int c = 0; c < kChannels; ++c) {
        const char* source = argv[6 + c];
        if (std::strcmp(source, "-") != 0 &&
            jack_connect(client, source, jack_port_name(recording.ports[c])) != 0) {
            std::fprintf(stderr, "cannot connect %s\n", source);
            return 1;
        }
    }
    say("recording");

    Listener listener(rate, tones, clickHz, quietSeconds);
    std::size_t heard = 0;
    bool fullSaid = false;
    while (g_stop == 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        const std::size_t frames = recording.frames.load(std::memory_order_acquire);
        while (heard + listener.windowFrames() <= frames) {
            listener.add(recording, heard);
            heard += listener.windowFrames();
        }
        if (frames == recording.capacity && !fullSaid) {
            say("full %.3f", static_cast<double>(frames) / rate);
            fullSaid = true;
        }
        if (recording.lost.load()) {
            say("lost");
            break;
        }
    }
    if (!recording.lost.load()) {
        jack_deactivate(client);
        jack_client_close(client);
    }
    return write(out, recording, rate) ? 0 : 1;
}
