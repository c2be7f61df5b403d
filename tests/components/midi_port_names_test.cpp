/*
 * Checks two helpers for MIDI port names. The first drops the trailing client:port numbers and the
 * bracketed client number, which change each time a device is plugged in again; a name not ending
 * in that shape passes through unchanged, so "12:0 bis" stays. The second numbers repeated names.
 */
#include "components/pedals/midi_port_names.h"
#include "tests/support/qt_printers.h"

#include <gtest/gtest.h>

namespace vandrelo {
namespace {

TEST(MidiPortNames, LeaveOutTheNumbersThatChangeWhenADeviceIsPluggedInAgain) {
    const struct {
        const char* system;
        const char* stable;
    } cases[] = {
        {"nanoKONTROL2:nanoKONTROL2 MIDI 1 24:0", "nanoKONTROL2:nanoKONTROL2 MIDI 1"},
        {"FBV Express Mk II:FBV Express Mk II MIDI 1 128:3",
         "FBV Express Mk II:FBV Express Mk II MIDI 1"},
        {"a2j:nanoKONTROL2 [24] (capture): nanoKONTROL2 MIDI 1",
         "a2j:nanoKONTROL2 (capture): nanoKONTROL2 MIDI 1"},
        {"system:midi_capture_1", "system:midi_capture_1"},
        {"Pedaliera:Uscita 2", "Pedaliera:Uscita 2"},
        {"client:porta 12:0 bis", "client:porta 12:0 bis"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(stableMidiPortName(QString::fromLatin1(c.system)), QString::fromLatin1(c.stable))
            << c.system;
    }
}

// The first "A" keeps its name and only later repeats get a number, counted from 2. The "B"
// between them does not reset the count.
TEST(MidiPortNames, RepeatedNamesAreNumbered) {
    const QStringList names = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("A"),
                               QStringLiteral("A")};
    EXPECT_EQ(numberRepeatedNames(names),
              (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("A #2"),
                           QStringLiteral("A #3")}));
}

}  // namespace
}  // namespace vandrelo
