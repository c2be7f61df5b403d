#include "player/pedal/pedal_learning.h"

#include "components/pedals/midi_pedal_port.h"
#include "player/core/playback_state.h"
#include "settings/port_choice.h"
#include "settings/settings_record.h"
#include "tests/components/fake_midi_inputs.h"
#include "tests/support/logic_fixture.h"
#include "tests/support/temp_folder.h"

#include <QFile>

#include <gtest/gtest.h>

namespace vandrelo {
namespace {

const QString kMidi = QStringLiteral("MIDI: Pedaliera");

// The learning on a MIDI controller of a fake MIDI system, on virtual time, with the learned
// pedals kept in a temporary folder.
class PedalLearningTest : public testing::LogicFixture {
protected:
    void SetUp() override {
        system.names = {QStringLiteral("Pedaliera")};
        learning.setChangedHandler([this] { ++changes; });
    }

    // The MIDI pedal connected, as the player leaves it after "Collega".
    void connectMidi() {
        ASSERT_EQ(midi.open(kMidi, QString()), 1);
        playback.hwConnected = true;
        settings.lptPort = kMidi;
    }
    // A Control Change pedal pressed and let go.
    void tap(std::uint8_t control) {
        system.send({0xB0, control, 127});
        time.advance(20);
        system.send({0xB0, control, 0});
    }

    testing::TempFolder folder;
    testing::FakeMidiSystem system;
    MidiPedalPort midi{std::make_unique<testing::FakeMidiInputs>(system),
                       [this] { return static_cast<std::int64_t>(time.now()); }};
    PlaybackState playback;
    SettingsRecord settings;
    PortChoice portChoice{folder.path()};
    PedalLearning learning{midi, timers, playback, settings, portChoice};
    int changes = 0;
};

TEST_F(PedalLearningTest, AsksForAMidiPedalFirst) {
    struct Case {
        const char* name;
        bool connected;
        QString port;
    };
    const Case cases[] = {{"not connected", false, kMidi},
                          {"a parallel port", true, QStringLiteral("LPT1:")},
                          {"the keyboard", true, QStringLiteral(u"Tastiera (Pag giù / Pag su)")}};
    for (const Case& c : cases) {
        playback.hwConnected = c.connected;
        settings.lptPort = c.port;
        learning.click();
        EXPECT_EQ(learning.status(), QStringLiteral("Collegare prima un pedale MIDI")) << c.name;
        EXPECT_EQ(learning.caption(), QStringLiteral("Impara pedali")) << c.name;
        EXPECT_FALSE(learning.isLearning()) << c.name;
    }
    EXPECT_EQ(changes, 1);  // said once, not again while it stays the same
}

TEST_F(PedalLearningTest, LearnsTwoPedalsFollowedEveryFiftyMillisecondsAndRemembersThem) {
    connectMidi();
    learning.click();
    EXPECT_TRUE(learning.isLearning());
    EXPECT_EQ(learning.caption(), QStringLiteral("Annulla"));
    EXPECT_EQ(learning.status(), QStringLiteral("Premere il pedale 1"));

    tap(80);  // at 20 ms
    time.advance(29);
    EXPECT_EQ(learning.status(), QStringLiteral("Premere il pedale 1"));  // not looked at yet
    time.advance(1);                                                      // the 50 ms tick
    EXPECT_EQ(learning.status(), QStringLiteral("Premere il pedale 2"));

    tap(81);
    time.advance(30);
    EXPECT_EQ(learning.status(), QStringLiteral("Pedali memorizzati"));
    EXPECT_EQ(learning.caption(), QStringLiteral("Impara pedali"));
    EXPECT_FALSE(learning.isLearning());
    ASSERT_FALSE(midi.assignment().isEmpty());
    EXPECT_EQ(portChoice.read().midiAssignment, midi.assignment());

    // Learned once: the pedals are pedals again, and the learning no longer follows anything.
    const int seen = changes;
    time.advance(1000);
    EXPECT_EQ(changes, seen);
    system.send({0xB0, 81, 127});
    EXPECT_EQ(midi.readStatus() & port_status::kPedal2, port_status::kPedal2);
}

TEST_F(PedalLearningTest, ASecondClickGivesUpAndKeepsThePedalsAsTheyWere) {
    ASSERT_TRUE(midi.setAssignment(QString()));
    connectMidi();
    learning.click();
    tap(80);
    time.advance(50);
    ASSERT_EQ(learning.status(), QStringLiteral("Premere il pedale 2"));

    learning.click();
    EXPECT_EQ(learning.status(), QStringLiteral("Apprendimento annullato"));
    EXPECT_EQ(learning.caption(), QStringLiteral("Impara pedali"));
    EXPECT_FALSE(learning.isLearning());
    tap(81);
    time.advance(200);
    EXPECT_EQ(learning.status(), QStringLiteral("Apprendimento annullato"));
    EXPECT_TRUE(midi.assignment().isEmpty());
    EXPECT_TRUE(portChoice.read().midiAssignment.isEmpty());
}

TEST_F(PedalLearningTest, PedalsThatCannotBeSavedAreStillUsedAndSaid) {
    // A folder that cannot be made: a file stands where it would be.
    PortChoice nowhere{folder.write(QStringLiteral("blocco"), "x") + QStringLiteral("/dentro")};
    PedalLearning unsaved{midi, timers, playback, settings, nowhere};
    connectMidi();
    unsaved.click();
    tap(80);
    time.advance(50);
    tap(81);
    time.advance(50);
    EXPECT_EQ(unsaved.status(),
              QStringLiteral("Pedali impostati; impossibile salvarli per la prossima volta"));
    EXPECT_FALSE(midi.assignment().isEmpty());
}

}  // namespace
}  // namespace vandrelo
