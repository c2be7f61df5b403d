// Where the click can go: the choices the settings dialog lists for each kind of output, the
// engine's choice and level as the program sets them, and the ring that carries the click to a
// stream on another device.

#include "components/audio/audio_system.h"
#include "components/audio/click_choices.h"
#include "components/audio/output_stage.h"
#include "tests/audio/audio_test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vandrelo::testing {
namespace {

using audio::ClickDevice;
using audio::ClickRoute;
using audio::OutputSituation;
using audio::SongsBackend;

// captions and routes run in parallel: the i-th caption expected from clickChoices pairs with the
// i-th route.
struct ChoicesCase {
    const char* name;
    OutputSituation situation;
    QStringList captions;
    std::vector<ClickRoute> routes;
};

// An ALSA PCM device. Its display name, not its id, appears in the caption "Dispositivo: USB
// Headset".
ClickDevice usbCard() {
    return {ClickDevice::Kind::AlsaPcm, "default:CARD=Headset", "USB Headset"};
}
// A PulseAudio sink, whose display name likewise becomes the caption of the device choice.
ClickDevice monitorSink() {
    return {ClickDevice::Kind::PulseSink, "alsa_output.usb-monitor", "Cuffie del palco"};
}

class ClickChoices : public ::testing::TestWithParam<ChoicesCase> {};

// Captions are compared as one list, so order matters. Routes are checked position by position,
// and the size assertion keeps the indexing in range.
TEST_P(ClickChoices, ListTheDefaultFirstThenEveryPlaceTheClickCanGo) {
    const std::vector<audio::ClickChoice> choices = audio::clickChoices(GetParam().situation);
    EXPECT_EQ(audio::captionsOf(choices), GetParam().captions);
    ASSERT_EQ(choices.size(), GetParam().routes.size());
    for (std::size_t i = 0; i < choices.size(); ++i) {
        EXPECT_EQ(choices[i].route, GetParam().routes[i]) << choices[i].caption.toStdString();
    }
}

// With no device, only the songs' output and "nessuna" are offered. JACK offers its click ports in
// place of the songs' output and lists no device choice even when one is present. A listed ALSA
// card or PulseAudio sink adds an Elsewhere choice. ALSA channels beyond the first two add
// OwnChannels choices in whole pairs, so six channels give 3-4 and 5-6 while three channels give
// none.
INSTANTIATE_TEST_SUITE_P(
    Outputs, ClickChoices,
    ::testing::Values(ChoicesCase{"no device",
                                  {SongsBackend::None, 2, {usbCard()}},
                                  {"Uscita dei brani", "nessuna"},
                                  {ClickRoute::IntoSongs, ClickRoute::Off}},
                      ChoicesCase{"JACK",
                                  {SongsBackend::Jack, 2, {usbCard()}},
                                  {"Porte click (JACK)", "nessuna"},
                                  {ClickRoute::OwnChannels, ClickRoute::Off}},
                      ChoicesCase{"ALSA stereo with a second card",
                                  {SongsBackend::Alsa, 2, {usbCard()}},
                                  {"Uscita dei brani", "nessuna", "Dispositivo: USB Headset"},
                                  {ClickRoute::IntoSongs, ClickRoute::Off, ClickRoute::Elsewhere}},
                      ChoicesCase{
                          "ALSA with six channels",
                          {SongsBackend::Alsa, 6, {}},
                          {"Uscita dei brani", "nessuna", "Canali 3-4 dell'uscita dei brani",
                           "Canali 5-6 dell'uscita dei brani"},
                          {ClickRoute::IntoSongs, ClickRoute::Off, ClickRoute::OwnChannels,
                           ClickRoute::OwnChannels}},
                      ChoicesCase{"ALSA with three channels",
                                  {SongsBackend::Alsa, 3, {}},
                                  {"Uscita dei brani", "nessuna"},
                                  {ClickRoute::IntoSongs, ClickRoute::Off}},
                      ChoicesCase{"PulseAudio with a monitor sink",
                                  {SongsBackend::Pulse, 2, {monitorSink()}},
                                  {"Uscita dei brani", "nessuna", "Dispositivo: Cuffie del palco"},
                                  {ClickRoute::IntoSongs, ClickRoute::Off, ClickRoute::Elsewhere}}),
    [](const auto& info) { return caseName(info.param.name); });

// The 3-4 pair has clickChannel 2, the zero-based index of channel 3. choiceOf with a caption that
// is not listed falls back to the first choice, the songs' output.
TEST(ClickChoice, OfAPairNamesItsFirstChannelAndOfADeviceTheDevice) {
    const auto choices = audio::clickChoices({SongsBackend::Alsa, 4, {usbCard()}});
    EXPECT_EQ(audio::choiceOf(choices, "Canali 3-4 dell'uscita dei brani").clickChannel, 2);
    EXPECT_EQ(audio::choiceOf(choices, "Dispositivo: USB Headset").device, usbCard());
    EXPECT_EQ(audio::choiceOf(choices, "Dispositivo: altro").caption, "Uscita dei brani");
}

// Two devices share a display name and differ only in id. They must still give four distinct
// captions: songs, none, and one per device. removeDuplicates returns how many it removed, so 0
// means all captions differ.
TEST(ClickChoice, TwoDevicesOfTheSameNameAreToldApart) {
    ClickDevice second = usbCard();
    second.id = "default:CARD=Headset_1";
    QStringList captions =
        audio::captionsOf(audio::clickChoices({SongsBackend::Alsa, 2, {usbCard(), second}}));
    EXPECT_EQ(captions.size(), 4);
    EXPECT_EQ(captions.removeDuplicates(), 0) << captions.join(" | ").toStdString();
}

// --- the engine's side, without a device

AudioEngine::Options silentOptions() {
    // openDevice false keeps AudioEngine from opening a sound device, so these tests don't depend
    // on the machine's hardware.
    AudioEngine::Options options;
    options.openDevice = false;
    return options;
}

// Without a device, only the two default choices exist. A caption not in the list reverts the
// choice to the songs' output rather than keeping the earlier "nessuna". The level is clamped at
// 100.
TEST(AudioEngineClickOutput, OffersTheDefaultsWithoutADeviceAndKeepsTheChoiceMade) {
    AudioEngine engine(silentOptions());
    EXPECT_FALSE(engine.probing());
    EXPECT_EQ(engine.clickOutputs(), QStringList({"Uscita dei brani", "nessuna"}));
    EXPECT_EQ(engine.clickOutput(), "Uscita dei brani");
    engine.setClickOutput("nessuna");
    EXPECT_EQ(engine.clickOutput(), "nessuna");
    engine.setClickOutput("Dispositivo: che non c'è");
    EXPECT_EQ(engine.clickOutput(), "Uscita dei brani");
    engine.setClickLevel(40);
    EXPECT_EQ(engine.clickLevel(), 40);
    engine.setClickLevel(250);
    EXPECT_EQ(engine.clickLevel(), 100);
}

// describe() returns whole lines that are matched exactly, so wording, units and the 48000 Hz and
// 256-sample defaults must match to the character.
TEST(AudioEngineClickOutput, DescribesTheOutputOneFactALine) {
    AudioEngine engine(silentOptions());
    engine.setClickOutput("nessuna");
    engine.setClickLevel(70);
    const QStringList lines = engine.describe();
    EXPECT_TRUE(lines.contains("Uscita audio: nessuna (riproduzione silenziosa)"))
        << lines.join("\n").toStdString();
    EXPECT_TRUE(lines.contains("Frequenza di mixaggio: 48000 Hz"));
    EXPECT_TRUE(lines.contains("Buffer: 256 campioni"));
    EXPECT_TRUE(lines.contains("Click: nessuna, livello 70 %"));
    EXPECT_TRUE(lines.contains("Dispositivi persi durante l'esecuzione: 0"));
    EXPECT_EQ(engine.lostCount(), 0);
    EXPECT_FALSE(engine.hasDevice());
}

// Whatever the click's route, and when it goes nowhere, click() returns once the tone has ended.
class ClickTiming : public ::testing::TestWithParam<const char*> {};

// The route is chosen by caption, and the assertion confirms it was accepted before timing starts.
// An 80 ms click must then block for at least 75 ms.
TEST_P(ClickTiming, ReturnsWhenTheToneHasEndedWhereverItGoes) {
    AudioEngine engine(silentOptions());
    engine.setClickOutput(GetParam());
    ASSERT_EQ(engine.clickOutput(), GetParam());
    const auto start = std::chrono::steady_clock::now();
    engine.clickTone().click(1000, 80);
    const auto took = std::chrono::steady_clock::now() - start;
    // The lower bound is the contract; the upper one only says it did not wait for the margin.
    EXPECT_GE(took, std::chrono::milliseconds(75));
}

// caseName turns each caption into the instance's test name.
INSTANTIATE_TEST_SUITE_P(Choices, ClickTiming, ::testing::Values("Uscita dei brani", "nessuna"),
                         [](const auto& info) { return caseName(info.param); });

// --- the ring to another device

TEST(ClickRing, CarriesTheClickBusToAReaderOfOtherBlockSizesUnchanged) {
    // With the click sent to the ring, the reader drains it in blocks of 160 frames.
    audio::AudioSystem system(48000, false);
    system.setClickToRing(true);
    audio::ClickRingReader reader(system, 160);
    std::vector<float> songs(256 * 2);
    // The click buffer holds one float per frame, 256 in all, against 512 interleaved floats for
    // the songs. The reader's block is likewise one float per frame.
    std::vector<float> click(256);
    std::vector<float> bus;
    std::vector<float> read;
    std::vector<float> block(160);
    system.clickTone().click(2000, 30);
    // The mix renders 256 frames at a time, the other device takes 160: over time as much
    // (5 × 256 = 8 × 160), in another rhythm.
    for (int step = 0; step < 320; ++step) {
        // In each group of 8 steps, the mix renders on 5 steps and the reader reads on all 8.
        // After 320 steps, 200 × 256 = 51200 frames have been produced and 320 × 160 = 51200 read.
        if (step % 8 < 5) {
            system.renderOffline(songs.data(), click.data(), 256);
            bus.insert(bus.end(), click.begin(), click.end());
        }
        reader.read(block.data(), 160);
        read.insert(read.end(), block.begin(), block.end());
    }
    // The click comes out whole, sample for sample, a bounded delay later.
    std::size_t busStart = 0;
    // Leading zeros are skipped on both sides to find where the click begins in each stream. The
    // assertions that follow require that it was found at all.
    while (busStart < bus.size() && bus[busStart] == 0.0f) {
        ++busStart;
    }
    std::size_t readStart = 0;
    while (readStart < read.size() && read[readStart] == 0.0f) {
        ++readStart;
    }
    ASSERT_LT(busStart, bus.size());
    ASSERT_LT(readStart, read.size());
    // The read copy may start at most 4096 samples after the rendered copy.
    EXPECT_LT(readStart, busStart + 4096) << "delay";
    // 30 ms at 48 kHz is 1440 samples, the whole tone; each must come through unchanged.
    const std::size_t length = 48000 * 30 / 1000;
    for (std::size_t i = 0; i < length; ++i) {
        ASSERT_EQ(read[readStart + i], bus[busStart + i]) << "sample " << i;
    }
}

// 100 renders of 512 frames produce 51200 frames with nobody reading. More than 16000 must be
// waiting. After a newly made reader takes one 256-frame block, fewer than 2048 may remain, so the
// backlog is discarded rather than played late.
TEST(ClickRing, DropsWhatPiledUpWhileNobodyReadSoTheDelayStaysShort) {
    audio::AudioSystem system(48000, false);
    system.setClickToRing(true);
    std::vector<float> songs(512 * 2);
    std::vector<float> click(512);
    for (int i = 0; i < 100; ++i) {  // a second of the mix with no reader
        system.renderOffline(songs.data(), click.data(), 512);
    }
    EXPECT_GT(system.clickRing().readable(), 16000u);
    audio::ClickRingReader reader(system, 256);
    std::vector<float> block(256);
    reader.read(block.data(), 256);
    EXPECT_LT(system.clickRing().readable(), 2048u);
}

}  // namespace
}  // namespace vandrelo::testing
