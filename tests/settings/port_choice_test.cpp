/*
 * Tests PortChoice, which keeps the chosen port and the MIDI pedal assignment as two keyed lines
 * of one text file inside the folder it is given. Each remember call rewrites its own key and
 * leaves the other, read() gives empty strings for anything absent, and a remember call returns
 * false when the folder cannot be made.
 */
#include "settings/port_choice.h"
#include "tests/support/qt_printers.h"
#include "tests/support/temp_folder.h"

#include <QFile>

#include <gtest/gtest.h>

namespace vandrelo {
namespace {

using testing::TempFolder;

TEST(PortChoice, AbsentFileRemembersNothing) {
    TempFolder folder;
    const PortChoice choice(folder.file(QStringLiteral("config")));
    EXPECT_TRUE(choice.read().port.isEmpty());
    EXPECT_TRUE(choice.read().midiAssignment.isEmpty());
}

TEST(PortChoice, PortAndPedalsAreKeptApartAndSurviveEachOther) {
    TempFolder folder;
    const PortChoice choice(folder.file(QStringLiteral("config")));  // made when first written

    ASSERT_TRUE(choice.rememberMidiAssignment(QStringLiteral("cc:1:80;note:10:36:latch")));
    ASSERT_TRUE(choice.rememberPort(QStringLiteral(u"MIDI: nanoKEY2:nanoKEY2 MIDI 1")));

    EXPECT_EQ(choice.read().port, QStringLiteral("MIDI: nanoKEY2:nanoKEY2 MIDI 1"));
    EXPECT_EQ(choice.read().midiAssignment, QStringLiteral("cc:1:80;note:10:36:latch"));
    // The file name is fixed; only the folder comes from the constructor.
    EXPECT_TRUE(choice.path().endsWith(QStringLiteral("/config/Sorvanta-pedali.txt")));

    ASSERT_TRUE(choice.rememberPort(QStringLiteral(u"Tastiera (Pag giù / Pag su)")));
    EXPECT_EQ(choice.read().port, QStringLiteral(u"Tastiera (Pag giù / Pag su)"));
    EXPECT_EQ(choice.read().midiAssignment, QStringLiteral("cc:1:80;note:10:36:latch"));
}

TEST(PortChoice, ALineBreakInANameCannotAddALine) {
    TempFolder folder;
    const PortChoice choice(folder.path());
    ASSERT_TRUE(choice.rememberPort(QStringLiteral("LPT1:\nPedaliMidi=cc:1:1")));
    // The line break is dropped, so the whole text stays one value of the port key and no
    // assignment key appears.
    EXPECT_EQ(choice.read().port, QStringLiteral("LPT1:PedaliMidi=cc:1:1"));
    EXPECT_TRUE(choice.read().midiAssignment.isEmpty());
}

TEST(PortChoice, ReadsLinesEndedByCarriageReturnAndLineFeed) {
    TempFolder folder;
    const PortChoice choice(folder.path());
    QFile file(choice.path());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Written by hand with Porta= and PedaliMidi= keys; the unknown Altro key is passed over and
    // an empty value reads as empty.
    file.write("Altro=1\r\nPorta=LPT2:\r\nPedaliMidi=\r\n");
    file.close();
    EXPECT_EQ(choice.read().port, QStringLiteral("LPT2:"));
    EXPECT_TRUE(choice.read().midiAssignment.isEmpty());
}

TEST(PortChoice, AFolderThatCannotBeMadeSaysSo) {
    TempFolder folder;
    QFile blocker(folder.file(QStringLiteral("file")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // A path below a plain file cannot become a folder.
    const PortChoice choice(folder.file(QStringLiteral("file/config")));
    EXPECT_FALSE(choice.rememberPort(QStringLiteral("LPT1:")));
}

}  // namespace
}  // namespace vandrelo
