#pragma once

#include "components/parallel_port.h"

namespace vandrelo {

// The pedal interface played on the computer's keyboard, for rehearsing without pedals: while
// it is open, Page Down held is pedal 1 and Page Up held is pedal 2. The window passes its key
// events in (virtual-key codes) and shows the LED byte, which has nowhere else to go.
class KeyboardPedalPort final : public ParallelPort {
public:
    static constexpr int kPageUp = 0x21;    // VK_PRIOR
    static constexpr int kPageDown = 0x22;  // VK_NEXT

    static QString name() { return QStringLiteral(u"Tastiera (Pag giù / Pag su)"); }

    void setSettingA(int value) override { settingA_ = value; }
    void setSettingB(int value) override { settingB_ = value; }
    int open(const QString& name, const QString& extra) override;
    int readStatus() override;
    int writeData(int value) override;
    void close() override;
    QString portName(int kind, int index) override;

    // True when the key was taken as a pedal, which happens only while the port is open; the
    // window then leaves the key alone. Repeats of a held key are taken but change nothing.
    bool keyDown(int virtualKey, bool autoRepeat);
    bool keyUp(int virtualKey, bool autoRepeat);
    // Lets go of both pedals, for when the window loses the keyboard with a key still down.
    void releaseKeys();

    // The last byte written while open, 0 when closed.
    int lastData() const { return data_; }

private:
    // A pedal that went down is seen by at least one readStatus, however short the key press.
    struct Pedal {
        bool held = false;
        bool unseen = false;
    };
    Pedal* pedalOf(int virtualKey);

    bool open_ = false;
    Pedal pedal1_;
    Pedal pedal2_;
    int data_ = 0;
    int settingA_ = 0;
    int settingB_ = 0;
};

}  // namespace vandrelo
