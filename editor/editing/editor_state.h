#pragma once

#include <QString>

namespace vandrelo {

// The editor's program-wide values.
struct EditorState {
    QString editorFolder;  // template and working files, without a closing separator
    QString archiveFile;   // the user's archive the working copy belongs to; empty until opened
    QString songCount;     // the count as last shown, with its leading blank
    bool newSongPending = false;
    // The position field of the setlist being edited ("sca1" … "sca5"), set by the setlist
    // editor when it opens and kept after it closes.
    QString setlistField;

    // Options of the MP3 import.
    int mp3ReadTags = 1;
    bool mp3NameOrder = true;
    QString mp3NameSeparator = QStringLiteral("-");
};

}  // namespace vandrelo
