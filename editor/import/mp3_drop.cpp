#include "editor/import/mp3_drop.h"

#include "archive/archive_error.h"
#include "archive/connection.h"
#include "archive/song.h"
#include "components/files.h"
#include "components/tag_reader.h"
#include "components/user_dialogs.h"
#include "editor/editing/program_info.h"
#include "editor/import/import_view.h"
#include "editor/import/mp3_naming.h"

#include <exception>

namespace vandrelo {

Mp3Drop::Mp3Drop(Connection& datImport, const FileSystem& files, TagReader& tags,
                 UserDialogs& dialogs, ImportView& view)
    : datImport_(datImport), files_(files), tags_(tags), dialogs_(dialogs), view_(view) {}

void Mp3Drop::addSongs(const QStringList& paths, const Mp3NameOptions& options, int& added) {
    RecordSet& list = datImport_.recordSet();
    for (const QString& path : paths) {
        // The name as the folder holds it; a folder, or a file gone meanwhile, gives none.
        const QString name = files_.lookup(path);
        if (name.isEmpty() || !isMp3Name(name)) {
            continue;
        }
        QString title;
        QString artist;
        if (options.readTags) {
            // A file the reader cannot take (no audio in it, not an MP3 at all) gives no tags,
            // and the song is named from the file name.
            if (tags_.analyse(path)) {
                title = tags_.title();
                artist = tags_.artist();
            }
        }
        const Mp3Song song = mp3Song(name, title, artist, options);
        list.beginNew();
        list.setField(song_field::kTitoli, song.titoli);
        list.setField(song_field::kAutore, song.autore);
        list.setField(song_field::kPagina, 0);
        list.setField(song_field::kCapotasto, QStringLiteral(" "));
        list.setField(song_field::kNote, QStringLiteral(" "));
        list.setField(song_field::kGroove1, song.groove1);
        list.setField(song_field::kGroove2, QStringLiteral(" "));
        list.setField(song_field::kBpm, 0);
        list.setField(song_field::kLoop, 0);
        list.save();
        ++added;
        view_.stepDone();
    }
}

int Mp3Drop::drop(const QStringList& paths, const Mp3NameOptions& options) {
    int added = 0;
    QString failure;
    bool done = false;
    view_.setBusy(true);
    try {
        datImport_.beginTransaction();
        addSongs(paths, options, added);
        datImport_.commit();
        done = true;
    } catch (const ArchiveError& error) {
        failure = error.message();
    } catch (const std::exception&) {
        failure = QStringLiteral("Errore inatteso.");
    }
    if (!done) {
        added = 0;
        try {
            datImport_.rollback();
        } catch (const ArchiveError&) {
            // no transaction was begun
        }
        // The list showed rows that the archive no longer holds.
        try {
            datImport_.refresh();
        } catch (const ArchiveError&) {
            // an import list that cannot be read shows no rows; said below all the same
        }
    }
    view_.setBusy(false);
    if (!done) {
        dialogs_.message({QStringLiteral("L'importazione dei file MP3 non è riuscita: nessun brano "
                                         "è stato aggiunto.\r\n") +
                              failure,
                          editor_info::kTitle, MessageIcon::Exclamation, MessageButtons::Ok, 0});
    }
    return added;
}

}  // namespace vandrelo
