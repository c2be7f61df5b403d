/*
 * Simulates the pedal port. open succeeds only for a listed name while the port is openable.
 * Status reads return the set status only while open. Writes are kept even while closed, but then
 * report failure.
 */
#include "components/fakes/fake_port.h"

namespace vandrelo {

void FakePort::setSettingA(int value) {
    settingA_ = value;
    record(QStringLiteral("IO1.SettingA=%1").arg(value));
}

void FakePort::setSettingB(int value) {
    settingB_ = value;
    record(QStringLiteral("IO1.SettingB=%1").arg(value));
}

int FakePort::open(const QString& name, const QString& /*extra*/) {
    record(QStringLiteral("IO1.Open %1").arg(name));
    // Returns 0 for failure and 1 for success, the same codes that writeData uses.
    if (!openable_ || !names_.contains(name)) {
        return 0;
    }
    open_ = true;
    openedName_ = name;
    return 1;
}

int FakePort::readStatus() {
    ++statusReads_;
    return open_ ? status_ : 0;
}

int FakePort::writeData(int value) {
    record(QStringLiteral("IO1.Write %1").arg(value));
    writes_ << value;
    return open_ ? 1 : 0;
}

void FakePort::close() {
    record(QStringLiteral("IO1.Close"));
    open_ = false;
}

QString FakePort::portName(int /*kind*/, int index) {
    return index >= 0 && index < names_.size() ? names_.at(index) : QString();
}

}  // namespace vandrelo
