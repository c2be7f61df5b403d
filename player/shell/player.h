#pragma once

#include "archive/working_copy.h"
#include "player/core/playback_state.h"
#include "player/core/player_devices.h"
#include "player/core/player_timers.h"
#include "player/core/player_values.h"
#include "player/core/system_information.h"
#include "player/pedal/diagnostics.h"
#include "player/pedal/pedal_connection.h"
#include "player/pedal/pedal_learning.h"
#include "player/pedal/pedal_polling.h"
#include "player/playback/playback.h"
#include "player/shell/audio_status.h"
#include "player/shell/audio_view.h"
#include "player/shell/shell_commands.h"
#include "player/shell/window_place.h"
#include "player/songlist/archive_opening.h"
#include "player/songlist/key_commands.h"
#include "player/songlist/song_list.h"
#include "settings/port_choice.h"
#include "settings/settings_codec.h"
#include "settings/settings_dialog.h"
#include "settings/settings_file.h"
#include "settings/settings_record.h"

#include <QSize>

#include <memory>
#include <optional>

namespace vandrelo {

class MidiPedalPort;

// Where the player looks for its archive template and keeps its working files.
struct PlayerFolders {
    QString current;        // the process's current folder
    QString installedData;  // the installed data folder
    QString executable;     // the folder of the running program
    QString userData;  // per-user data, for working files when the template's folder is read-only
};

// The player: its program-wide state, its subsystems, and the start of the program.
class Player : public SettingsHost {
public:
    enum class Start { Ended, Ready, Upgraded, FirstStart };

    Player(PlayerDevices& devices, PlayerFolders folders, SettingsFile& settingsFile,
           AudioView& view);
    ~Player() override;

    // The Load event of the main window: runs once, when the player starts.
    Start load();
    // The demo's start (option --pronto): once `load` has made the main window ready, the
    // remembered pedal is connected and the song on the list's current row prepared, as Collega
    // and then Esc would do, so that the first press of pedal 1 plays it. A first start or an
    // upgrade leaves everything to the performer, as does a start without the option.
    void makeReadyForFirstSong();
    // The Resize event: the outer size the window must take, if it must change (twips). The
    // window may be enlarged; it is never smaller than its design size, `smallest`.
    static std::optional<QSize> resizedOuterSize(QSize outer, QSize smallest);

    PlayerDevices& devices() { return devices_; }
    PlaybackState& playback() { return playback_; }
    SettingsRecord& settings() { return settings_; }
    PlayerValues& values() { return values_; }
    PlayerTimers& timers() { return timers_; }
    SongList& songList() { return songList_; }
    ArchiveOpening& archiveOpening() { return archiveOpening_; }
    KeyCommands& keys() { return keys_; }
    ShellCommands& shell() { return shell_; }
    const PlayerFolders& folders() const { return folders_; }
    Playback& playbackControl() { return *playbackControl_; }
    PedalConnection& pedal() { return *pedal_; }
    PedalPolling& polling() { return *polling_; }
    Diagnostics& diagnostics() { return *diagnostics_; }
    SettingsDialog& settingsDialog() { return settingsDialog_; }
    WorkingCopy* workingCopy() { return workingCopy_.get(); }
    // The pedal port and MIDI pedals remembered between shows.
    const PortChoice& portChoice() const { return portChoice_; }
    // The main window's place and size remembered between shows.
    WindowPlace& windowPlace() { return windowPlace_; }
    // The sound output watched during the show.
    AudioStatus& audioStatus() { return audioStatus_; }
    // The system, the sound output and the ports as the About window lists them.
    const SystemInformation& systemInformation() const { return systemInformation_; }

    // The MIDI controllers among the pedal back-ends: their pedals can be learned.
    void setMidiPedals(MidiPedalPort& midi);
    // "Impara pedali"; null while the player has no MIDI back-end.
    PedalLearning* pedalLearning() { return pedalLearning_.get(); }

    // Change of the fade slider: the caption of FadeDurata.
    static QString fadeDurataCaption(int hsFade);

    // "Esci" from the menu or the button: everything off before the question.
    void menuEsci();
    // The main window is closing: asks for confirmation. True ends the program; false keeps it
    // running, with the pedal polling started again.
    bool unload();

    // SettingsHost
    void disconnectPedals() override;
    void portChosen(const QString& name) override;
    void applyTimerIntervals() override;
    void applyGridLook() override;
    void setFilterCaption(int index, const QString& caption) override;
    void setFilterButtonCaption(int index, const QString& caption) override;
    QString portName(int index) override;
    void completeStart() override;

private:
    bool findArchiveFolder();
    void chooseWorkFolder();
    void readSettingsCases(Start& outcome);
    // A settings file that cannot be read at all: said, kept, and the dialog opened as at a first
    // start. `what` completes "Il file di configurazione <path> …".
    void damagedSettings(const QString& what);
    void partlyReadSettings(const QList<SettingsProblem>& problems);
    // Backs up the settings file before anything replaces it; the sentence that tells where.
    QString keepSettingsFile();
    void openSettingsFromScratch();
    void upgrade(const QByteArray& bytes);
    void normalStart();
    void fillViewsAndVolumes();
    void restoreRememberedPort();
    void message(const QStringList& lines, const QString& title, MessageIcon icon);

    PlayerDevices& devices_;
    PlayerFolders folders_;
    SettingsFile& settingsFile_;
    AudioView& view_;
    PlaybackState playback_;
    SettingsRecord settings_;
    PlayerValues values_;
    PlayerTimers timers_;
    SongList songList_;
    ArchiveOpening archiveOpening_;
    KeyCommands keys_;
    ShellCommands shell_;
    SettingsDialog settingsDialog_;
    PortChoice portChoice_;
    // The port is remembered at every change of the port box, character by character: a file
    // that cannot be written is said once, not at every key.
    bool portChoiceFailureSaid_ = false;
    WindowPlace windowPlace_;
    AudioStatus audioStatus_;
    SystemInformation systemInformation_;
    std::unique_ptr<PedalLearning> pedalLearning_;
    std::unique_ptr<WorkingCopy> workingCopy_;
    std::unique_ptr<Diagnostics> diagnostics_;
    std::unique_ptr<Playback> playbackControl_;
    std::unique_ptr<PedalConnection> pedal_;
    std::unique_ptr<PedalPolling> polling_;
};

}  // namespace vandrelo
