/*
 * Turns main-window key codes into song-list commands and into the player actions held in
 * KeyActions. The branches are tested in a fixed order and the first match wins. Every key,
 * handled or not, ends with focus returned to the list, and only Enter is reported as consumed.
 */
#include "player/songlist/key_commands.h"

#include "components/clock.h"
#include "player/songlist/song_list.h"

namespace vandrelo {

KeyCommands::KeyCommands(SongList& songList, const Clock& clock, KeyActions actions)
    : songList_(songList), clock_(clock), actions_(std::move(actions)) {}

bool KeyCommands::keyDown(int code, int modifiers) {
    bool consumed = false;
    if (code >= key_code::kF1 && code <= key_code::kF1 + 4) {
        // F1 to F1+4 give view indexes 2 to 6; for example, F1+2 gives viewKey(4).
        songList_.viewKey(2 + code - key_code::kF1);  // the setlist entries follow the two views
    } else if (code == 118) {
        songList_.viewKey(1);
    } else if (code == 119) {
        songList_.viewKey(0);
    } else if (code == 120) {
        songList_.clickFilter(FilterButton::VisTutto);
    } else if (code == 121) {
        run(actions_.disattiva);
    } else if (code == 122) {
        songList_.clickFilter(FilterButton::VisLoop);
    } else if (code == key_code::kF12) {
        songList_.clickFilter(FilterButton::VisMp3);
    } else if (code == key_code::kSpace) {
        run(actions_.stopEverything);
    } else if (code >= 'A' && code <= 'Z') {
        songList_.typeAhead(QChar(code), clock_.secondsSinceMidnight());
    } else if (code >= '0' && code <= '9') {
        songList_.clickFilter(genreFilter(code - '0'));
    } else if (code >= 96 && code <= 105) {
        // Codes 96 to 105 reach the same ten genre filters as the digits: 96 gives 0, 105 gives 9.
        songList_.clickFilter(genreFilter(code - 96));
    } else if (code == 107 || code == 187 || code == 109 || code == 189) {
        // An unset volume step is skipped here, just as run skips the other unset actions.
        if (actions_.volumeStep) {
            // 107 and 187 step up, 109 and 189 step down. Any of the Shift, Ctrl or Alt bits sets
            // the modifier flag.
            actions_.volumeStep(code == 107 || code == 187, (modifiers & 7) != 0);
        }
    } else if (code == key_code::kCountIn1 || code == key_code::kCountIn2) {
        run(actions_.countIn);
    } else if (code == key_code::kEnter) {
        consumed = true;
        run(actions_.enter);
    } else if (code == key_code::kEscape) {
        run(actions_.prepara);
    } else if (code == key_code::kInsert) {
        run(actions_.showAbout);
    }
    // Runs for every key, so a click-away focus is undone even by keys with no command.
    songList_.focusList();
    return consumed;
}

}  // namespace vandrelo
