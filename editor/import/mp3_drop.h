#pragma once

#include <QStringList>

namespace vandrelo {

class Connection;
class FileSystem;
class ImportView;
class TagReader;
class UserDialogs;
struct Mp3NameOptions;

// MP3 files dropped on PictImport: each file whose name ends in "MP3" (any letter case) becomes a
// new song of the import list DatImport, named from its tags or its file name. Folders and other
// files are skipped without a message. The files are only read.
//
// The songs of one drop are written in one transaction: a failure of the store adds none of them
// and says why.
class Mp3Drop {
public:
    Mp3Drop(Connection& datImport, const FileSystem& files, TagReader& tags, UserDialogs& dialogs,
            ImportView& view);

    // Returns the number of songs added.
    int drop(const QStringList& paths, const Mp3NameOptions& options);

private:
    void addSongs(const QStringList& paths, const Mp3NameOptions& options, int& added);

    Connection& datImport_;
    const FileSystem& files_;
    TagReader& tags_;
    UserDialogs& dialogs_;
    ImportView& view_;
};

}  // namespace vandrelo
