#pragma once

#include "components/fakes/call_log.h"
#include "components/fakes/fake_audio_output.h"
#include "components/fakes/fake_clock.h"
#include "components/fakes/fake_files.h"
#include "components/fakes/fake_launcher.h"
#include "components/fakes/fake_media_player.h"
#include "components/fakes/fake_port.h"
#include "components/fakes/fake_sound.h"
#include "components/fakes/fake_tag_reader.h"
#include "components/fakes/scripted_dialogs.h"
#include "components/fakes/virtual_clock.h"
#include "tests/support/qt_printers.h"

#include <gtest/gtest.h>

namespace vandrelo::testing {

// Everything a logic test needs from the outside world, all fake and all on one virtual clock.
// The calls of the media players, the port, the volume and the sounds go to one log, in order.
class LogicFixture : public ::testing::Test {
protected:
    CallLog log;
    VirtualClock time;
    FakeTimerFactory timers{time};
    FakeClock clock{time};
    FakeFiles files;
    ScriptedDialogs dialogs;
    FakeLauncher launcher;
    FakePort port{&log};
    FakeMediaPlayer mediaPlayer1{QStringLiteral("MediaPlayer1"), time, &log};
    FakeMediaPlayer mediaPlayer2{QStringLiteral("MediaPlayer2"), time, &log};
    FakeMasterVolume volume1{&log};
    FakeLoopSound loop{&log};
    FakeClickTone clickTone{&log};
    FakeAudioOutput audioOutput;
    FakeTagReader tags;
};

}  // namespace vandrelo::testing
