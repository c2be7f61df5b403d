// A sound device that comes and goes (a loose cable, a sound server that its service manager
// restarts as fast as it falls) while the performer has not yet closed the message of its first
// loss: the message box runs the event loop, and the audio status's timer with it, so every new
// loss would open one more box on top of the others. On virtual time, with a fake output.

#include "components/fakes/fake_audio_output.h"
#include "components/fakes/scripted_dialogs.h"
#include "components/fakes/virtual_clock.h"
#include "player/shell/audio_status.h"

#include <gtest/gtest.h>

#include <QMap>

#include <utility>

namespace vandrelo::testing {
namespace {

// A message box that stays open while the device flickers: back for a quarter of a second, lost
// again, `flickers` times, and then ten seconds more before the performer closes it.
class FlickeringWhileOpen final : public UserDialogs {
public:
    FlickeringWhileOpen(ScriptedDialogs& recorded, VirtualClock& time, FakeAudioOutput& output,
                        int flickers)
        : recorded_(recorded), time_(time), output_(output), flickers_(flickers) {}

    MessageAnswer message(const MessageRequest& request) override {
        const MessageAnswer answer = recorded_.message(request);
        ++open_;
        maxOpen_ = std::max(maxOpen_, open_);
        // Only the first message box sees the flickering; any other is closed at once.
        const int flickers = std::exchange(flickers_, 0);
        for (int i = 0; i < flickers; ++i) {
            output_.setHasDevice(true);
            time_.advance(AudioStatus::kIntervalMs);
            output_.loseDevice();
            time_.advance(AudioStatus::kIntervalMs);
        }
        if (flickers > 0) {
            time_.advance(10000);
        }
        --open_;
        return answer;
    }
    QStringList openFiles(const FileDialogRequest&) override { return {}; }
    QString saveFile(const FileDialogRequest&) override { return {}; }
    std::optional<std::int32_t> chooseColor(std::int32_t) override { return {}; }
    std::optional<FontChoice> chooseFont(const FontChoice&) override { return {}; }
    QString chooseFolder(const QString&, const QString&) override { return {}; }
    void beep() override {}

    int maxOpen() const { return maxOpen_; }

private:
    ScriptedDialogs& recorded_;
    VirtualClock& time_;
    FakeAudioOutput& output_;
    int flickers_;
    int open_ = 0;
    int maxOpen_ = 0;
};

class LedView final : public PlaybackView {
public:
    void setLedColor(Led led, Rgb color) override { leds[led] = color; }
    void setStopendTicked(bool) override {}
    void setStopendLook(const QString&, bool) override {}
    void setStopendEnabled(bool) override {}
    void setFadeOptionsEnabled(bool) override {}
    void setFadeDurata(const QString&) override {}
    void showVol1(int) override {}
    void showHsVolumeMp3(int) override {}
    QMap<Led, Rgb> leds;
};

TEST(AudioDeviceFlickering, LossesWhileTheMessageIsOpenAreFoldedIntoIt) {
    VirtualClock time;
    FakeTimerFactory timers{time};
    ScriptedDialogs recorded;
    FakeAudioOutput output;
    FlickeringWhileOpen dialogs(recorded, time, output, 6);
    LedView view;
    AudioStatus status(output, timers, dialogs, view);
    status.start();
    time.advance(AudioStatus::kIntervalMs);
    ASSERT_EQ(view.leds.value(Led::LedAudio), AudioStatus::kWithDevice);

    output.loseDevice();
    time.advance(AudioStatus::kIntervalMs);

    EXPECT_EQ(dialogs.maxOpen(), 1) << "message boxes open one on top of the other";
    ASSERT_EQ(recorded.messages().size(), 1);
    EXPECT_EQ(recorded.messages().front().text, AudioStatus::lostText());
    EXPECT_EQ(output.lostCount(), 7);
    // The light followed the device all along and shows it lost.
    EXPECT_EQ(view.leds.value(Led::LedAudio), AudioStatus::kWithoutDevice);

    // Once the message is closed, a new loss is said again.
    output.setHasDevice(true);
    time.advance(AudioStatus::kIntervalMs);
    EXPECT_EQ(view.leds.value(Led::LedAudio), AudioStatus::kWithDevice);
    output.loseDevice();
    time.advance(AudioStatus::kIntervalMs);
    EXPECT_EQ(recorded.messages().size(), 2);
    status.stop();
}

}  // namespace
}  // namespace vandrelo::testing
