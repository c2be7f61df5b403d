/*
 * Turns Qt key events into virtual-key numbers and a Shift/Ctrl/Alt bit mask, so the key handler
 * can compare the codes listed in the header. Ranges map by offset from their first key, and the
 * keypad modifier tells keypad digits, + and − apart from those of the main block.
 */
#include "player/songlist/ui/key_codes.h"

#include <QKeyEvent>

namespace vandrelo {

int virtualKeyCode(const QKeyEvent& event) {
    const int key = event.key();
    const bool keypad = (event.modifiers() & Qt::KeypadModifier) != 0;
    if (key >= Qt::Key_F1 && key <= Qt::Key_F12) {
        // F5, for example, gives 112 + 4 = 116.
        return 112 + (key - Qt::Key_F1);
    }
    if (key >= Qt::Key_A && key <= Qt::Key_Z) {
        return 'A' + (key - Qt::Key_A);
    }
    if (key >= Qt::Key_0 && key <= Qt::Key_9) {
        // Keypad 7 gives 96 + 7 = 103; the main-block 7 gives '0' + 7 = 55.
        return keypad ? 96 + (key - Qt::Key_0) : '0' + (key - Qt::Key_0);
    }
    switch (key) {
        case Qt::Key_Plus:
            return keypad ? 107 : 187;
        case Qt::Key_Minus:
            return keypad ? 109 : 189;
        case Qt::Key_Backslash:
        case Qt::Key_Bar:  // the same key with Shift on an Italian keyboard
            return 220;
        case Qt::Key_Less:
        case Qt::Key_Greater:
            return 226;
        case Qt::Key_Space:
            return 32;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return 13;
        case Qt::Key_Escape:
            return 27;
        case Qt::Key_Insert:
            return 45;
        case Qt::Key_PageUp:
            return 33;
        case Qt::Key_PageDown:
            return 34;
        // Any key not listed, arrows included, gives 0.
        default:
            return 0;
    }
}

int modifierState(const QKeyEvent& event) {
    int state = 0;
    if (event.modifiers() & Qt::ShiftModifier) {
        state |= 1;
    }
    if (event.modifiers() & Qt::ControlModifier) {
        state |= 2;
    }
    if (event.modifiers() & Qt::AltModifier) {
        state |= 4;
    }
    // The bits add up: Ctrl+Shift gives 2 | 1 = 3.
    return state;
}

}  // namespace vandrelo
