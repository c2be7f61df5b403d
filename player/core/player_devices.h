#pragma once

#include "components/audio_output.h"
#include "components/click_tone.h"
#include "components/clock.h"
#include "components/files.h"
#include "components/hires_timer.h"
#include "components/loop_sound.h"
#include "components/media_player.h"
#include "components/parallel_port.h"
#include "components/program_launcher.h"
#include "components/user_dialogs.h"

namespace vandrelo {

// Everything outside the player that its logic reaches, real in the program and fake in tests.
struct PlayerDevices {
    TimerFactory& timers;
    Clock& clock;
    FileSystem& files;
    UserDialogs& dialogs;
    ProgramLauncher& launcher;
    ParallelPort& io1;
    MediaPlayer& mediaPlayer1;
    MediaPlayer& mediaPlayer2;
    MasterVolume& volume1;
    LoopSound& loop;
    ClickTone& click;
    AudioOutput& audioOutput;
};

}  // namespace vandrelo
