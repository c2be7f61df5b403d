/*
 * Chooses the data folder beside the programs when it exists as a directory, and otherwise the
 * fixed build-time folder.
 */
#include "common/installed_data.h"

#include <QDir>
#include <QFileInfo>

namespace vandrelo {

QString installedDataFolder(const QString& fixedFolder, const QString& programFolder,
                            const QString& relativeFromPrograms) {
    // With either part empty there is no relative place to test.
    if (!programFolder.isEmpty() && !relativeFromPrograms.isEmpty()) {
        const QString beside = QDir::cleanPath(QDir(programFolder).filePath(relativeFromPrograms));
        if (QFileInfo(beside).isDir()) {
            return beside;
        }
    }
    return fixedFolder;
}

}  // namespace vandrelo
