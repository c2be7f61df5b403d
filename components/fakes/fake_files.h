#pragma once

#include "components/fakes/call_log.h"
#include "components/files.h"

#include <QByteArray>
#include <QMap>
#include <QSet>

namespace vandrelo {

// An in-memory file system. Files are paths with contents; folders are known paths. It can act
// as a case-insensitive volume (lookups then return the name as stored, in its own letter case)
// and can be told to fail copies or deletions, to test how callers handle it.
class FakeFiles final : public FileSystem {
public:
    void addFile(const QString& path, const QByteArray& content = {});
    void addFolder(const QString& path);
    QByteArray content(const QString& path) const { return files_.value(path); }
    bool hasFile(const QString& path) const { return files_.contains(path); }

    void setCaseInsensitive(bool on) { caseInsensitive_ = on; }
    void setReadOnlyFolder(const QString& folder) { readOnly_.insert(folder); }
    void failCopiesTo(const QString& path) { failingTargets_.insert(path); }
    void setLog(CallLog* log) { log_ = log; }

    QString lookup(const QString& path, bool includeFolders = false) const override;
    bool copyOver(const QString& from, const QString& to) override;
    bool remove(const QString& path) override;
    bool isWritableFolder(const QString& folder) const override;

private:
    QString stored(const QString& path, const QSet<QString>& names) const;

    QMap<QString, QByteArray> files_;
    QSet<QString> folders_;
    QSet<QString> readOnly_;
    QSet<QString> failingTargets_;
    bool caseInsensitive_ = false;
    CallLog* log_ = nullptr;
};

}  // namespace vandrelo
