/*
 * Tests PpdevPort over a temporary device folder. The names listed depend on which parport<n>
 * files exist, LPT<n>: maps to parport<n-1> under the given folder, and a port that cannot be
 * opened makes open, status and writes give 0 without throwing.
 */
#include "components/real/ppdev_port.h"
#include "tests/support/qt_printers.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

namespace vandrelo {
namespace {

using testing::TempFolder;

TEST(PpdevPort, NamesThePortsWhoseDeviceNodesExist) {
    TempFolder dev;
    dev.write(QStringLiteral("parport0"), {});
    dev.write(QStringLiteral("parport2"), {});
    PpdevPort port(dev.path());
    EXPECT_EQ(port.portName(2, 0), QStringLiteral("LPT1:"));
    // parport1 is missing, so index 1 is an empty name rather than being skipped. Indexes past the
    // end, or negative, are empty too.
    EXPECT_EQ(port.portName(2, 1), QString());
    EXPECT_EQ(port.portName(2, 2), QStringLiteral("LPT3:"));
    EXPECT_EQ(port.portName(2, 10), QString());
    EXPECT_EQ(port.portName(2, -1), QString());
}

TEST(PpdevPort, MapsPortNamesToDeviceNodes) {
    PpdevPort port(QStringLiteral("/dev"));
    EXPECT_EQ(port.devicePath(QStringLiteral("LPT1:")), QStringLiteral("/dev/parport0"));
    // Lower case and no colon still map. LPT0:, other prefixes and any text after the number map
    // to no path.
    EXPECT_EQ(port.devicePath(QStringLiteral("lpt2")), QStringLiteral("/dev/parport1"));
    EXPECT_EQ(port.devicePath(QStringLiteral("LPT0:")), QString());
    EXPECT_EQ(port.devicePath(QStringLiteral("COM1:")), QString());
    EXPECT_EQ(port.devicePath(QStringLiteral("LPT1:/../../etc/passwd")), QString());
}

TEST(PpdevPort, PortThatCannotBeOpenedGivesZeroAndNothingElseFails) {
    TempFolder dev;
    dev.write(QStringLiteral("parport0"), {});  // a plain file: the claim fails
    PpdevPort port(dev.path());
    EXPECT_EQ(port.open(QStringLiteral("LPT1:"), QString()), 0);
    EXPECT_EQ(port.open(QStringLiteral("LPT2:"), QString()), 0);  // no device node
    EXPECT_EQ(port.open(QStringLiteral("nonsense"), QString()), 0);
    EXPECT_EQ(port.readStatus(), 0);
    EXPECT_EQ(port.writeData(8), 0);
    // After the failed opens, close and both settings calls must still run without failing.
    port.close();
    port.setSettingA(0);
    port.setSettingB(5);
}

}  // namespace
}  // namespace vandrelo
