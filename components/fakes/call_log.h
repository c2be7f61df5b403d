#pragma once

#include <QString>
#include <QStringList>

namespace vandrelo {

// The calls several fakes made, in the order they were made, so that a test can check how calls
// to different components interleave ("MediaPlayer1.Stop", "Volume1.Level=0", …).
class CallLog {
public:
    void add(const QString& entry) { entries_ << entry; }
    const QStringList& entries() const { return entries_; }
    // The entries that start with a prefix, such as "MediaPlayer1.".
    QStringList withPrefix(const QString& prefix) const {
        QStringList found;
        for (const QString& entry : entries_) {
            if (entry.startsWith(prefix)) {
                found << entry;
            }
        }
        return found;
    }
    void clear() { entries_.clear(); }

private:
    QStringList entries_;
};

}  // namespace vandrelo
