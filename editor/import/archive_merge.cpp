#include "editor/import/archive_merge.h"

#include "archive/archive_error.h"
#include "archive/connection.h"
#include "archive/song.h"
#include "components/user_dialogs.h"
#include "editor/editing/program_info.h"
#include "editor/editing/song_boxes.h"
#include "editor/editing/song_editing.h"
#include "editor/import/duplicate_index.h"
#include "editor/import/import_view.h"

#include <array>
#include <exception>

namespace vandrelo {

namespace {

// The fields a merged song takes from the imported one, in the order they are written; the
// setlist positions and the Temp mark stay behind: merged songs belong to no setlist.
const std::array<const QString*, 9> kMergedFields{
    &song_field::kTitoli,    &song_field::kAutore, &song_field::kPagina,
    &song_field::kCapotasto, &song_field::kNote,   &song_field::kGroove1,
    &song_field::kGroove2,   &song_field::kBpm,    &song_field::kLoop,
};

}  // namespace

ArchiveMerge::ArchiveMerge(Connection& datImport, Connection& datSongs, SongEditing& mainWindow,
                           UserDialogs& dialogs, ImportView& view)
    : datImport_(datImport),
      datSongs_(datSongs),
      mainWindow_(mainWindow),
      dialogs_(dialogs),
      view_(view) {}

void ArchiveMerge::addSongs(bool avoidDuplicates) {
    const RecordSet& imported = datImport_.recordSet();
    RecordSet& songs = datSongs_.recordSet();
    std::array<int, kMergedFields.size()> columns{};
    for (size_t f = 0; f < kMergedFields.size(); ++f) {
        columns.at(f) = imported.fieldIndex(*kMergedFields.at(f));
    }
    const int title = columns.at(0);
    const int groove = columns.at(5);
    DuplicateIndex known;
    if (avoidDuplicates) {
        known.addAll(songs);
    }
    const int total = imported.count();
    view_.setProgressMaximum(total);
    for (int row = 0; row < total; ++row) {
        const QVariant titoli = imported.value(row, title);
        const QVariant groove1 = imported.value(row, groove);
        // A song repeated in the import list finds its first copy, added a moment ago.
        if (!avoidDuplicates || !known.contains(titoli, groove1)) {
            songs.beginNew();
            for (size_t f = 0; f < kMergedFields.size(); ++f) {
                songs.setField(*kMergedFields.at(f), imported.value(row, columns.at(f)));
            }
            songs.save();
            if (avoidDuplicates) {
                known.add(titoli, groove1);
            }
        }
        view_.setProgressValue(row + 1);
        view_.stepDone();
    }
}

void ArchiveMerge::unisci(bool avoidDuplicates) {
    if (datImport_.recordSet().count() == 0) {
        return;
    }
    view_.setBusy(true);
    QString failure;
    try {
        datImport_.refresh();
    } catch (const ArchiveError& error) {
        failure = error.message();
    }
    const QString remembered = trimBlanks(mainWindow_.boxText(EditBox::Titolo));
    bool merged = false;
    if (failure.isEmpty()) {
        try {
            datSongs_.beginTransaction();
            addSongs(avoidDuplicates);
            datSongs_.commit();
            merged = true;
        } catch (const ArchiveError& error) {
            failure = error.message();
        } catch (const std::exception&) {
            failure = QStringLiteral("Errore inatteso.");
        }
        if (!merged) {
            try {
                datSongs_.rollback();
            } catch (const ArchiveError&) {
                // no transaction was begun: nothing was written
            }
        }
    }
    // The list shows the songs as the archive holds them: the merged ones in their title order,
    // or, after a failure, none of them.
    mainWindow_.refreshAndFind(remembered);
    view_.setBusy(false);
    if (!merged) {
        dialogs_.message(
            {QStringLiteral("L'unione degli archivi non è riuscita: nessuna canzone è stata "
                            "aggiunta.\r\n") +
                 failure,
             editor_info::kTitle, MessageIcon::Exclamation, MessageButtons::Ok, 0});
    }
    view_.bringToFront();
}

}  // namespace vandrelo
