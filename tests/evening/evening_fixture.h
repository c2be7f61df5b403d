#pragma once

// A player for a whole evening on virtual time: the real Player on fake devices, with a user's
// archive of a few dozen songs on disk (MP3s in three genre folders, loops, tempos, setlists)
// that another program, the editor, rewrites between the performer's reloads. The fakes keep no
// growing record of their calls, so that the process's memory says what the player holds.

#include "components/fakes/fake_audio_output.h"
#include "components/fakes/fake_clock.h"
#include "components/fakes/fake_launcher.h"
#include "components/fakes/fake_media_player.h"
#include "components/fakes/fake_sound.h"
#include "components/fakes/scripted_dialogs.h"
#include "components/fakes/virtual_clock.h"
#include "components/parallel_port.h"
#include "components/real/disk_files.h"
#include "player/shell/player.h"
#include "tests/player/fake_audio_view.h"
#include "tests/support/temp_folder.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <random>

namespace vandrelo::testing {

// The pedal interface: a status byte the performer's feet set, and the LED byte last written.
class EveningPort final : public ParallelPort {
public:
    void setStatus(int status) { status_ = status; }
    int status() const { return status_; }
    bool isOpen() const { return open_; }
    int lastWrite() const { return lastWrite_; }

    void setSettingA(int) override {}
    void setSettingB(int) override {}
    int open(const QString&, const QString&) override {
        open_ = true;
        return 1;
    }
    int readStatus() override { return status_; }
    int writeData(int value) override {
        lastWrite_ = value;
        return 1;
    }
    void close() override { open_ = false; }
    QString portName(int, int index) override {
        return index == 0 ? QStringLiteral("LPT1:") : QString();
    }

private:
    int status_ = 0;
    bool open_ = false;
    int lastWrite_ = -1;
};

// What the main window's check boxes allow: the performer clicks only those enabled.
class EveningView final : public FakeAudioView {
public:
    void setStopendEnabled(bool enabled) override { stopendEnabled = enabled; }
    void setFadeOptionsEnabled(bool enabled) override { fadeOptionsEnabled = enabled; }
    bool stopendEnabled = true;
    bool fadeOptionsEnabled = false;
};

// One song of the archive as the test made it.
struct EveningSong {
    QString title;
    QString groove1;  // " " for a song without audio
    QString groove2;
    bool loop = false;
    int bpm = 0;
    QString path;  // the MP3 on disk; empty for loops, songs without audio and the missing one
    double seconds = 0;
};

class EveningFixture : public ::testing::Test {
protected:
    void SetUp() override;

    Player& player() { return *player_; }
    // The editor rewrites the user's archive: new setlist positions, a song in or out.
    void editorRewrites(std::mt19937& random);

    static constexpr int kGenres = 3;
    static QString genreName(int genre);

    TempFolder root;
    VirtualClock time;
    FakeTimerFactory timers{time};
    FakeClock clock{time};
    DiskFiles files;
    ScriptedDialogs dialogs;
    FakeLauncher launcher;
    EveningPort port;
    FakeMediaPlayer mediaPlayer1{QStringLiteral("MediaPlayer1"), time};
    FakeMediaPlayer mediaPlayer2{QStringLiteral("MediaPlayer2"), time};
    FakeMasterVolume volume1;
    FakeLoopSound loop;
    FakeClickTone clickTone;
    FakeAudioOutput audioOutput;
    EveningView view;
    QString userArchive;
    QList<EveningSong> songs;

private:
    void makeArchive();
    void writeSettings();

    SettingsFile settingsFile_{root.file(QStringLiteral("config"))};
    PlayerDevices devices_{timers,       clock,        files,   dialogs, launcher,  port,
                           mediaPlayer1, mediaPlayer2, volume1, loop,    clickTone, audioOutput};
    std::unique_ptr<Player> player_;
};

}  // namespace vandrelo::testing
