#include "archive/working_copy.h"

#include "archive/archive_error.h"
#include "archive/archive_files.h"
#include "archive/archive_format.h"
#include "archive/program_schema.h"
#include "archive/reading_copy.h"
#include "archive/side_files.h"
#include "archive/store_messages.h"
#include "common/paths.h"
#include "components/files.h"

#include <QFile>
#include <QFileInfo>

namespace vandrelo {

WorkingCopy::WorkingCopy(FileSystem& files, QString templatePath, QString workFolder,
                         QString workingName)
    : files_(files),
      templatePath_(std::move(templatePath)),
      folder_(std::move(workFolder)),
      workingName_(std::move(workingName)) {}

QString WorkingCopy::path() const {
    return joinPath(folder_, workingName_);
}
QString WorkingCopy::scratchPath() const {
    return joinPath(folder_, archive_file::kScratch);
}
QString WorkingCopy::filePath(const QString& name) const {
    return joinPath(folder_, name);
}

void WorkingCopy::replace(const QString& from, const QString& to) {
    if (!side_files::replace(files_, from, to)) {
        throw ArchiveError(QStringLiteral("Impossibile copiare %1 su %2.").arg(from, to));
    }
}

void WorkingCopy::replaceFromTemplate(const QString& target) {
    replace(templatePath_, target);
    if (QFileInfo::exists(target)) {  // not so for a working copy the tests keep in memory
        checkArchiveCopy(target, target);
    }
}

void WorkingCopy::ensureScratch() {
    // Files beside the scratch archive were left by a program that ended while it was parked
    // there: the engine would apply them to it. It is made again instead.
    if (!files_.exists(scratchPath()) || side_files::present(scratchPath())) {
        resetScratch();
    }
}

void WorkingCopy::resetScratch() {
    replaceFromTemplate(scratchPath());
}

QList<Connection*> WorkingCopy::release(const QList<Connection*>& connections) {
    QList<Connection*> released;
    for (Connection* connection : connections) {
        if (connection->database() == path()) {
            released << connection;
        }
    }
    if (released.isEmpty()) {
        return released;
    }
    ensureScratch();
    for (Connection* connection : released) {
        connection->setDatabase(scratchPath());
        connection->refresh();
    }
    return released;
}

void WorkingCopy::reopen(const QList<Connection*>& connections) {
    for (Connection* connection : connections) {
        connection->setDatabase(path());
        connection->refresh();
    }
}

void WorkingCopy::copyTemplate() {
    replaceFromTemplate(path());
}

void WorkingCopy::copyFrom(const QString& archive) {
    copyStaged(stage(archive));
}

bool WorkingCopy::needsConversion(const QString& archive) {
    return detectArchiveFormat(archive) == ArchiveFormat::Jet;
}

QString WorkingCopy::stagedPath() const {
    return filePath(QStringLiteral("convertito.vdr"));
}

QString WorkingCopy::stage(const QString& archive) {
    const ArchiveFormat format = detectArchiveFormat(archive);
    switch (format) {
        case ArchiveFormat::Missing:
            throw ArchiveError(QStringLiteral("Il file %1 non esiste.").arg(archive));
        case ArchiveFormat::Unreadable:
            throw ArchiveError(store_message::unreadable(archive));
        case ArchiveFormat::Other:
            throw ArchiveError(
                QStringLiteral("Il file %1 non è un archivio di canzoni.").arg(archive));
        case ArchiveFormat::Sqlite:
            break;
        case ArchiveFormat::Jet:
            if (!converter_) {
                throw ArchiveError(QStringLiteral("Il file %1 è un archivio di formato precedente "
                                                  "che non si può leggere.")
                                       .arg(archive));
            }
            break;
    }
    // Made beside the working copy first, so that a failure leaves the working copy whole, and
    // the user's file is only ever read.
    const QString staged = stagedPath();
    discardStaged(staged);
    try {
        if (format == ArchiveFormat::Jet) {
            converter_(archive, staged);
        } else {
            makeReadingCopy(archive, staged);
        }
        prepareArchiveCopy(staged, templatePath_, archive);
    } catch (...) {
        discardStaged(staged);
        throw;
    }
    return staged;
}

void WorkingCopy::copyStaged(const QString& staged) {
    // The staged file passed its check a moment ago and is copied as it is, with nothing left
    // beside the working copy that the engine could apply to it: the copy is checked already.
    try {
        replace(staged, path());
    } catch (...) {
        discardStaged(staged);
        throw;
    }
    discardStaged(staged);
}

void WorkingCopy::discardStaged(const QString& staged) {
    if (staged == stagedPath()) {
        side_files::remove(files_, staged);
    }
}

void WorkingCopy::copyTo(const QString& target) {
    if (QFileInfo(target).isDir()) {
        throw ArchiveError(
            QStringLiteral("Impossibile salvare su %1: è una cartella.").arg(target));
    }
    if (!side_files::replace(files_, path(), target)) {
        throw ArchiveError(
            QStringLiteral("Impossibile salvare l'archivio %1. Il file non è stato modificato.")
                .arg(target));
    }
}

void WorkingCopy::compactTo(const QString& target) {
    const QString compacted = filePath(archive_file::kCompacted);
    if (!side_files::remove(files_, compacted)) {
        throw ArchiveError(QStringLiteral("Impossibile eliminare %1.").arg(compacted));
    }
    compactArchive(path(), compacted);
    // Checked before it goes over the working copy and the user's file.
    checkArchiveCopy(compacted, compacted);
    replace(compacted, path());
    copyTo(target);
}

}  // namespace vandrelo
