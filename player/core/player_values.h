#pragma once

#include <QString>

namespace vandrelo {

// Program-wide values of the player's windows that are not settings: where the archives are, the
// archive the performer opened, and the values of the sliders and options that the procedures
// read.
struct PlayerValues {
    QString archiveFolder;  // folder of the archive template, without a closing separator
    QString workFolder;     // folder of the working copy and the scratch archive
    QString archivePath;    // the archive the performer last opened or dropped; empty at start

    int vol1 = 0;           // master slider, 0 (top) loudest, 0 … 32767
    int hsVolumeMp3 = 100;  // MP3 attenuation slider, 0 … 4000
    int hsFade = 50;        // fade step interval, 50 … 600

    bool numPlayer = false;  // two-player mode
    bool stopend = true;     // stop after each song (false: play list)
    bool fade = true;        // fade out
    bool fadein = false;     // fade in

    int selectedPathSlot = 0;  // settings dialog: -1 loop folder, 0 … 9 an MP3 folder
    bool diagOpen = false;
    QString searchText;
};

}  // namespace vandrelo
