#pragma once

#include "common/program_value.h"
#include "common/win_color.h"

#include <QString>

#include <array>

namespace vandrelo {

// The optional columns of the song list, in the order of their flags in the settings file:
// Pagina, Capotasto, BPM, Loop, Groove1, Groove2, Autore.
inline constexpr int kOptionalColumnCount = 7;
// The columns with a stored width: Titoli, Pagina, Capotasto, BPM, Loop, Groove1, Groove2, Autore.
inline constexpr int kWidthColumnCount = 8;
inline constexpr int kMp3FolderCount = 10;

struct GridFont {
    QString name;
    double size = 0.0;  // points, up to four decimals
    bool bold = false;
    bool italic = false;
    bool operator==(const GridFont&) const = default;
};

// The player's settings. The values the file may leave unset, or that are kept exactly as read,
// are ProgramValues; the rest hold what the player uses.
struct SettingsRecord {
    ProgramValue loopFolder;  // a folder path ending with "/", or unset
    ProgramValue metroFreq = ProgramValue::number(5000);
    ProgramValue metroLength = ProgramValue::number(50);
    ProgramValue metroOn = ProgramValue::number(1);
    ProgramValue metroBeats = ProgramValue::number(4);

    // The song list's font is stored; the strip's is not (both are set by the dialog).
    GridFont listFont{QStringLiteral("MS Sans Serif"), 10.0, false, false};
    GridFont stripFont{QStringLiteral("MS Sans Serif"), 10.0, false, false};

    // Intervals in milliseconds of the pedal polling, the two preload stages and the debounce.
    double pedalIntervalMs = 40;
    double preMuteIntervalMs = 200;
    double bufferIntervalMs = 700;
    double debounceIntervalMs = 500;

    WinColor listBack = WinColor(12648447);
    WinColor listFore = WinColor::system(system_color::kMenuText);
    WinColor stripBack = WinColor(16377542);
    WinColor stripFore = WinColor::system(system_color::kMenuText);

    std::array<ProgramValue, kOptionalColumnCount> columnShown;  // -1 shows, 0 or unset hides
    std::array<ProgramValue, kMp3FolderCount> mp3Folders;        // paths ending with "/", or empty
    std::array<double, kWidthColumnCount> columnWidth = {170, 55, 41, 40, 40, 100, 100, 100};

    // The parallel port is not stored: it starts as "LPT1:" at every start.
    QString lptPort = QStringLiteral("LPT1:");
};

}  // namespace vandrelo
