#include "components/real/disk_files.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>

namespace vandrelo {

QString DiskFiles::lookup(const QString& path, bool includeFolders) const {
    if (path.isEmpty()) {
        return {};
    }
    const QFileInfo info(path);
    if (!info.exists() || (info.isDir() && !includeFolders)) {
        return {};
    }
    const QString wanted = info.fileName();
    if (wanted.isEmpty()) {
        return path;  // the root folder, or a folder path given with a closing separator
    }
    // On a case-insensitive volume the stat above also succeeds for another spelling, so the
    // name is read back from the folder itself, as stored. Most folders are case-sensitive: when
    // the same name in the other letter case is not there, the name asked for is the stored one,
    // and the folder need not be read.
    QString swapped = wanted;
    // Only ASCII letters are swapped: every case-insensitive volume folds at least those.
    for (QChar& c : swapped) {
        const char16_t u = c.unicode();
        if (u >= 'a' && u <= 'z') {
            c = QChar(u - ('a' - 'A'));
        } else if (u >= 'A' && u <= 'Z') {
            c = QChar(u + ('a' - 'A'));
        }
    }
    if (swapped == wanted || !QFileInfo::exists(info.absolutePath() + QLatin1Char('/') + swapped)) {
        return wanted;
    }
    QString sameButCase;
    QDirIterator entries(info.absolutePath(),
                         QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (entries.hasNext()) {
        entries.next();
        const QString name = entries.fileName();
        if (name == wanted) {
            return name;
        }
        if (sameButCase.isEmpty() && name.compare(wanted, Qt::CaseInsensitive) == 0) {
            sameButCase = name;
        }
    }
    return sameButCase;
}

bool DiskFiles::copyOver(const QString& from, const QString& to) {
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly)) {
        return false;
    }
    QSaveFile target(to);
    if (!target.open(QIODevice::WriteOnly)) {
        return false;
    }
    char buffer[64 * 1024];
    for (;;) {
        const qint64 got = source.read(buffer, sizeof buffer);
        if (got < 0) {
            target.cancelWriting();
            return false;
        }
        if (got == 0) {
            break;
        }
        if (target.write(buffer, got) != got) {
            target.cancelWriting();
            return false;
        }
    }
    // The last piece may wait in QSaveFile's buffer, and commit() does not notice that writing it
    // out failed (a full disk): it would put a truncated copy in place. Written out first.
    if (!target.flush()) {
        target.cancelWriting();
        return false;
    }
    return target.commit();
}

bool DiskFiles::remove(const QString& path) {
    QFile file(path);
    if (!file.exists()) {
        return true;
    }
    return file.remove();
}

bool DiskFiles::isWritableFolder(const QString& folder) const {
    if (!QFileInfo(folder).isDir()) {
        return false;
    }
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".vandrelo-probe-XXXXXX")));
    return probe.open();
}

}  // namespace vandrelo
