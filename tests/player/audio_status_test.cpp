#include "player/shell/audio_status.h"

#include "tests/player/fake_audio_view.h"
#include "tests/support/logic_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

namespace vandrelo {
namespace {

class AudioStatusTest : public testing::LogicFixture {
protected:
    // A message box runs the event loop until it is closed, and the timers with it: here the
    // answer comes after a second of virtual time.
    AudioStatusTest() {
        dialogs.whileMessageOpen([this] { time.advance(1000); });
    }

    QStringList texts() const {
        QStringList said;
        for (const MessageRequest& request : dialogs.messages()) {
            said << request.text;
        }
        return said;
    }
    std::optional<Rgb> led() const {
        return view.leds.contains(Led::LedAudio) ? std::optional(view.leds.value(Led::LedAudio))
                                                 : std::nullopt;
    }

    testing::FakeAudioView view;
    AudioStatus status{audioOutput, timers, dialogs, view};
};

TEST_F(AudioStatusTest, NoDeviceAfterTheFirstLookIsSaidOnceAndShownRed) {
    audioOutput.setProbing(true);
    audioOutput.setHasDevice(false);
    status.start();
    EXPECT_EQ(led(), std::nullopt);  // nothing looked at before the window is up
    time.advance(AudioStatus::kIntervalMs);
    EXPECT_EQ(led(), std::optional<Rgb>(0x808080));
    time.advance(2000);
    EXPECT_TRUE(dialogs.messages().isEmpty());  // still looking

    audioOutput.setProbing(false);
    time.advance(AudioStatus::kIntervalMs);
    EXPECT_EQ(led(), std::optional<Rgb>(0xFF0000));
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_EQ(dialogs.messages().front(),
              (MessageRequest{QStringLiteral("Nessun dispositivo audio disponibile: Sorvanta "
                                             "funziona in silenzio finché non se ne può usare "
                                             "uno."),
                              QStringLiteral("Vandrelo"), MessageIcon::Exclamation,
                              MessageButtons::Ok, 0}));
    time.advance(10000);
    EXPECT_EQ(dialogs.messages().size(), 1);

    // A device found later turns the light green, without a word.
    audioOutput.setHasDevice(true);
    time.advance(AudioStatus::kIntervalMs);
    EXPECT_EQ(led(), std::optional<Rgb>(0x00C000));
    EXPECT_EQ(dialogs.messages().size(), 1);
}

TEST_F(AudioStatusTest, EveryLossIsSaidOnceWhileTheShowGoesOn) {
    const QString lost = QStringLiteral(
        "Il dispositivo audio si è scollegato: Sorvanta continua in silenzio e lo riprende appena "
        "torna disponibile.");
    status.start();
    time.advance(AudioStatus::kIntervalMs);
    EXPECT_EQ(led(), std::optional<Rgb>(0x00C000));
    EXPECT_TRUE(dialogs.messages().isEmpty());

    audioOutput.loseDevice();
    time.advance(AudioStatus::kIntervalMs);
    EXPECT_EQ(led(), std::optional<Rgb>(0xFF0000));
    ASSERT_EQ(texts(), QStringList{lost});
    EXPECT_EQ(dialogs.messages().front().icon, MessageIcon::Exclamation);
    EXPECT_EQ(dialogs.messages().front().title, QStringLiteral("Vandrelo"));
    time.advance(30000);  // lost all along, and the message box ran the timers meanwhile
    EXPECT_EQ(texts(), QStringList{lost});

    audioOutput.setHasDevice(true);
    time.advance(AudioStatus::kIntervalMs);
    EXPECT_EQ(led(), std::optional<Rgb>(0x00C000));
    audioOutput.loseDevice();
    time.advance(AudioStatus::kIntervalMs);
    EXPECT_EQ(texts(), (QStringList{lost, lost}));

    status.stop();
    audioOutput.setHasDevice(true);
    audioOutput.loseDevice();
    time.advance(10000);
    EXPECT_EQ(texts().size(), 2);
}

// A sound device that comes and goes (a loose cable, a sound server that its service manager
// restarts as fast as it falls) while the performer has not yet closed the message of its first
// loss: the message box runs the event loop, and the audio status's timer with it, so every new
// loss would open one more box on top of the others.
TEST_F(AudioStatusTest, LossesWhileTheMessageIsOpenAreFoldedIntoIt) {
    // The first message box stays open while the device flickers: back for a quarter of a
    // second, lost again, six times, and then ten seconds more before the performer closes it.
    // Any other is closed at once.
    int open = 0;
    int maxOpen = 0;
    int flickers = 6;
    dialogs.whileMessageOpen([&] {
        ++open;
        maxOpen = std::max(maxOpen, open);
        const int now = std::exchange(flickers, 0);
        for (int i = 0; i < now; ++i) {
            audioOutput.setHasDevice(true);
            time.advance(AudioStatus::kIntervalMs);
            audioOutput.loseDevice();
            time.advance(AudioStatus::kIntervalMs);
        }
        if (now > 0) {
            time.advance(10000);
        }
        --open;
    });
    status.start();
    time.advance(AudioStatus::kIntervalMs);
    ASSERT_EQ(view.leds.value(Led::LedAudio), AudioStatus::kWithDevice);

    audioOutput.loseDevice();
    time.advance(AudioStatus::kIntervalMs);

    EXPECT_EQ(maxOpen, 1) << "message boxes open one on top of the other";
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_EQ(dialogs.messages().front().text, AudioStatus::lostText());
    EXPECT_EQ(audioOutput.lostCount(), 7);
    // The light followed the device all along and shows it lost.
    EXPECT_EQ(view.leds.value(Led::LedAudio), AudioStatus::kWithoutDevice);

    // Once the message is closed, a new loss is said again.
    audioOutput.setHasDevice(true);
    time.advance(AudioStatus::kIntervalMs);
    EXPECT_EQ(view.leds.value(Led::LedAudio), AudioStatus::kWithDevice);
    audioOutput.loseDevice();
    time.advance(AudioStatus::kIntervalMs);
    EXPECT_EQ(dialogs.messages().size(), 2);
    status.stop();
}

}  // namespace
}  // namespace vandrelo
