/*
 * Checks that SystemInformation builds its report from the audio output and the port it is given,
 * and that each call to lines() reads both afresh rather than keeping what it saw first. The first
 * three lines depend on the machine, so only their labels or the Qt version are compared; the
 * lines after them are compared whole.
 */
#include "player/core/system_information.h"

#include "tests/support/logic_fixture.h"

#include <gtest/gtest.h>

namespace vandrelo {
namespace {

// A port that lists the names a test gives it.
class NamingPort final : public ParallelPort {
public:
    void setSettingA(int) override {}
    void setSettingB(int) override {}
    int open(const QString&, const QString&) override { return 0; }
    int readStatus() override { return 0; }
    int writeData(int) override { return 0; }
    void close() override {}
    // Past the last name QStringList::value gives an empty QString, so an index beyond the list
    // names nothing.
    QString portName(int, int index) override { return names.value(index); }

    QStringList names;
};

TEST(SystemInformationTest, ListsTheSystemTheOutputAndThePortsAsTheyAreNow) {
    FakeAudioOutput output;
    NamingPort port;
    port.names = {QStringLiteral("LPT1:"), QStringLiteral("LPT2:"),
                  QStringLiteral(u"Tastiera (Pag giù / Pag su)"),
                  QStringLiteral("MIDI: Pedaliera")};
    output.setDescription(
        {QStringLiteral("Uscita audio: JACK"), QStringLiteral("Click: porte click_1, click_2")});
    const SystemInformation information(output, port);

    QStringList lines = information.lines();
    ASSERT_EQ(lines.size(), 7);
    EXPECT_TRUE(lines.at(0).startsWith(QStringLiteral("Sistema operativo: ")));
    EXPECT_TRUE(lines.at(1).startsWith(QStringLiteral("Kernel: ")));
    EXPECT_EQ(lines.at(2), QStringLiteral("Qt: ") + QString::fromLatin1(qVersion()));
    // The keyboard entry is in neither list, and the MIDI port appears without its "MIDI: "
    // prefix.
    EXPECT_EQ(lines.mid(3),
              (QStringList{"Uscita audio: JACK", "Click: porte click_1, click_2",
                           "Porte parallele: LPT1:, LPT2:", "Porte MIDI: Pedaliera"}));

    // Asked again after the devices changed: what there is now.
    port.names = {QStringLiteral("LPT1:")};
    // An empty description stands for an output that is not available.
    output.setDescription({});
    lines = information.lines();
    EXPECT_EQ(lines.mid(3), (QStringList{"Uscita audio: non disponibile",
                                         "Porte parallele: LPT1:", "Porte MIDI: nessuna"}));
}

}  // namespace
}  // namespace vandrelo
