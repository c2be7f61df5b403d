/*
 * Emulates the pedal interface from key events: keyDown and keyUp, fed by the window, set each
 * pedal's held and unseen flags, and readStatus turns them into status bits and clears unseen. No
 * key is taken as a pedal until open succeeds, and close drops both pedals and the LED byte.
 */
#include "components/pedals/keyboard_pedal_port.h"

namespace vandrelo {

int KeyboardPedalPort::open(const QString& name, const QString& /*extra*/) {
    // Closing first means a reopen never keeps a pedal or a byte from before.
    close();
    if (name != KeyboardPedalPort::name()) {
        return 0;
    }
    open_ = true;
    return 1;
}

void KeyboardPedalPort::close() {
    open_ = false;
    data_ = 0;
    releaseKeys();
}

QString KeyboardPedalPort::portName(int /*kind*/, int index) {
    // Only index 0 names a port, whatever the kind.
    return index == 0 ? name() : QString();
}

int KeyboardPedalPort::readStatus() {
    if (!open_) {
        return 0;
    }
    int status = port_status::kPresent;
    // A tap between two readings still shows once: down and up before a read give 192, and the
    // next read 128.
    if (pedal1_.held || pedal1_.unseen) {
        status |= port_status::kPedal1;
    }
    if (pedal2_.held || pedal2_.unseen) {
        status |= port_status::kPedal2;
    }
    pedal1_.unseen = false;
    pedal2_.unseen = false;
    return status;
}

int KeyboardPedalPort::writeData(int value) {
    if (!open_) {
        return 0;
    }
    // Only the low byte is kept: 0x10F becomes 0x0F.
    data_ = value & 0xFF;
    return 1;
}

KeyboardPedalPort::Pedal* KeyboardPedalPort::pedalOf(int virtualKey) {
    // While closed no key is a pedal, so the window keeps Page Up and Page Down.
    if (!open_) {
        return nullptr;
    }
    switch (virtualKey) {
        case kPageDown:
            return &pedal1_;
        case kPageUp:
            return &pedal2_;
        default:
            return nullptr;
    }
}

bool KeyboardPedalPort::keyDown(int virtualKey, bool autoRepeat) {
    Pedal* pedal = pedalOf(virtualKey);
    if (pedal == nullptr) {
        return false;
    }
    // A repeat or a second down of a held key leaves unseen alone, so a held key is not a new
    // press.
    if (!autoRepeat && !pedal->held) {
        pedal->held = true;
        pedal->unseen = true;
    }
    return true;
}

bool KeyboardPedalPort::keyUp(int virtualKey, bool autoRepeat) {
    Pedal* pedal = pedalOf(virtualKey);
    if (pedal == nullptr) {
        return false;
    }
    if (!autoRepeat) {
        // Only held is cleared, so a press no reading has shown yet still shows once.
        pedal->held = false;
    }
    return true;
}

void KeyboardPedalPort::releaseKeys() {
    pedal1_ = {};
    pedal2_ = {};
}

}  // namespace vandrelo
