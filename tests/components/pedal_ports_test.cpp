/*
 * Tests PedalPorts, which puts a parallel port, the keyboard pedal and MIDI inputs behind one list
 * of names and passes each call to the port whose name was opened last. The helpers build it from
 * either a real PpdevPort over a temporary device folder or a FakePort, plus a fake MIDI system
 * whose input names each test sets. Names are read with portName(2, index). The list is built
 * again only when index 0 is asked for, and opening a name that matches nothing leaves no port
 * open.
 */
#include "components/pedals/pedal_ports.h"
#include "components/fakes/fake_port.h"
#include "components/real/ppdev_port.h"
#include "tests/components/fake_midi_inputs.h"
#include "tests/support/qt_printers.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

namespace vandrelo {
namespace {

using testing::FakeMidiInputs;
using testing::FakeMidiSystem;
using testing::TempFolder;

constexpr int kOpen = port_status::kPresent;
const QString kKeyboard = KeyboardPedalPort::name();

// The MIDI port gets a clock that always returns 0, so nothing the MIDI port does here depends on
// time.
std::unique_ptr<PedalPorts> portsWith(std::unique_ptr<ParallelPort> parallel,
                                      FakeMidiSystem& midi) {
    return std::make_unique<PedalPorts>(
        std::move(parallel), std::make_unique<KeyboardPedalPort>(),
        std::make_unique<MidiPedalPort>(std::make_unique<FakeMidiInputs>(midi),
                                        [] { return std::int64_t{0}; }));
}

// Reads kMaxNames + 1 names, index 0 through kMaxNames, so the expected lists below must end in at
// least one empty name.
QStringList namesOf(PedalPorts& ports) {
    QStringList names;
    for (int index = 0; index <= PedalPorts::kMaxNames; ++index) {
        names << ports.portName(2, index);
    }
    return names;
}

TEST(PedalPorts, NamesParallelPortsThenKeyboardThenMidiInputsTenAtMost) {
    // MidiCutAtTen: 4 parallel ports, the keyboard and 5 of the 8 MIDI inputs fill 10 names. With
    // 10 parallel ports the list is full, so neither the keyboard nor any MIDI input shows.
    const struct {
        const char* name;
        int parallelPorts;
        int midiInputs;
        int keyboardAt;  // -1: left out
        int midiShown;
    } cases[] = {
        {"NoParallelPortNoMidi", 0, 0, 0, 0},
        {"SomeOfEach", 2, 3, 2, 3},
        {"MidiCutAtTen", 4, 8, 4, 5},
        {"TenParallelPortsLeaveNoRoom", 10, 2, -1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder dev;
        for (int index = 0; index < c.parallelPorts; ++index) {
            // An empty file named parport<n> is enough for PpdevPort to list a port, and parport0
            // shows as LPT1:.
            dev.write(QStringLiteral("parport%1").arg(index), {});
        }
        FakeMidiSystem midi;
        for (int index = 0; index < c.midiInputs; ++index) {
            midi.names << QStringLiteral("Ingresso %1").arg(index + 1);
        }
        const auto ports = portsWith(std::make_unique<PpdevPort>(dev.path()), midi);

        QStringList expected;
        for (int index = 0; index < c.parallelPorts; ++index) {
            expected << QStringLiteral("LPT%1:").arg(index + 1);
        }
        if (c.keyboardAt >= 0) {
            expected << kKeyboard;
        }
        for (int index = 0; index < c.midiShown; ++index) {
            expected << QStringLiteral("MIDI: Ingresso %1").arg(index + 1);
        }
        // Pads with empty names up to the kMaxNames + 1 entries that namesOf reads.
        while (expected.size() <= PedalPorts::kMaxNames) {
            expected << QString();
        }
        EXPECT_EQ(namesOf(*ports), expected);
    }
}

// PpdevPort alone leaves an empty name at each gap. Here parport1 and parport3 come out as LPT2:
// and LPT4: at indexes 0 and 1, with the keyboard right after them.
TEST(PedalPorts, ParallelPortsWithGapsAreListedTogether) {
    TempFolder dev;
    dev.write(QStringLiteral("parport1"), {});
    dev.write(QStringLiteral("parport3"), {});
    FakeMidiSystem midi;
    const auto ports = portsWith(std::make_unique<PpdevPort>(dev.path()), midi);
    EXPECT_EQ(ports->portName(2, 0), QStringLiteral("LPT2:"));
    EXPECT_EQ(ports->portName(2, 1), QStringLiteral("LPT4:"));
    EXPECT_EQ(ports->portName(2, 2), kKeyboard);
}

// With no parallel ports the keyboard is index 0 and the only MIDI input is index 1. New MIDI
// names change index 1 only after index 0 has been asked for again, which rebuilds the list.
TEST(PedalPorts, ListsAgainFromIndexZero) {
    FakeMidiSystem midi;
    midi.names = {QStringLiteral("Pedaliera")};
    auto parallel = std::make_unique<FakePort>();
    parallel->setPorts({});
    const auto ports = portsWith(std::move(parallel), midi);
    EXPECT_EQ(ports->portName(2, 1), QStringLiteral("MIDI: Pedaliera"));
    midi.names = {QStringLiteral("Altra")};
    EXPECT_EQ(ports->portName(2, 1), QStringLiteral("MIDI: Pedaliera"));
    EXPECT_EQ(ports->portName(2, 0), kKeyboard);
    EXPECT_EQ(ports->portName(2, 1), QStringLiteral("MIDI: Altra"));
}

// setSettingA reaches the parallel port even before any name has been opened.
TEST(PedalPorts, CallsGoToThePortOfTheOpenedName) {
    FakeMidiSystem midi;
    midi.names = {QStringLiteral("Pedaliera")};
    auto ownedParallel = std::make_unique<FakePort>();
    FakePort& parallel = *ownedParallel;
    parallel.setStatus(kOpen | port_status::kPedal2);
    const auto ports = portsWith(std::move(ownedParallel), midi);
    ports->setSettingA(3);
    EXPECT_EQ(parallel.settingA(), 3);

    ASSERT_EQ(ports->open(QStringLiteral("LPT1:"), {}), 1);
    EXPECT_EQ(ports->readStatus(), kOpen | port_status::kPedal2);
    EXPECT_EQ(ports->writeData(port_leds::kConnected), 1);
    EXPECT_EQ(parallel.lastWrite(), port_leds::kConnected);
    // While LPT1: is open, keyDown on the keyboard port returns false.
    EXPECT_FALSE(ports->keyboard().keyDown(KeyboardPedalPort::kPageDown, false));

    // Opening the keyboard closes the parallel port. A PageDown press then reads as pedal 1, and
    // writes go to the keyboard, leaving the parallel port's last write as it was.
    ASSERT_EQ(ports->open(kKeyboard, {}), 1);
    EXPECT_FALSE(parallel.isOpen());
    EXPECT_TRUE(ports->keyboard().keyDown(KeyboardPedalPort::kPageDown, false));
    EXPECT_EQ(ports->readStatus(), kOpen | port_status::kPedal1);
    EXPECT_EQ(ports->writeData(port_leds::kBeat), 1);
    EXPECT_EQ(ports->keyboard().lastData(), port_leds::kBeat);
    EXPECT_EQ(parallel.lastWrite(), port_leds::kConnected);

    // With the MIDI input open, status shows no pedal until a Control Change arrives. Controller
    // 80 at value 127 on channel 1 then sets pedal 1.
    ASSERT_EQ(ports->open(QStringLiteral("MIDI: Pedaliera"), {}), 1);
    EXPECT_FALSE(ports->keyboard().keyDown(KeyboardPedalPort::kPageUp, false));
    EXPECT_EQ(ports->readStatus(), kOpen);
    midi.send({0xB0, 80, 127});
    EXPECT_EQ(ports->readStatus(), kOpen | port_status::kPedal1);

    // Closing clears the fake system's opened name, so the MIDI input is closed too; status and
    // writes then give 0.
    ports->close();
    EXPECT_EQ(midi.openedName, QString());
    EXPECT_EQ(ports->readStatus(), 0);
    EXPECT_EQ(ports->writeData(port_leds::kAll), 0);
}

// The keyboard is open before the loop. After the failed opens, status, writes and the PageDown
// press all give nothing, so the keyboard was dropped as well.
TEST(PedalPorts, NameOfNoPortOpensNothing) {
    FakeMidiSystem midi;
    const auto ports = portsWith(std::make_unique<FakePort>(), midi);
    ASSERT_EQ(ports->open(kKeyboard, {}), 1);
    for (const QString& name : {QStringLiteral("COM1:"), QStringLiteral("MIDI: Pedaliera"),
                                QStringLiteral("LPT2:"), QString()}) {
        EXPECT_EQ(ports->open(name, {}), 0) << name.toStdString();
        EXPECT_EQ(ports->readStatus(), 0);
        EXPECT_EQ(ports->writeData(port_leds::kAll), 0);
    }
    EXPECT_FALSE(ports->keyboard().keyDown(KeyboardPedalPort::kPageDown, false));
}

}  // namespace
}  // namespace vandrelo
