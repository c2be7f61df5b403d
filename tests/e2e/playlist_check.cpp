// Checks a recording of the player's ports made by e2e_jack_record during a play list:
//
//  - the songs' ports carry the songs' tones in the order given, each for the length of its file
//    (a song cut short or stretched is a fault), the next following the previous at once, never
//    two at a time, and nothing after the last;
//  - the click ports carry CLICK_COUNT bursts of CLICK_HZ of about CLICK_MS each before the first
//    song, and never a song's tone;
//  - the songs' ports never carry the click.
//
//   e2e_playlist_check RECORDING.wav TONES CLICK_HZ CLICK_MS CLICK_COUNT
//
// Prints what it heard and each finding; ends with status 1 when something is wrong.

#include "tests/e2e/tone_windows.h"

#include <sndfile.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace vandrelo::e2e;

// How much longer than its file a song may be heard. A 200 ms stall of the server freezes the
// frames of every client alike, so in the recording's frames a sound engine loses nothing; but
// after the stall the server runs the cycles it missed back to back, and an engine whose decoder
// cannot fill them at once plays silence for at most the stall's length. The rest covers the
// 10 ms grain at either end, the fades of the test files, and a short dropout on a loaded machine.
constexpr double kLongerAtMost = 0.40;
// How much shorter: only the grain and the fades. A song that loses more lost part of its sound.
constexpr double kShorterAtMost = 0.10;
// From the end of one song to the start of the next: the polling tick that sees the end (40 ms
// by default), loading the file, and a loaded machine.
constexpr double kHandoverAtMost = 2.0;
// A click burst's length may differ from CLICK_MS by this much at a 10 ms grain.
constexpr double kClickSlackMs = 25.0;
// Windows with two tones at once allowed where one song hands over to the next.
constexpr long kMixedAllowed = 3;

struct Channels {
    int rate = 0;
    std::vector<float> songs;  // mono mixes
    std::vector<float> click;
};

bool read(const char* path, Channels& out) {
    SF_INFO info{};
    SNDFILE* file = sf_open(path, SFM_READ, &info);
    if (file == nullptr || info.channels != 4) {
        std::printf("cannot read %s as a four-channel recording\n", path);
        if (file != nullptr) {
            sf_close(file);
        }
        return false;
    }
    out.rate = info.samplerate;
    std::vector<float> frame(4 * 4096);
    sf_count_t got = 0;
    while ((got = sf_readf_float(file, frame.data(), 4096)) > 0) {
        for (sf_count_t n = 0; n < got; ++n) {
            out.songs.push_back(0.5f * (frame[4 * n] + frame[4 * n + 1]));
            out.click.push_back(0.5f * (frame[4 * n + 2] + frame[4 * n + 3]));
        }
    }
    sf_close(file);
    return true;
}

int g_faults = 0;

void fault(const std::string& what) {
    ++g_faults;
    std::printf("FAULT: %s\n", what.c_str());
}

