#pragma once

#include <QString>

namespace vandrelo {

// The program-wide playback values: the state of the two players and the pedals, the LED byte,
// and the song the last preparation got ready.
struct PlaybackState {
    bool hwConnected = false;
    bool play1On = false;
    bool pedal1Held = false;
    bool play2On = false;
    bool pedal2Held = false;
    int activePlayer = 1;
    int portOutByte = 0;
    float lastEventTime = 0.0f;     // seconds since midnight
    int lastPortStatus = 0;         // the status byte of the last pedal change the polling took
    double lastPlayPosition = 0.0;  // MediaPlayer1's position at the previous polling tick

    QString groove1File;
    QString groove2File;
    bool songIsLoop = false;
    double songBpm = 0.0;
    QString groove1Path;
    int metroCountdown = 0;
};

}  // namespace vandrelo
