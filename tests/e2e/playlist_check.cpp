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

// A song's sound is its span in the recording less the silence inside it. A 200 ms stall of the
// server stops every client alike, so in the recording's frames a sound engine loses nothing;
// after the stall, and on a loaded machine, an engine whose decoder falls behind plays short
// silences, which lengthen the span but not the sound. The sound may be shorter than its file
// only by the 10 ms grain and the fades of the test files: more is sound lost (a song cut short,
// or skipped ahead).
constexpr double kShorterAtMost = 0.10;
// Longer: the grain, and dropouts of a few milliseconds that leave a window to the song's tone.
constexpr double kLongerAtMost = 0.50;
// Silence inside one song: a stall's worth and the dropouts of a loaded machine, but not a
// player that stood still.
constexpr double kSilenceInsideAtMost = 1.0;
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
    const bool playingAtEnd =
        songs.open() && songs.windows() - songs.open()->last <= kMaxGapWindows;
    songs.finish();
    clicks.finish();
    clicksOnSongs.finish();
    std::printf("recording of %s\n",
                seconds(static_cast<double>(channels.songs.size()) / channels.rate).c_str());

    // The songs: stretches of one tone with silence between them are one song with a dropout.
    std::vector<Stretch> heard;
    for (const Stretch& s : songs.closed()) {
        if (!heard.empty() && heard.back().tone == s.tone) {
            Stretch& song = heard.back();
            song.gapWindows += s.gapWindows + (s.first - song.last - 1);
            song.mixedWindows += s.mixedWindows;
            song.last = s.last;
        } else {
            heard.push_back(s);
        }
    }
    const auto sound = [](const Stretch& s) { return s.seconds() - windowSeconds(s.gapWindows); };
    for (const Stretch& s : heard) {
        const ToneSpec& tone = tones[s.tone];
        std::printf("song %g Hz: %s to %s, sound %s (file %s), silent inside %ld ms\n",
                    tone.frequency, seconds(windowSeconds(s.first)).c_str(),
                    seconds(windowSeconds(s.last + 1)).c_str(), seconds(sound(s)).c_str(),
                    seconds(tone.seconds).c_str(), s.gapWindows * 10);
    }
    // Each song of the list in turn against what was heard: a song missing from the order was
    // skipped, one heard out of its turn was repeated or came back.
    std::size_t j = 0;
    const Stretch* previous = nullptr;
    for (std::size_t i = 0; i < tones.size(); ++i) {
        const std::string name = "song " + std::to_string(i + 1) + " (" +
                                 std::to_string(int(tones[i].frequency)) + " Hz)";
        while (j < heard.size() && heard[j].tone < static_cast<int>(i)) {
            fault("song " + std::to_string(heard[j].tone + 1) + " heard again at " +
                  seconds(windowSeconds(heard[j].first)));
            ++j;
        }
        if (j >= heard.size() || heard[j].tone != static_cast<int>(i)) {
            fault(name + " was never heard");
            previous = nullptr;
            continue;
        }
        const Stretch& s = heard[j++];
        const double difference = sound(s) - tones[i].seconds;
        if (difference < -kShorterAtMost) {
            fault(name + " cut short: heard " + seconds(sound(s)) + " of " +
                  seconds(tones[i].seconds));
        } else if (difference > kLongerAtMost) {
            fault(name + " heard for " + seconds(sound(s)) + ", its file lasts " +
                  seconds(tones[i].seconds));
        }
        if (windowSeconds(s.gapWindows) > kSilenceInsideAtMost) {
            fault(name + " fell silent for " + seconds(windowSeconds(s.gapWindows)) +
                  " while it played");
        }
        if (previous != nullptr) {
            const double handover = windowSeconds(s.first) - windowSeconds(previous->last + 1);
            if (handover > kHandoverAtMost) {
                fault(name + " began " + seconds(handover) + " after the previous ended");
            }
        }
        previous = &s;
    }
    for (; j < heard.size(); ++j) {
        fault(
            "a song played after the last: " + std::to_string(int(tones[heard[j].tone].frequency)) +
            " Hz at " + seconds(windowSeconds(heard[j].first)));
    }
    if (playingAtEnd) {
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
