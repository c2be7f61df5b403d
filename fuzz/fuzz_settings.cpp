// The settings file and the two small files beside it, as the player reads them at its start:
// any bytes must read as a record (possibly with its problems listed), never crash or hang.
// What is read and written again must read back the same: a settings file that changes at every
// save would drift from what the performer set.

#include "fuzz/fuzz_support.h"
#include "settings/port_choice.h"
#include "settings/settings_codec.h"
#include "settings/settings_fields.h"
#include "settings/side_file.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vandrelo;
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));

    readSettingsFields(bytes);
    readSettingsLines(bytes);
    const SettingsReadResult read = readSettings(bytes, SettingsRecord{});
    const QByteArray written = writeSettings(read.record);
    const SettingsReadResult again = readSettings(written, SettingsRecord{});
    if (again.layout != SettingsLayout::V28 || !again.complete) {
        fuzz::fail("a written settings file does not read back whole");
    }
    if (writeSettings(again.record) != written) {
        fuzz::fail("a written settings file reads back different");
    }
    folderCaption(QString::fromUtf8(bytes));

    // The side files take their bytes from the disk.
    fuzz::writeScratchFile(QStringLiteral("Sorvanta-pedali.txt"), bytes);
    PortChoice(fuzz::scratchFolder()).read();
    fuzz::writeScratchFile(QStringLiteral("Sorvanta-postazione.txt"), bytes);
    stationFile(fuzz::scratchFolder()).read();
    return 0;
}
