#pragma once

#include <QString>

namespace vandrelo {

struct EditorState;

// How the MP3 import names a song: the options of FrmParMp3, as a drop uses them.
struct Mp3NameOptions {
    bool readTags = true;     // Mp3ReadTags is 1
    bool authorFirst = true;  // Mp3NameOrder: "Autore - Titolo"
    QString separator = QStringLiteral("-");
};

Mp3NameOptions mp3NameOptions(const EditorState& state);

// The song a dropped MP3 file becomes, as written to the import list.
struct Mp3Song {
    QString titoli;
    QString autore;
    QString groove1;

    bool operator==(const Mp3Song&) const = default;
};

// Whether a file name ends in "MP3", in any letter case.
bool isMp3Name(const QString& name);

// A tag text that names no song: "Track 05", "Traccia 5", "Untitled" and anything else that
// holds "ntitled", "rack" or "raccia" (searched with letter case, which catches both an upper- and
// a lower-case initial; "UNTITLED" is therefore kept).
bool isPlaceholderTag(const QString& text);

// The song for the file `name` (its name as on disk, without folder), from the tags read (empty
// texts when they were not read or there are none) and the name split at the separator. A part
// that came from a usable tag is never replaced by a part of the name. The title is never empty:
// a name that gives none takes the file name without its extension. Groove1 is the name as on
// disk, so that the player, which looks the name up exactly, finds the file.
Mp3Song mp3Song(const QString& name, const QString& tagTitle, const QString& tagArtist,
                const Mp3NameOptions& options);

}  // namespace vandrelo
