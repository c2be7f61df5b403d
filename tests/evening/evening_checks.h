#pragma once

#include "tests/evening/evening_fixture.h"

#include <QStringList>

namespace vandrelo::testing {

// What the performer's own hands and feet did, which the rules below take into account.
struct StageHistory {
    bool twoPlayersSinceSpace = false;  // MediaPlayer2 may play on until the next Space
    bool everConnected = false;
};

// The rules that hold whenever the stage is quiet (no key or pedal down, and long enough since
// the last action for every pause, fade and preload chain to have run out): no timer left
// running that the state does not need, no indicator stuck, the players as the state says, the
// lists' cursors on a row, and only the messages a performer can cause. Returns what is broken,
// empty when everything holds.
QStringList quietStageFaults(Player& player, const EveningView& view, const EveningPort& port,
                             const FakeMediaPlayer& mediaPlayer1,
                             const FakeMediaPlayer& mediaPlayer2, const FakeLoopSound& loop,
                             const FakeMasterVolume& volume1, const ScriptedDialogs& dialogs,
                             const StageHistory& history);

}  // namespace vandrelo::testing
