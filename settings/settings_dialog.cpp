/*
 * Keeps the settings dialog's state apart from its window: the window forwards every edit and
 * click here, and each change updates State or the shared SettingsRecord before the view redraws.
 * load turns the record into State texts and flags; salvadati writes them back through applica,
 * saves the record, stores the touched click choices in a side file beside it and lets the host
 * finish starting. Folders change in two steps: clickWave or clickMp3 selects a slot, then
 * conferma stores the chosen folder or vuoto clears it.
 */
#include "settings/settings_dialog.h"

#include "common/text_rules.h"
#include "components/audio_output.h"
#include "components/files.h"
#include "components/user_dialogs.h"
#include "settings/settings_codec.h"
#include "settings/side_file.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace vandrelo {

namespace {

const GridFont kDefaultFont{QStringLiteral("MS Sans Serif"), 10.0, false, false};
const std::array<bool, kOptionalColumnCount> kDefaultColumns{true,  true,  true, false,
                                                             false, false, true};
// Default column widths, copied whole by parametribase; load treats a first stored width of 0 as a
// record that never got its defaults.
const std::array<double, kWidthColumnCount> kDefaultWidths{170, 55, 41, 40, 40, 100, 100, 100};
const QString kRoot = QStringLiteral("/");
const QString kConfigTitle = QStringLiteral("Sorvanta: Configurazione");

QString withSeparator(const QString& folder) {
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

}  // namespace

// Built once on first call; the value -1 marks the fixed entry, and entries are matched by exact
// text, padding blanks included.
const QList<BeatsEntry>& beatsEntries() {
    static const QList<BeatsEntry> entries{
        {QStringLiteral(" Fisso "), -1}, {QStringLiteral(" 4 "), 4},   {QStringLiteral(" 6 "), 6},
        {QStringLiteral(" 8 "), 8},      {QStringLiteral(" 10 "), 10}, {QStringLiteral(" 12 "), 12},
        {QStringLiteral(" 16 "), 16},
    };
    return entries;
}

SettingsDialog::SettingsDialog(SettingsRecord& settings, int& selectedPathSlot, SettingsFile& file,
                               FileSystem& files, UserDialogs& dialogs, AudioOutput& audio,
                               SettingsHost& host)
    : settings_(settings),
      selectedPathSlot_(selectedPathSlot),
      file_(file),
      files_(files),
      dialogs_(dialogs),
      audio_(audio),
      host_(host) {}

void SettingsDialog::refreshView() {
    if (view_ != nullptr) {
        view_->refresh();
    }
}

// A hidden dialog that is still loaded keeps its unsaved state; only after salvadati clears
// loaded_ does opening rebuild the state from the record.
void SettingsDialog::open() {
    if (!loaded_) {
        load();
    }
    if (view_ != nullptr) {
        view_->showDialog();
    }
}

// Must follow any change to loopFolder or mp3Folders; MP3 captions count from 0, e.g. "MP3 (0): "
// plus that folder's text.
void SettingsDialog::setPathCaptions() {
    state_.waveCaption = QStringLiteral("Loop wave: ") + settings_.loopFolder.toText();
    for (int i = 0; i < kMp3FolderCount; ++i) {
        state_.mp3Captions.at(static_cast<size_t>(i)) =
            QStringLiteral("MP3 (%1): ").arg(i) +
            settings_.mp3Folders.at(static_cast<size_t>(i)).toText();
    }
}

void SettingsDialog::load() {
    // Starts from a default State, so a beats value that matches no entry leaves quartiText at its
    // default; e.g. metroBeats 8 matches " 8 " and sets quartiText to " 8 ".
    state_ = State{};
    const double beats = settings_.metroBeats.toNumber();
    for (const BeatsEntry& entry : beatsEntries()) {
        if (entry.value == beats) {
            clickQuarti(entry.text);
            state_.quartiText = entry.text;
        }
    }
    state_.textFreq = settings_.metroFreq.toText();
    state_.textDurat = settings_.metroLength.toText();
    // Only a stored value of exactly 1 ticks the metronome.
    state_.checkMetro = settings_.metroOn.toNumber() == 1.0;
    // Intervals are shown as whole milliseconds, rounded to nearest, e.g. 40.6 becomes "41".
    auto whole = [](double ms) { return QString::number(std::llround(ms)); };
    state_.textPed = whole(settings_.pedalIntervalMs);
    state_.textMute = whole(settings_.preMuteIntervalMs);
    state_.textBuffer = whole(settings_.bufferIntervalMs);
    state_.textIstrs = whole(settings_.debounceIntervalMs);
    state_.colours = {settings_.listBack.value(), settings_.listFore.value(),
                      settings_.stripBack.value(), settings_.stripFore.value()};
    for (size_t i = 0; i < state_.columns.size(); ++i) {
        // A column counts as shown only when its stored value is -1, the form that parametribase
        // and salvadati write.
        state_.columns.at(i) = settings_.columnShown.at(i).toNumber() == -1.0;
    }
    setPathCaptions();
    // Set before the defaults check, because parametribase calls load while loaded_ is false; with
    // the flag still clear the two would call each other without end.
    loaded_ = true;
    // A zero first width marks a record without layout defaults; parametribase then overwrites the
    // texts and colours just loaded.
    if (settings_.columnWidth.at(0) == 0.0) {
        parametribase();
    }
    for (int i = 0; i < 10; ++i) {
        const QString name = host_.portName(i);
        if (!name.isEmpty()) {
            state_.ports << name;
        }
    }
    state_.portText = settings_.lptPort;
    // Resets the per-opening click flags, so choices from an earlier opening are not written
    // again.
    loadClick();
    refreshView();
}

// The interval and metronome texts reach the record only at applica, while beats, fonts, column
// flags and widths go into it at once and the grid is redrawn from them.
void SettingsDialog::parametribase() {
    if (!loaded_) {
        load();  // the dialog is made, without being shown, before its defaults go in
    }
    state_.textPed = QStringLiteral("40");
    state_.textMute = QStringLiteral("200");
    state_.textBuffer = QStringLiteral("700");
    state_.textIstrs = QStringLiteral("500");
    state_.textFreq = QStringLiteral("5000");
    state_.textDurat = QStringLiteral("50");
    state_.quartiText = QStringLiteral(" 4 ");
    settings_.metroBeats = ProgramValue::number(4);
    state_.checkMetro = true;
    state_.colours = {12648447, WinColor::system(system_color::kMenuText).value(), 16377542,
                      WinColor::system(system_color::kMenuText).value()};
    state_.columns = kDefaultColumns;
    settings_.listFont = kDefaultFont;
    settings_.stripFont = kDefaultFont;
    for (size_t i = 0; i < kDefaultColumns.size(); ++i) {
        settings_.columnShown.at(i) = ProgramValue::number(kDefaultColumns.at(i) ? -1 : 0);
    }
    settings_.columnWidth = kDefaultWidths;
    host_.applyGridLook();
    refreshView();
}

// Gives "/" for an empty folder, the folder itself when the lookup finds it, and an empty string
// otherwise, which the click methods take as a vanished folder to reset to the root.
QString SettingsDialog::folderOrRoot(const QString& folder) const {
    if (folder.isEmpty()) {
        return kRoot;
    }
    return files_.lookup(folder, true).isEmpty() ? QString() : folder;
}

void SettingsDialog::clickWave() {
    // A pending MP3 choice still awaiting conferma loses its bold label when the loop folder is
    // picked instead.
    if (state_.boldMp3 >= 0 && state_.confermaEnabled) {
        state_.boldMp3 = -1;
    }
    state_.chooserVisible = true;
    state_.vuotoEnabled = false;
    state_.confermaEnabled = true;
    state_.waveBold = true;
    selectedPathSlot_ = -1;
    QString folder = folderOrRoot(settings_.loopFolder.toText());
    if (folder.isEmpty()) {  // the folder no longer exists
        settings_.loopFolder = ProgramValue::text(kRoot);
        folder = kRoot;
    }
    // The stored loop folder gains a trailing slash here, before any conferma, e.g. "/Loops"
    // becomes "/Loops/".
    if (!settings_.loopFolder.toText().endsWith(QLatin1Char('/'))) {
        settings_.loopFolder = ProgramValue::text(settings_.loopFolder.toText() + QLatin1Char('/'));
    }
    state_.chosenFolder = withSeparator(folder);
    setPathCaptions();
    if (view_ != nullptr) {
        view_->showFolder(folder);
    }
    refreshView();
}

void SettingsDialog::clickMp3(int index) {
    if (index < 0 || index >= kMp3FolderCount) {
        return;
    }
    if (state_.boldMp3 >= 0 && state_.confermaEnabled) {
        state_.boldMp3 = -1;
    } else if (selectedPathSlot_ == -1) {
        state_.waveBold = false;
    }
    state_.chooserVisible = true;
    state_.vuotoEnabled = true;
    state_.confermaEnabled = true;
    state_.boldMp3 = index;
    selectedPathSlot_ = index;
    ProgramValue& stored = settings_.mp3Folders.at(static_cast<size_t>(index));
    QString folder = folderOrRoot(stored.toText());
    if (folder.isEmpty()) {
        stored = ProgramValue::text(kRoot);  // kept even when nothing is then assigned
        folder = kRoot;
    }
    state_.chosenFolder = withSeparator(folder);
    setPathCaptions();
    if (view_ != nullptr) {
        view_->showFolder(folder);
    }
    refreshView();
}

void SettingsDialog::chooseFolder(const QString& folder) {
    state_.chosenFolder = withSeparator(folder);
}

void SettingsDialog::conferma() {
    state_.chooserVisible = false;
    state_.vuotoEnabled = false;
    state_.confermaEnabled = false;
    // The slot set by the last clickWave or clickMp3 decides where the folder goes; a slot outside
    // -1 and the MP3 range stores nothing but still hides the chooser.
    if (selectedPathSlot_ == -1) {
        settings_.loopFolder = ProgramValue::text(state_.chosenFolder);
        state_.waveBold = false;
    } else if (selectedPathSlot_ >= 0 && selectedPathSlot_ < kMp3FolderCount) {
        settings_.mp3Folders.at(static_cast<size_t>(selectedPathSlot_)) =
            ProgramValue::text(state_.chosenFolder);
        state_.boldMp3 = -1;
        // Only MP3 slots have a filter caption on the host; it is derived from the new folder.
        host_.setFilterCaption(selectedPathSlot_, folderCaption(state_.chosenFolder));
    }
    setPathCaptions();
    refreshView();
}

void SettingsDialog::vuoto() {
    state_.chooserVisible = false;
    state_.vuotoEnabled = false;
    state_.confermaEnabled = false;
    // Clearing applies only to MP3 slots; with the loop folder selected the chooser just closes
    // and the folder stays.
    if (selectedPathSlot_ >= 0 && selectedPathSlot_ < kMp3FolderCount) {
        settings_.mp3Folders.at(static_cast<size_t>(selectedPathSlot_)) =
            ProgramValue::text(QString());
        state_.boldMp3 = -1;
        host_.setFilterButtonCaption(selectedPathSlot_, QStringLiteral(" "));
    }
    setPathCaptions();
    refreshView();
}

// Each host call follows the record writes it reads from, so the order matters; column ticks and
// folders are not written here.
void SettingsDialog::applica() {
    settings_.metroFreq = ProgramValue::number(leadingNumber(state_.textFreq));
    settings_.metroLength = ProgramValue::number(leadingNumber(state_.textDurat));
    settings_.metroOn = ProgramValue::number(state_.checkMetro ? 1 : 0);
    settings_.pedalIntervalMs = leadingNumber(state_.textPed);
    settings_.preMuteIntervalMs = leadingNumber(state_.textMute);
    settings_.bufferIntervalMs = leadingNumber(state_.textBuffer);
    settings_.debounceIntervalMs = leadingNumber(state_.textIstrs);
    host_.applyTimerIntervals();
    settings_.listBack = WinColor(state_.colours.at(0));
    settings_.listFore = WinColor(state_.colours.at(1));
    settings_.stripBack = WinColor(state_.colours.at(2));
    settings_.stripFore = WinColor(state_.colours.at(3));
    host_.applyGridLook();
    audio_.setClickOutput(clickOutputInForce());
    audio_.setClickLevel(state_.clickLevel);
}

// Unknown text changes nothing; a match stores its value, e.g. " Fisso " stores -1.
void SettingsDialog::clickQuarti(const QString& entryText) {
    for (const BeatsEntry& entry : beatsEntries()) {
        if (entry.text == entryText) {
            settings_.metroBeats = ProgramValue::number(entry.value);
            state_.quartiText = entryText;
            return;
        }
    }
}

void SettingsDialog::setTimerText(int which, const QString& text) {
    QString* texts[] = {&state_.textPed, &state_.textMute, &state_.textBuffer, &state_.textIstrs};
    if (which >= 0 && which < 4) {
        *texts[which] = text;
    }
}

void SettingsDialog::clickColour(ColourBox box) {
    const auto index = static_cast<size_t>(box);
    // A cancelled chooser yields no value and keeps the colour; the record takes it only at
    // applica.
    const std::optional<std::int32_t> chosen = dialogs_.chooseColor(state_.colours.at(index));
    if (chosen.has_value()) {
        state_.colours.at(index) = *chosen;
    }
    refreshView();
}

void SettingsDialog::apriFont() {
    // The list font is the starting point for one choice that both grids then share; a cancelled
    // dialog reapplies the list font to both.
    const GridFont preset = settings_.listFont;
    const std::optional<FontChoice> chosen =
        dialogs_.chooseFont(FontChoice{preset.name, preset.size, preset.bold, preset.italic});
    const GridFont font = chosen.has_value()
                              ? GridFont{chosen->name, chosen->size, chosen->bold, chosen->italic}
                              : preset;
    settings_.listFont = font;
    settings_.stripFont = font;
    host_.applyGridLook();
}

void SettingsDialog::portChanged(const QString& text) {
    state_.portText = text;
    // Reselecting the current port does nothing; a new one disconnects the pedals before the
    // record and the host learn the name.
    if (text != settings_.lptPort) {
        host_.disconnectPedals();
        settings_.lptPort = text;
        host_.portChosen(text);
    }
}

SideFile SettingsDialog::station() const {
    return stationFile(QFileInfo(file_.path()).absolutePath());
}

void SettingsDialog::loadClick() {
    clickOutputPicked_ = false;
    clickLevelChanged_ = false;
    state_.clickOutputs = audio_.clickOutputs();
    // A remembered output that is back (plugged in after the start) is shown, and taken at the
    // close; one that is still missing leaves the output in force, the default.
    const QString remembered = station().value(station_key::kClickOutput);
    state_.clickOutput =
        state_.clickOutputs.contains(remembered) ? remembered : audio_.clickOutput();
    state_.clickLevel = audio_.clickLevel();
}

// Until a new output is picked, a remembered one wins even when it is not in the list, so an
// unplugged output stays in force; with none remembered the state's choice is used.
QString SettingsDialog::clickOutputInForce() const {
    if (!clickOutputPicked_) {
        const QString remembered = station().value(station_key::kClickOutput);
        if (!remembered.isEmpty()) {
            return remembered;
        }
    }
    return state_.clickOutput;
}

void SettingsDialog::chooseClickOutput(const QString& choice) {
    if (state_.clickOutputs.contains(choice)) {
        state_.clickOutput = choice;
        clickOutputPicked_ = true;
    }
}

void SettingsDialog::setClickLevel(int percent) {
    // Clamped to 0 through 100, e.g. 130 becomes 100; every call marks the level as changed, even
    // with the same value.
    state_.clickLevel = std::clamp(percent, 0, 100);
    clickLevelChanged_ = true;
}

void SettingsDialog::rememberClick() {
    if (!clickOutputPicked_ && !clickLevelChanged_) {
        return;  // an untouched default is not pinned, a remembered choice not overwritten
    }
    const SideFile file = station();
    // The side file is read first so that keys not changed here are written back as they were.
    QMap<QString, QString> values = file.read();
    if (clickOutputPicked_) {
        values.insert(station_key::kClickOutput, state_.clickOutput);
    }
    if (clickLevelChanged_) {
        values.insert(station_key::kClickLevel, QString::number(state_.clickLevel));
    }
    // A failed write only warns; applica has already passed both choices to the audio output for
    // this run.
    if (!file.write(values)) {
        dialogs_.message({QStringLiteral("Impossibile salvare l'uscita e il livello del click nel "
                                         "file %1. Valgono fino alla chiusura del programma.")
                              .arg(QDir::toNativeSeparators(file.path())),
                          kConfigTitle, MessageIcon::Exclamation, MessageButtons::Ok, 0});
    }
}

// Runs without any dialog state; an empty output name is skipped and a level that is not an
// integer after trimming is ignored, e.g. " 120 " gives 120, clamped to 100.
void SettingsDialog::applyRememberedClick() {
    const QMap<QString, QString> values = station().read();
    const QString choice = values.value(station_key::kClickOutput);
    if (!choice.isEmpty()) {
        audio_.setClickOutput(choice);
    }
    bool isNumber = false;
    const int level = values.value(station_key::kClickLevel).trimmed().toInt(&isNumber);
    if (isNumber) {
        audio_.setClickLevel(std::clamp(level, 0, 100));
    }
}

void SettingsDialog::salvadati() {
    if (!loaded_) {
        return;
    }
    applica();
    // Column ticks reach the record only here, as -1 for shown and 0 for hidden.
    for (size_t i = 0; i < state_.columns.size(); ++i) {
        settings_.columnShown.at(i) = ProgramValue::number(state_.columns.at(i) ? -1 : 0);
    }
    // A failed save warns but the close goes on, so the player still starts with the settings held
    // in memory.
    if (const std::optional<QString> failure = file_.write(writeSettings(settings_))) {
        dialogs_.message({*failure, kConfigTitle, MessageIcon::Exclamation, MessageButtons::Ok, 0});
    }
    rememberClick();
    loaded_ = false;
    host_.completeStart();
    if (view_ != nullptr) {
        view_->closeDialog();
    }
}

}  // namespace vandrelo
