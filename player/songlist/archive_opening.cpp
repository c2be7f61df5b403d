#include "player/songlist/archive_opening.h"

#include "archive/archive_error.h"
#include "archive/archive_files.h"
#include "archive/working_copy.h"
#include "common/paths.h"
#include "components/files.h"
#include "components/user_dialogs.h"
#include "player/core/player_values.h"
#include "player/core/program_title.h"
#include "player/songlist/song_list.h"

namespace vandrelo {

ArchiveOpening::ArchiveOpening(SongList& songList, PlayerValues& values, FileSystem& files,
                               UserDialogs& dialogs, View& view)
    : songList_(songList), values_(values), files_(files), dialogs_(dialogs), view_(view) {}

bool ArchiveOpening::isArchiveName(const QString& path) {
    return fileNamePart(path).right(3).toUpper() == QStringLiteral("VDR");
}

bool ArchiveOpening::reopen() {
    const QString path = values_.archivePath;
    if (path.isEmpty() || files_.lookup(path).isEmpty() || workingCopy_ == nullptr) {
        return false;
    }
    // The file is checked (and an older archive converted) before the working copy is replaced:
    // a file that is not an archive leaves the list as it was.
    const QList<Connection*> released =
        workingCopy_->release({&songList_.data1(), &songList_.data2()});
    try {
        workingCopy_->copyFrom(path);
    } catch (const ArchiveError& error) {
        for (Connection* connection : released) {
            connection->setDatabase(workingCopy_->path());
        }
        songList_.aggiornaDBG();
        songList_.aggiornaDBG2();
        dialogs_.message({error.message(), kPlayerMessageTitle, MessageIcon::Exclamation,
                          MessageButtons::Ok, 0});
        return false;
    }
    songList_.data1().setDatabase(workingCopy_->path());
    songList_.data2().setDatabase(workingCopy_->path());
    songList_.aggiornaDBG();
    songList_.aggiornaDBG2();
    view_.setCaption(QStringLiteral("Sorvanta - ") + fileNamePart(path));
    return true;
}

void ArchiveOpening::apri() {
    if (workingCopy_ != nullptr) {
        try {
            workingCopy_->resetScratch();
        } catch (const ArchiveError&) {
            // the release makes it again when it is missing
        }
    }
    FileDialogRequest request;
    request.defaultSuffix = archive_file::kExtension;
    request.filter = archive_file::kDialogFilter;
    values_.archivePath = dialogs_.openFile(request);
    if (reopen()) {
        view_.setTappoVisible(false);
    }
}

void ArchiveOpening::drop(const QStringList& paths) {
    for (const QString& path : paths) {
        if (!isArchiveName(path)) {
            continue;
        }
        values_.archivePath = path;
        if (reopen()) {
            view_.setTappoVisible(false);
        }
    }
}

void ArchiveOpening::aggiorna() {
    reopen();
}

}  // namespace vandrelo
