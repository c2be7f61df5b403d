#pragma once

// The player on fake devices but for the disk, which it reaches through the bench's timed files, in
// its real main window (not shown), started as the program starts it.

#include "bench/sqlite_tool.h"
#include "bench/timed_files.h"
#include "components/fakes/fake_audio_output.h"
#include "components/fakes/fake_clock.h"
#include "components/fakes/fake_launcher.h"
#include "components/fakes/fake_media_player.h"
#include "components/fakes/fake_port.h"
#include "components/fakes/fake_sound.h"
#include "components/fakes/scripted_dialogs.h"
#include "components/fakes/virtual_clock.h"
#include "player/shell/audio_window.h"
#include "player/shell/player.h"
#include "settings/settings_file.h"

#include <QObject>

namespace bench {

struct OffscreenPlayer {
    OffscreenPlayer(const QString& programFolder, vandrelo::SettingsFile& settingsFile)
        : player(devices, vandrelo::PlayerFolders{programFolder, {}, {}, {}}, settingsFile,
                 window) {
        window.attach(player);
        if (player.load() != vandrelo::Player::Start::Ready) {
            die(QStringLiteral("the player did not start"));
        }
    }

    vandrelo::VirtualClock time;
    vandrelo::FakeTimerFactory timers{time};
    vandrelo::FakeClock clock{time};
    TimedFiles files;
    vandrelo::ScriptedDialogs dialogs;
    vandrelo::FakeLauncher launcher;
    vandrelo::FakePort port;
    vandrelo::FakeMediaPlayer mediaPlayer1{QStringLiteral("MediaPlayer1"), time};
    vandrelo::FakeMediaPlayer mediaPlayer2{QStringLiteral("MediaPlayer2"), time};
    vandrelo::FakeMasterVolume volume1;
    vandrelo::FakeLoopSound loop;
    vandrelo::FakeClickTone clickTone;
    vandrelo::FakeAudioOutput audioOutput;
    vandrelo::PlayerDevices devices{timers,   clock, files,        dialogs,
                                    launcher, port,  mediaPlayer1, mediaPlayer2,
                                    volume1,  loop,  clickTone,    audioOutput};
    vandrelo::AudioWindow window;
    vandrelo::Player player;
};

// How many connections a signal has. QObject keeps the count protected; a pointer to the member
// taken through a class that makes it public reads it without touching the object's class.
struct ReceiverCount : QObject {
    using QObject::receivers;
};
inline int connectionsOf(const QObject* object, const char* signal) {
    int (QObject::*count)(const char*) const = &ReceiverCount::receivers;
    return (object->*count)(signal);
}

}  // namespace bench
