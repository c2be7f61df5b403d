#include "archive/working_copy.h"

#include "archive/archive_error.h"
#include "archive/archive_files.h"
#include "archive/archive_format.h"
#include "archive/sqlite_db.h"
#include "common/paths.h"
#include "components/files.h"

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

void WorkingCopy::copy(const QString& from, const QString& to) {
    if (!files_.copyOver(from, to)) {
        throw ArchiveError(QStringLiteral("Impossibile copiare %1 su %2.").arg(from, to));
    }
}

void WorkingCopy::ensureScratch() {
    if (!files_.exists(scratchPath())) {
        copy(templatePath_, scratchPath());
    }
}

void WorkingCopy::resetScratch() {
    copy(templatePath_, scratchPath());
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
    copy(templatePath_, path());
}

void WorkingCopy::copyFrom(const QString& archive) {
    copyStaged(stage(archive));
}

bool WorkingCopy::needsConversion(const QString& archive) {
    return detectArchiveFormat(archive) == ArchiveFormat::Jet;
}

QString WorkingCopy::convertedPath() const {
    return filePath(QStringLiteral("convertito.vdr"));
}

QString WorkingCopy::stage(const QString& archive) {
    switch (detectArchiveFormat(archive)) {
        case ArchiveFormat::Missing:
            throw ArchiveError(QStringLiteral("Il file %1 non esiste.").arg(archive));
        case ArchiveFormat::Other:
            throw ArchiveError(
                QStringLiteral("Il file %1 non è un archivio di canzoni.").arg(archive));
        case ArchiveFormat::Sqlite:
            requireSqliteArchive(archive);
            return archive;
        case ArchiveFormat::Jet:
            break;
    }
    if (!converter_) {
        throw ArchiveError(
            QStringLiteral("Il file %1 è un archivio di formato precedente che non si può leggere.")
                .arg(archive));
    }
    // Converted beside the working copy first, so that a failure leaves the working copy whole.
    const QString converted = convertedPath();
    files_.remove(converted);
    try {
        converter_(archive, converted);
    } catch (...) {
        files_.remove(converted);
        throw;
    }
    return converted;
}

void WorkingCopy::copyStaged(const QString& staged) {
    try {
        copy(staged, path());
    } catch (...) {
        discardStaged(staged);
        throw;
    }
    discardStaged(staged);
    addListIndexes();
}

void WorkingCopy::discardStaged(const QString& staged) {
    if (staged == convertedPath()) {
        files_.remove(staged);
    }
}

void WorkingCopy::addListIndexes() {
    // Archives made before the author list had an index of its own sort it row by row.
    if (!QFileInfo::exists(path())) {
        return;  // a working copy the tests keep in memory
    }
    try {
        SqliteDb db(path());
        db.exec(QStringLiteral(
            "CREATE INDEX IF NOT EXISTS SongsByAuthorTitle ON Songs (AutoreKey, Autore, "
            "TitoliKey)"));
    } catch (const ArchiveError&) {
        // Only slower without it.
    }
}

void WorkingCopy::copyTo(const QString& target) {
    if (QFileInfo(target).isDir()) {
        throw ArchiveError(
            QStringLiteral("Impossibile salvare su %1: è una cartella.").arg(target));
    }
    if (!files_.copyOver(path(), target)) {
        throw ArchiveError(
            QStringLiteral("Impossibile salvare l'archivio %1. Il file non è stato modificato.")
                .arg(target));
    }
}

void WorkingCopy::compactTo(const QString& target) {
    const QString compacted = filePath(archive_file::kCompacted);
    if (!files_.remove(compacted)) {
        throw ArchiveError(QStringLiteral("Impossibile eliminare %1.").arg(compacted));
    }
    compactArchive(path(), compacted);
    copy(compacted, path());
    copyTo(target);
}

}  // namespace vandrelo