std::string seconds(double s) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f s", s);
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 6) {
        std::fprintf(stderr, "usage: %s RECORDING.wav TONES CLICK_HZ CLICK_MS CLICK_COUNT\n",
                     argv[0]);
        return 2;
    }
    const std::vector<ToneSpec> tones = parseTones(argv[2]);
    const double clickHz = std::atof(argv[3]);
    const double clickMs = std::atof(argv[4]);
    const long clickCount = std::atol(argv[5]);
    Channels channels;
    if (tones.empty() || clickHz <= 0.0 || !read(argv[1], channels)) {
        return 2;
    }

    std::vector<double> frequencies;
    for (const ToneSpec& tone : tones) {
        frequencies.push_back(tone.frequency);
    }
    frequencies.push_back(clickHz);
    const ToneMeter meter(channels.rate, frequencies);
    const std::size_t length = meter.windowFrames();

    StretchFinder songs;
    BurstFinder clicks;
    BurstFinder clicksOnSongs;
    long tonesOnClick = 0;
    long mixed = 0;
    for (std::size_t at = 0; at + length <= channels.songs.size(); at += length) {
        std::vector<double> song = meter.measure(channels.songs.data() + at);
        std::vector<double> click = meter.measure(channels.click.data() + at);
        clicksOnSongs.add(song.back());
        clicks.add(click.back());
        song.pop_back();
        click.pop_back();
        const int label = dominantTone(song);
        mixed += label == kMixed ? 1 : 0;
        songs.add(label);
        tonesOnClick += dominantTone(click) != kSilence ? 1 : 0;
    }
    songs.finish();
    clicks.finish();
    clicksOnSongs.finish();
    std::printf("recording of %s\n",
                seconds(static_cast<double>(channels.songs.size()) / channels.rate).c_str());

    // The songs.
    const std::vector<Stretch>& heard = songs.closed();
    for (const Stretch& s : heard) {
        const ToneSpec& tone = tones[s.tone];
        std::printf("song %g Hz: %s to %s, %s (file %s), gaps %ld ms\n", tone.frequency,
                    seconds(windowSeconds(s.first)).c_str(),
                    seconds(windowSeconds(s.last + 1)).c_str(), seconds(s.seconds()).c_str(),
                    seconds(tone.seconds).c_str(), s.gapWindows * 10);
    }
    for (std::size_t i = 0; i < tones.size(); ++i) {
        if (i >= heard.size()) {
            fault("song " + std::to_string(i + 1) + " (" + std::to_string(int(tones[i].frequency)) +
                  " Hz) was never heard");
            continue;
        }
        const Stretch& s = heard[i];
        if (s.tone != static_cast<int>(i)) {
            fault("song " + std::to_string(i + 1) + " should be " +
                  std::to_string(int(tones[i].frequency)) + " Hz, heard " +
                  std::to_string(int(tones[s.tone].frequency)) + " Hz at " +
                  seconds(windowSeconds(s.first)));
            continue;
        }
        const double difference = s.seconds() - tones[i].seconds;
        if (difference < -kShorterAtMost) {
            fault("song " + std::to_string(i + 1) + " cut short: heard " + seconds(s.seconds()) +
                  " of " + seconds(tones[i].seconds));
        } else if (difference > kLongerAtMost) {
            fault("song " + std::to_string(i + 1) + " heard for " + seconds(s.seconds()) +
                  ", its file lasts " + seconds(tones[i].seconds));
        }
        if (i > 0 && heard[i - 1].tone == static_cast<int>(i) - 1) {
            const double handover = windowSeconds(s.first) - windowSeconds(heard[i - 1].last + 1);
            if (handover > kHandoverAtMost) {
                fault("song " + std::to_string(i + 1) + " began " + seconds(handover) +
                      " after the previous ended");
            }
        }
    }
    for (std::size_t i = tones.size(); i < heard.size(); ++i) {
        fault(
            "a song played after the last: " + std::to_string(int(tones[heard[i].tone].frequency)) +
            " Hz at " + seconds(windowSeconds(heard[i].first)));
    }
    if (songs.open()) {
        fault("the recording ended while a song still played");
    }
    if (mixed > kMixedAllowed) {
        fault(std::to_string(mixed) + " windows of 10 ms with two songs at once");
    }

    // The click.
    const double firstSong = heard.empty() ? 1e9 : windowSeconds(heard.front().first);
    long countIn = 0;
    for (const Burst& b : clicks.bursts()) {
        std::printf("click on the click ports at %s, %.0f ms, peak %.3f\n",
                    seconds(windowSeconds(b.first)).c_str(), b.milliseconds(), b.peak);
        if (windowSeconds(b.first) < firstSong) {
            ++countIn;
        } else {
            fault("a click after the song had started, at " + seconds(windowSeconds(b.first)));
        }
        if (std::abs(b.milliseconds() - clickMs) > kClickSlackMs) {
            fault("a click of " + std::to_string(int(b.milliseconds())) + " ms instead of " +
                  std::to_string(int(clickMs)));
        }
    }
    if (countIn != clickCount) {
        fault("the count-in gave " + std::to_string(countIn) + " clicks on the click ports, not " +
              std::to_string(clickCount));
    }
    for (const Burst& b : clicksOnSongs.bursts()) {
        fault("the click reached the songs' ports at " + seconds(windowSeconds(b.first)) +
              " (peak " + std::to_string(b.peak) + ")");
    }
    if (tonesOnClick > 0) {
        fault(std::to_string(tonesOnClick) + " windows of 10 ms with a song on the click ports");
    }

    if (g_faults == 0) {
        std::printf("the play list was heard whole, in order, the click apart\n");
    } else {
        std::printf("%d faults\n", g_faults);
    }
    return g_faults == 0 ? 0 : 1;
}
