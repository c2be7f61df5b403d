#pragma once

#include "components/parallel_port.h"

namespace vandrelo {

// The pedal interface on a Linux parallel port through ppdev: "LPT1:" is /dev/parport0,
// "LPT2:" /dev/parport1 and so on. The port is claimed while open and released at close.
class PpdevPort final : public ParallelPort {
public:
    // `deviceFolder` is where the parport device nodes live; tests give a folder of their own.
    explicit PpdevPort(QString deviceFolder = QStringLiteral("/dev"));
    ~PpdevPort() override;

    PpdevPort(const PpdevPort&) = delete;
    PpdevPort& operator=(const PpdevPort&) = delete;

    void setSettingA(int value) override { settingA_ = value; }
    void setSettingB(int value) override { settingB_ = value; }
    int open(const QString& name, const QString& extra) override;
    int readStatus() override;
    int writeData(int value) override;
    void close() override;
    QString portName(int kind, int index) override;

    // The device node of a port name, or the empty text when the name is not "LPTn:".
    QString devicePath(const QString& name) const;

private:
    QString deviceFolder_;
    int fd_ = -1;
    int settingA_ = 0;
    int settingB_ = 0;
};

}  // namespace vandrelo
