#include "player/songlist/archive_opening.h"

#include "archive/archive_error.h"
#include "archive/archive_files.h"
#include "archive/working_copy.h"
#include "common/paths.h"
#include "components/background_work.h"
#include "components/files.h"
#include "components/user_dialogs.h"
#include "player/core/player_values.h"
#include "player/core/program_title.h"
#include "player/songlist/song_list.h"

#include <QFileInfo>

#include <exception>

namespace vandrelo {

// Marks a command under way for as long as it runs, however it ends.
class ArchiveOpening::Busy {
public:
    explicit Busy(bool& busy) : busy_(busy) { busy_ = true; }
    ~Busy() { busy_ = false; }
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;

private:
    bool& busy_;
};

ArchiveOpening::ArchiveOpening(SongList& songList, PlayerValues& values, FileSystem& files,
                               UserDialogs& dialogs, View& view)
    : songList_(songList), values_(values), files_(files), dialogs_(dialogs), view_(view) {
    // A list that cannot be read is told to the user as the failures of opening are.
    songList_.setErrorReporter([this](const QString& message) { refuse(message); });
}

bool ArchiveOpening::isArchiveName(const QString& path) {
    return fileNamePart(path).right(3).toUpper() == QStringLiteral("VDR");
}

QString ArchiveOpening::conversionCaption(const QString& path) {
    return QStringLiteral("Conversione dell'archivio %1 in corso…").arg(fileNamePart(path));
}

void ArchiveOpening::refuse(const QString& message) {
    dialogs_.message(
        {message, kPlayerMessageTitle, MessageIcon::Exclamation, MessageButtons::Ok, 0});
}

QString ArchiveOpening::checkCaption(const QString& path) {
    return QStringLiteral("Controllo dell'archivio %1 in corso…").arg(fileNamePart(path));
}

QString ArchiveOpening::stage(const QString& path) {
    // Converting takes long, and so does checking a large archive (about half a second for
    // 20,000 songs): meanwhile the pedal must go on being polled.
    const bool conversion = WorkingCopy::needsConversion(path);
    if (backgroundWork_ == nullptr ||
        (!conversion && QFileInfo(path).size() < kBackgroundCheckBytes)) {
        return workingCopy_->stage(path);
    }
    QString staged;
    try {
        backgroundWork_->run(conversion ? conversionCaption(path) : checkCaption(path),
                             [this, &path, &staged] { staged = workingCopy_->stage(path); });
    } catch (const ArchiveError&) {
        throw;
    } catch (const std::exception&) {
        // Whatever else broke on the way (no thread to be had, no memory) ends the command alike.
        throw ArchiveError(QStringLiteral("Impossibile aprire l'archivio %1.").arg(path));
    }
    return staged;
}

bool ArchiveOpening::reopen() {
    const QString path = values_.archivePath;
    if (path.isEmpty() || files_.lookup(path).isEmpty() || workingCopy_ == nullptr) {
        return false;
    }
    // The file is checked (and an older archive converted) before the working copy is released:
    // meanwhile the lists show it as before, and a file that is not an archive leaves them so.
    QString staged;
    try {
        staged = stage(path);
    } catch (const ArchiveError& error) {
        // The lists go on showing the archive they showed, and "Aggiorna" reloads that one.
        values_.archivePath = shownPath_;
        refuse(error.message());
        return false;
    }
    QList<Connection*> onWorkingCopy;
    for (Connection* connection : {&songList_.data1(), &songList_.data2()}) {
        if (connection->database() == workingCopy_->path()) {
            onWorkingCopy << connection;
        }
    }
    try {
        workingCopy_->release(onWorkingCopy);
        workingCopy_->copyStaged(staged);
    } catch (const ArchiveError& error) {
        workingCopy_->discardStaged(staged);
        for (Connection* connection : std::as_const(onWorkingCopy)) {
            connection->setDatabase(workingCopy_->path());
        }
        songList_.aggiornaDBG();
        songList_.aggiornaDBG2();
        values_.archivePath = shownPath_;
        refuse(error.message());
        return false;
    }
    shownPath_ = path;
    songList_.data1().setDatabase(workingCopy_->path());
    songList_.data2().setDatabase(workingCopy_->path());
    songList_.aggiornaDBG();
    songList_.aggiornaDBG2();
    view_.setCaption(QStringLiteral("Sorvanta - ") + fileNamePart(path));
    return true;
}

void ArchiveOpening::apri() {
    if (busy_) {
        return;
    }
    const Busy busy(busy_);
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
    if (busy_) {
        return;
    }
    const Busy busy(busy_);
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
    if (busy_) {
        return;
    }
    const Busy busy(busy_);
    reopen();
}

}  // namespace vandrelo
