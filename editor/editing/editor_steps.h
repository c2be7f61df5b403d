#pragma once

namespace vandrelo {

// The main window's shared steps, which the archive commands, the setlist editor and the import
// end with. The song editing implements them.
class EditorSteps {
public:
    virtual ~EditorSteps() = default;
    // Recounts the rows of DatSongs into SongCount and shows "Canzoni: " and the count.
    virtual void showSongCount() = 0;
    // Shows "File Archivio: " and the file name part of ArchiveFile.
    virtual void showArchiveName() = 0;
    // Shows the count as it is, lays out the grid's columns and gives the grid the focus.
    virtual void aggiornaDBG() = 0;
    // Begins a new row on DatSongs; the next confirmation adds the song.
    virtual void beginNewSong() = 0;
};

}  // namespace vandrelo
