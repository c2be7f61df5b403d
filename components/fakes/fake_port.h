#pragma once

#include "components/fakes/call_log.h"
#include "components/parallel_port.h"

#include <QList>
#include <QStringList>

namespace vandrelo {

// A pedal interface for tests: the status byte is whatever the test sets, every byte written is
// kept, and only the listed ports exist.
class FakePort final : public ParallelPort {
public:
    explicit FakePort(CallLog* log = nullptr) : log_(log) {}

    // Ports that exist, by index ("LPT1:" is index 0); by default only the first.
    void setPorts(const QStringList& names) { names_ = names; }
    // Makes every open fail, as an interface that is not there.
    void setOpenable(bool openable) { openable_ = openable; }
    void setStatus(int status) { status_ = status; }

    bool isOpen() const { return open_; }
    QString openedName() const { return openedName_; }
    const QList<int>& writes() const { return writes_; }
    int lastWrite() const { return writes_.isEmpty() ? -1 : writes_.back(); }
    int settingA() const { return settingA_; }
    int settingB() const { return settingB_; }
    int statusReads() const { return statusReads_; }

    void setSettingA(int value) override;
    void setSettingB(int value) override;
    int open(const QString& name, const QString& extra) override;
    int readStatus() override;
    int writeData(int value) override;
    void close() override;
    QString portName(int kind, int index) override;

private:
    void record(const QString& entry) {
        if (log_ != nullptr) {
            log_->add(entry);
        }
    }

    CallLog* log_;
    QStringList names_{QStringLiteral("LPT1:")};
    bool openable_ = true;
    bool open_ = false;
    QString openedName_;
    int status_ = 0;
    int settingA_ = -1;
    int settingB_ = -1;
    int statusReads_ = 0;
    QList<int> writes_;
};

}  // namespace vandrelo
