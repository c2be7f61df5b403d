#pragma once

namespace vandrelo {

class Connection;
class ImportView;
class SongEditing;
class UserDialogs;

// "Unisci": the songs of the import list DatImport added to the archive being edited, through the
// main window's list DatSongs, skipping those already there when "Evita doppioni" is ticked. The
// whole merge is one transaction on the working copy: every song is added, or none is and the
// user is told why. The progress bar advances once per imported song, and the main list is put
// back on the song it showed, with the new count.
class ArchiveMerge {
public:
    ArchiveMerge(Connection& datImport, Connection& datSongs, SongEditing& mainWindow,
                 UserDialogs& dialogs, ImportView& view);

    void unisci(bool avoidDuplicates);

private:
    // Adds the songs; throws ArchiveError at the first failure.
    void addSongs(bool avoidDuplicates);

    Connection& datImport_;
    Connection& datSongs_;
    SongEditing& mainWindow_;
    UserDialogs& dialogs_;
    ImportView& view_;
};

}  // namespace vandrelo
