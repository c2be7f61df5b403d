/*
 * Drives a parallel port through Linux ppdev. A name like LPT2: maps to parport1 in the device
 * folder. Opening claims the port, reads and writes are ioctls on the held descriptor, and close
 * releases it. open and writeData answer 1 or 0, and every call on a port that is not open answers
 * 0.
 */
#include "components/real/ppdev_port.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <fcntl.h>
#include <linux/parport.h>
#include <linux/ppdev.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>

namespace vandrelo {

namespace {

// Repeats a call interrupted by a signal, so the signal is not taken for a port failure.
int ioctlRetrying(int fd, unsigned long request, void* argument) {
    int result = 0;
    do {
        result = ::ioctl(fd, request, argument);
    } while (result < 0 && errno == EINTR);
    return result;
}

}  // namespace

PpdevPort::PpdevPort(QString deviceFolder) : deviceFolder_(std::move(deviceFolder)) {}

PpdevPort::~PpdevPort() {
    close();
}

QString PpdevPort::devicePath(const QString& name) const {
    static const QRegularExpression pattern(QStringLiteral("^LPT([1-9][0-9]*):?$"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = pattern.match(name.trimmed());
    if (!match.hasMatch()) {
        return {};
    }
    // "lpt2:" gives index 1 and so folder/parport1. The number must begin with a digit from 1 to
    // 9.
    const int index = match.captured(1).toInt() - 1;
    return deviceFolder_ + QStringLiteral("/parport") + QString::number(index);
}

int PpdevPort::open(const QString& name, const QString& /*extra*/) {
    close();
    const QString device = devicePath(name);
    if (device.isEmpty()) {
        return 0;
    }
    const QByteArray encoded = QFile::encodeName(device);
    const int fd = ::open(encoded.constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0) {
        return 0;
    }
    // PPCLAIM takes the port for this descriptor. When it is refused, the descriptor is closed and
    // nothing stays open.
    if (ioctlRetrying(fd, PPCLAIM, nullptr) < 0) {
        ::close(fd);
        return 0;
    }
    fd_ = fd;
    return 1;
}

int PpdevPort::readStatus() {
    if (fd_ < 0) {
        return 0;
    }
    unsigned char status = 0;
    if (ioctlRetrying(fd_, PPRSTATUS, &status) < 0) {
        // A port that stops answering reads as "off line", which the polling treats as an
        // interface that went away.
        return port_status::kInterfaceLost;
    }
    return status;
}

int PpdevPort::writeData(int value) {
    if (fd_ < 0) {
        return 0;
    }
    // Only the low 8 bits are written: 0x1FF writes 0xFF.
    unsigned char data = static_cast<unsigned char>(value & 0xFF);
    return ioctlRetrying(fd_, PPWDATA, &data) < 0 ? 0 : 1;
}

void PpdevPort::close() {
    if (fd_ < 0) {
        return;
    }
    ioctlRetrying(fd_, PPRELEASE, nullptr);
    ::close(fd_);
    fd_ = -1;
}

QString PpdevPort::portName(int /*kind*/, int index) {
    // Indexes 0 to 9 give LPT1: to LPT10:, each listed only when its parport device file exists;
    // kind is not used.
    if (index < 0 || index > 9) {
        return {};
    }
    const QString device = deviceFolder_ + QStringLiteral("/parport") + QString::number(index);
    if (!QFileInfo::exists(device)) {
        return {};
    }
    return QStringLiteral("LPT%1:").arg(index + 1);
}

}  // namespace vandrelo
