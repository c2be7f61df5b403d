#pragma once

#include "common/program_value.h"
#include "common/win_color.h"

#include <QString>

#include <array>

namespace vandrelo {

// The optional columns of the song list, in the order of their flags in the settings file.
inline constexpr int kOptionalColumnCount =
    7;  // Pagina, Capotasto, BPM, Loop, Groove1, Groove2, Autore
// The columns with a stored width: Titoli, then the optional ones in the same order.
inline constexpr int kWidthColumnCount = 8;
inline constexpr int kMp3FolderCount = 10;

struct GridFont {
    QString name;
    double size = 0.0;
    bool bold = false;
    bool italic = false;
    bool operator==(const GridFont&) const = default;
};

// The player's settings, as read from and written to the settings file. Values that the file
// may leave unset are ProgramValues.
struct SettingsRecord {
    ProgramValue loopFolder;
    ProgramValue metroFreq = ProgramValue::number(5000);
    ProgramValue metroLength = ProgramValue::number(50);
    ProgramValue metroOn = ProgramValue::number(1);
    ProgramValue metroBeats = ProgramValue::number(4);

    GridFont listFont;
    double pedalIntervalMs = 40;
    double preMuteIntervalMs = 200;
    double bufferIntervalMs = 700;
    double debounceIntervalMs = 500;
    WinColor listBack = WinColor(12648447);
    WinColor listFore = WinColor::system(system_color::kMenuText);
    WinColor stripBack = WinColor(16377542);
    WinColor stripFore = WinColor::system(system_color::kMenuText);

    std::array<ProgramValue, kOptionalColumnCount> columnShown;
    std::array<ProgramValue, kMp3FolderCount> mp3Folders;
    std::array<double, kWidthColumnCount> columnWidth = {170, 55, 41, 40, 40, 100, 100, 100};

    // The parallel port is not stored: it starts as "LPT1:" at every start.
    QString lptPort = QStringLiteral("LPT1:");
};

}  // namespace vandrelo
