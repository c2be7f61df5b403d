/*
 * Keeps an in-memory file tree for tests: files are a map from path to content, and folders are a
 * set of known paths. Adding a file registers its folder and every ancestor up to the root.
 * Lookups first try an exact match; in case-insensitive mode they then try a match that ignores
 * letter case and return the stored spelling. Copy and delete log their call before any check, so
 * failed attempts still appear in the log.
 */
#include "components/fakes/fake_files.h"

#include "common/paths.h"

namespace vandrelo {

namespace {

QString folderOf(const QString& path) {
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    // A slash at index 0, or no slash at all, gives the root: "/a" and "a" both map to "/".
    return slash <= 0 ? QStringLiteral("/") : path.left(slash);
}

}  // namespace

void FakeFiles::addFile(const QString& path, const QByteArray& content) {
    files_.insert(path, content);
    addFolder(folderOf(path));
}

void FakeFiles::addFolder(const QString& path) {
    QString folder = path;
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/'))) {
        folder.chop(1);
    }
    // Stops at the first folder already known, because its ancestors were added with it; "/a/b"
    // adds "/a/b", then "/a", then "/".
    while (!folder.isEmpty() && !folders_.contains(folder)) {
        folders_.insert(folder);
        if (folder == QStringLiteral("/")) {
            break;
        }
        folder = folderOf(folder);
    }
}

QString FakeFiles::stored(const QString& path, const QSet<QString>& names) const {
    if (names.contains(path)) {
        return path;
    }
    if (caseInsensitive_) {
        for (const QString& name : names) {
            if (name.compare(path, Qt::CaseInsensitive) == 0) {
                return name;
            }
        }
    }
    return {};
}

QString FakeFiles::lookup(const QString& path, bool includeFolders) const {
    const QSet<QString> fileNames(files_.keyBegin(), files_.keyEnd());
    QString found = stored(path, fileNames);
    if (found.isEmpty() && includeFolders) {
        QString folder = path;
        while (folder.size() > 1 && folder.endsWith(QLatin1Char('/'))) {
            folder.chop(1);
        }
        found = stored(folder, folders_);
    }
    if (found.isEmpty()) {
        return {};
    }
    const QString name = fileNamePart(found);
    // Returns only the stored name part, or the whole stored path when that part is empty.
    return name.isEmpty() ? found : name;
}

bool FakeFiles::copyOver(const QString& from, const QString& to) {
    if (log_ != nullptr) {
        log_->add(QStringLiteral("Files.Copy %1 -> %2").arg(from, to));
    }
    if (!files_.contains(from) || failingTargets_.contains(to) ||
        !folders_.contains(folderOf(to)) || readOnly_.contains(folderOf(to))) {
        return false;
    }
    files_.insert(to, files_.value(from));
    return true;
}

bool FakeFiles::remove(const QString& path) {
    if (log_ != nullptr) {
        log_->add(QStringLiteral("Files.Delete %1").arg(path));
    }
    // A read-only folder blocks deletion only of a file that exists there; removing an absent path
    // still reports success.
    if (readOnly_.contains(folderOf(path)) && files_.contains(path)) {
        return false;
    }
    files_.remove(path);
    return true;
}

bool FakeFiles::isWritableFolder(const QString& folder) const {
    return folders_.contains(folder) && !readOnly_.contains(folder);
}

}  // namespace vandrelo
