#pragma once

#include "settings/settings_file.h"
#include "settings/settings_record.h"

#include <QString>
#include <QStringList>

#include <array>
#include <memory>
#include <optional>

namespace vandrelo {

class AudioOutput;
class FileSystem;
class SideFile;
class UserDialogs;

// What the settings dialog changes on the running player.
class SettingsHost {
public:
    virtual ~SettingsHost() = default;
    // Disconnects the pedal interface (the port changed).
    virtual void disconnectPedals() = 0;
    // The port now in use was chosen in the dialog.
    virtual void portChosen(const QString& /*name*/) {}
    // The running timers, the grid colours and fonts take the record's values.
    virtual void applyTimerIntervals() = 0;
    virtual void applyGridLook() = 0;
    // A genre folder's caption on the filter button and on the filter menu entry.
    virtual void setFilterCaption(int index, const QString& caption) = 0;
    virtual void setFilterButtonCaption(int index, const QString& caption) = 0;
    // The name of parallel port i (0 … 9), empty when there is none.
    virtual QString portName(int index) = 0;
    // The closing steps on the main window: the view list with its seven entries and the first
    // selected, Data1 refreshed, full volumes, the window shown, both grids laid out.
    virtual void completeStart() = 0;
};

// What the dialog shows; the window implements it.
class SettingsDialogView {
public:
    virtual ~SettingsDialogView() = default;
    // Every control shows the dialog's current state.
    virtual void refresh() = 0;
    // Positions the folder chooser on a folder.
    virtual void showFolder(const QString& folder) = 0;
    virtual void showDialog() = 0;
    virtual void closeDialog() = 0;
};

// The beats list: entry texts and their values.
struct BeatsEntry {
    QString text;
    int value;
};
const QList<BeatsEntry>& beatsEntries();

// The settings dialog's state and procedures. The window forwards every edit and click here and
// shows the state; nothing here reads a widget.
class SettingsDialog {
public:
    enum class ColourBox { ListBack, ListFore, StripBack, StripFore };

    struct State {
        QString textFreq = QStringLiteral("0");
        QString textDurat = QStringLiteral("0");
        bool checkMetro = true;
        QString quartiText = QStringLiteral("Combo1");
        QString textPed, textMute, textBuffer, textIstrs;
        std::array<std::int32_t, 4> colours{};  // PictBack, PictFore, PictBack1, PictFore1
        std::array<bool, kOptionalColumnCount> columns{};  // Pag, Cap, Bpm, Lop, Grv1, Grv2, Aut
        QStringList ports;
        QString portText = QStringLiteral("Seleziona");
        QString waveCaption = QStringLiteral("Loop wave: ");
        std::array<QString, kMp3FolderCount> mp3Captions;
        bool chooserVisible = false;
        bool vuotoEnabled = false;
        bool confermaEnabled = false;
        bool waveBold = false;
        int boldMp3 = -1;  // the MP3 label shown bold, -1 none
        QString chosenFolder;
        // Where the metronome click goes and how loud, as this computer remembers them.
        QStringList clickOutputs;
        QString clickOutput;
        int clickLevel = 100;
    };

    SettingsDialog(SettingsRecord& settings, int& selectedPathSlot, SettingsFile& file,
                   FileSystem& files, UserDialogs& dialogs, AudioOutput& audio, SettingsHost& host);

    void setView(SettingsDialogView* view) { view_ = view; }
    // Expires when the dialog's state goes away; a window that may outlive it checks this first.
    std::weak_ptr<const int> lifetime() const { return lifetime_; }
    const State& state() const { return state_; }
    bool isLoaded() const { return loaded_; }

    // Opening: a closed dialog is loaded anew; a loaded one (hidden) is only shown.
    void open();
    void load();
    void parametribase();

    void clickWave();
    void clickMp3(int index);
    void chooseFolder(const QString& folder);  // what the folder chooser shows
    void conferma();
    void vuoto();
    void applica();
    void clickQuarti(const QString& entryText);
    void clickColour(ColourBox box);
    void apriFont();
    void portChanged(const QString& text);

    void setTextFreq(const QString& text) { state_.textFreq = text; }
    void setTextDurat(const QString& text) { state_.textDurat = text; }
    void setCheckMetro(bool on) { state_.checkMetro = on; }
    void setTimerText(int which, const QString& text);  // 0 Ped, 1 Mute, 2 Buffer, 3 Istrs
    void setColumn(int index, bool ticked) {
        state_.columns.at(static_cast<size_t>(index)) = ticked;
    }
    void setQuartiText(const QString& text) { state_.quartiText = text; }
    // The performer's choices for the click; they act at "Applica" and at the close.
    void chooseClickOutput(const QString& choice);
    void setClickLevel(int percent);

    // At startup: the click output and level this computer remembers go to the sound output.
    void applyRememberedClick();

    // Closing in any way: applies and saves, then removes the dialog.
    void salvadati();

private:
    void refreshView();
    void setPathCaptions();
    QString folderOrRoot(const QString& folder) const;
    SideFile station() const;
    void loadClick();
    QString clickOutputInForce() const;
    void rememberClick();

    SettingsRecord& settings_;
    int& selectedPathSlot_;
    SettingsFile& file_;
    FileSystem& files_;
    UserDialogs& dialogs_;
    AudioOutput& audio_;
    SettingsHost& host_;
    SettingsDialogView* view_ = nullptr;
    State state_;
    bool loaded_ = false;
    // What the performer touched in this opening; only that is written to the station file, so a
    // remembered output that is unplugged today is kept until another one is picked.
    bool clickOutputPicked_ = false;
    bool clickLevelChanged_ = false;
    std::shared_ptr<const int> lifetime_ = std::make_shared<const int>(0);
};

}  // namespace vandrelo
