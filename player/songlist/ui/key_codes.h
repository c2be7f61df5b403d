#pragma once

class QKeyEvent;

namespace vandrelo {

// The virtual-key code of a key event (F1 = 112 … F12 = 123, letters 65–90, digits 48–57, keypad
// digits 96–105, keypad + 107 and − 109, main-block + 187 and − 189, 220 the key left of 1 and 226
// the angle-bracket key), or 0 for a key the handler has no use for.
int virtualKeyCode(const QKeyEvent& event);

// Bit 1 Shift, bit 2 Ctrl, bit 4 Alt.
int modifierState(const QKeyEvent& event);

}  // namespace vandrelo
