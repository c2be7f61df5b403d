#pragma once

// The real disk behind the player, keeping the time its lookups and copies take, so that an
// operation's time can be split into file work and the rest, and writing down its copies and
// removals when the SQLite calls are written down (sqlite_calls.h).

#include "bench/sqlite_calls.h"
#include "components/files.h"
#include "components/real/disk_files.h"

#include <QElapsedTimer>

namespace bench {

class TimedFiles final : public vandrelo::FileSystem {
public:
    struct Totals {
        long long lookups = 0;
        long long lookupNs = 0;
        long long copies = 0;
        long long copyNs = 0;
    };

    const Totals& totals() const { return totals_; }

    QString lookup(const QString& path, bool includeFolders = false) const override {
        QElapsedTimer timer;
        timer.start();
        QString found = disk_.lookup(path, includeFolders);
        totals_.lookupNs += timer.nsecsElapsed();
        ++totals_.lookups;
        return found;
    }
    bool copyOver(const QString& from, const QString& to) override {
        QElapsedTimer timer;
        timer.start();
        noteFileEvent({FileEvent::Kind::Copy, from, to, {}});
        const bool copied = disk_.copyOver(from, to);
        totals_.copyNs += timer.nsecsElapsed();
        ++totals_.copies;
        return copied;
    }
    bool remove(const QString& path) override {
        noteFileEvent({FileEvent::Kind::Remove, path, {}, {}});
        return disk_.remove(path);
    }
    bool isWritableFolder(const QString& folder) const override {
        return disk_.isWritableFolder(folder);
    }

private:
    vandrelo::DiskFiles disk_;
    mutable Totals totals_;
};

}  // namespace bench
