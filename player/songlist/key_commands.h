#pragma once

#include <functional>

namespace vandrelo {

class Clock;
class SongList;

// The procedures of other parts of the player that keys call.
struct KeyActions {
    std::function<void()> prepara;         // Esc
    std::function<void()> enter;           // Enter: start or stop the prepared song
    std::function<void()> disattiva;       // F10
    std::function<void()> stopEverything;  // Space
    std::function<void()> countIn;         // the two count-in keys
    std::function<void()> showAbout;       // Insert
    // + and −: `plus`, and whether Shift, Ctrl or Alt is held.
    std::function<void(bool plus, bool modifier)> volumeStep;
};

// Virtual-key codes of the keys the main window handles.
namespace key_code {
inline constexpr int kEnter = 13;
inline constexpr int kEscape = 27;
inline constexpr int kSpace = 32;
inline constexpr int kInsert = 45;
inline constexpr int kF1 = 112;
inline constexpr int kF12 = 123;
inline constexpr int kCountIn1 = 220;
inline constexpr int kCountIn2 = 226;
}  // namespace key_code

// The key-down handler of the main window, which sees every key before the focused control.
class KeyCommands {
public:
    KeyCommands(SongList& songList, const Clock& clock, KeyActions actions);

    // Runs the command of a key. Modifiers: bit 1 Shift, bit 2 Ctrl, bit 4 Alt. Returns true when
    // the key is consumed (Enter), so that the focused control never sees it.
    bool keyDown(int code, int modifiers);
    void setActions(KeyActions actions) { actions_ = std::move(actions); }
    const KeyActions& actions() const { return actions_; }

private:
    static void run(const std::function<void()>& action) {
        if (action) {
            action();
        }
    }

    SongList& songList_;
    const Clock& clock_;
    KeyActions actions_;
};

}  // namespace vandrelo
