#pragma once

#include <QFile>
#include <QString>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace vandrelo::testing {

// A folder that takes no new files and lets none be renamed or removed. Its permissions do that,
// except for root, whom they do not stop: then the file system's immutable attribute does, which
// binds root too. locked() is false where neither works (a file system without the attribute).
class LockedFolder {
public:
    explicit LockedFolder(QString folder) : folder_(std::move(folder)) {
        QFile::setPermissions(folder_, QFile::ReadOwner | QFile::ExeOwner);
        if (!canCreateFileIn()) {
            locked_ = true;
            return;
        }
        immutable_ = setImmutable(true);
        locked_ = !canCreateFileIn();
    }
    ~LockedFolder() {
        if (immutable_) {
            setImmutable(false);
        }
        QFile::setPermissions(folder_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    LockedFolder(const LockedFolder&) = delete;
    LockedFolder& operator=(const LockedFolder&) = delete;

    bool locked() const { return locked_; }

private:
    bool canCreateFileIn() const {
        QFile probe(folder_ + QStringLiteral("/.prova"));
        if (!probe.open(QIODevice::WriteOnly)) {
            return false;
        }
        probe.close();
        probe.remove();
        return true;
    }
    bool setImmutable(bool on) {
        const int fd = ::open(QFile::encodeName(folder_).constData(), O_RDONLY | O_DIRECTORY);
        if (fd < 0) {
            return false;
        }
        int flags = 0;
        bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        if (done) {
            flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
            done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        ::close(fd);
        return done;
    }

    QString folder_;
    bool locked_ = false;
    bool immutable_ = false;
};

}  // namespace vandrelo::testing
