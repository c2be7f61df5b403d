#include "player/shell/audio_status.h"

#include "tests/player/fake_audio_view.h"
#include "tests/support/logic_fixture.h"

#include <gtest/gtest.h>

namespace vandrelo {
namespace {

// A message box runs the event loop until it is closed, and the timers with it: here the
// answer comes after a second of virtual time.
class SlowDialogs final : public UserDialogs {
public:
    SlowDialogs(ScriptedDialogs& recorded, VirtualClock& time) : recorded_(recorded), time_(time) {}
    MessageAnswer message(const MessageRequest& request) override {
        const MessageAnswer answer = recorded_.message(request);
        time_.advance(1000);
        return answer;
    }
    QStringList openFiles(const FileDialogRequest&) override { return {}; }
    QString saveFile(const FileDialogRequest&) override { return {}; }
    std::optional<std::int32_t> chooseColor(std::int32_t) override { return {}; }
    std::optional<FontChoice> chooseFont(const FontChoice&) override { return {}; }
    QString chooseFolder(const QString&, const QString&) override { return {}; }
    void beep() override {}

private:
    ScriptedDialogs& recorded_;
    VirtualClock& time_;
};

class AudioStatusTest : public testing::LogicFixture {
protected:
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
    SlowDialogs slowDialogs{dialogs, time};
    AudioStatus status{audioOutput, timers, slowDialogs, view};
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

}  // namespace
}  // namespace vandrelo
