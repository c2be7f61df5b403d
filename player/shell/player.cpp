/*
 * Starts, runs and shuts down the player, and answers the settings dialog through the SettingsHost
 * callbacks. The constructor wires the subsystems together and binds the key actions to them.
 * load() then finds the archive template, sets up the working copy and reads the settings file.
 * The file's state picks one of four starts: first start, damaged file, old-layout upgrade, or
 * normal. Whenever the settings file could be replaced, a backup is attempted first; if that
 * fails, the file is marked to be kept. The settings dialog later calls back into completeStart,
 * the timer and caption setters and the port methods.
 */
#include "player/shell/player.h"

#include "archive/archive_error.h"
#include "archive/archive_files.h"
#include "archive/jet/jet_reader.h"
#include "archive/jet_conversion.h"
#include "common/paths.h"
#include "player/playback/volume_controls.h"
#include "settings/settings_codec.h"

#include <QDir>
#include <QFileInfo>
#include <QSize>

namespace vandrelo {

namespace {

// Title shared by every configuration message box shown from this file.
const QString kConfigTitle = QStringLiteral("Sorvanta: Configurazione");

}  // namespace

// portChoice_ and windowPlace_ both keep their files in the settings file's folder. keys_ starts
// with empty actions and gets its real ones only at the end of the body.
Player::Player(PlayerDevices& devices, PlayerFolders folders, SettingsFile& settingsFile,
               AudioView& view)
    : devices_(devices),
      folders_(std::move(folders)),
      settingsFile_(settingsFile),
      view_(view),
      timers_(devices.timers),
      songList_(settings_, values_, devices.files, view),
      archiveOpening_(songList_, values_, devices.files, devices.dialogs, view),
      keys_(songList_, devices.clock, KeyActions{}),
      shell_(settings_, devices.files, devices.dialogs, devices.launcher, folders_.executable),
      settingsDialog_(settings_, values_.selectedPathSlot, settingsFile, devices.files,
                      devices.dialogs, devices.audioOutput, *this),
      portChoice_(QFileInfo(settingsFile.path()).absolutePath()),
      windowPlace_(QFileInfo(settingsFile.path()).absolutePath(), devices.timers),
      audioStatus_(devices.audioOutput, devices.timers, devices.dialogs, view),
      systemInformation_(devices.audioOutput, devices.io1) {
    // Built in this order because each takes the earlier ones by reference: Playback needs
    // Diagnostics, PedalConnection needs Playback, and PedalPolling needs all three.
    diagnostics_ = std::make_unique<Diagnostics>(devices_.io1, playback_, values_, settings_);
    playbackControl_ = std::make_unique<Playback>(devices_, timers_, playback_, values_, settings_,
                                                  songList_, view_, *diagnostics_);
    pedal_ = std::make_unique<PedalConnection>(devices_, timers_, playback_, settings_, songList_,
                                               *playbackControl_, view_);
    polling_ =
        std::make_unique<PedalPolling>(devices_, timers_, playback_, values_, settings_, songList_,
                                       *playbackControl_, *pedal_, view_, *diagnostics_);
    // The lambdas capture this and dereference the unique_ptrs only when a key fires, so they must
    // be set after the objects above exist.
    KeyActions keys;
    keys.prepara = [this] { playbackControl_->prepara(); };
    keys.enter = [this] { playbackControl_->enter(); };
    keys.disattiva = [this] { pedal_->disattiva(); };
    keys.stopEverything = [this] { playbackControl_->stopEverything(); };
    keys.countIn = [this] { playbackControl_->countIn(); };
    keys.volumeStep = [this](bool plus, bool modifier) {
        playbackControl_->volumeStep(plus, modifier);
    };
    keys.showAbout = [this] { view_.showAbout(); };
    keys_.setActions(keys);
}

// Replaces any earlier learner; until this runs, pedalLearning() returns null.
void Player::setMidiPedals(MidiPedalPort& midi) {
    pedalLearning_ =
        std::make_unique<PedalLearning>(midi, devices_.timers, playback_, settings_, portChoice_);
}

Player::~Player() = default;

// Joins the lines with CR LF into one body, shown with a single Ok button.
void Player::message(const QStringList& lines, const QString& title, MessageIcon icon) {
    devices_.dialogs.message(
        {lines.join(QStringLiteral("\r\n")), title, icon, MessageButtons::Ok, 0});
}

QString Player::fadeDurataCaption(int hsFade) {
    return VolumeControls::fadeDurataCaption(hsFade);
}

// The first candidate holding the template wins, and empty folder names are skipped. Example:
// current lacks it and installedData has it, so archiveFolder becomes installedData and the result
// is true. On failure archiveFolder is left as the current folder.
bool Player::findArchiveFolder() {
    const QString candidates[] = {folders_.current, folders_.installedData, folders_.executable};
    values_.archiveFolder = folders_.current;
    for (const QString& folder : candidates) {
        if (!folder.isEmpty() && devices_.files.exists(joinPath(folder, archive_file::kTemplate))) {
            values_.archiveFolder = folder;
            return true;
        }
    }
    return false;
}

// The working files stay beside the template unless that folder is not writable and a user folder
// is known; the user folder is then created and used instead.
void Player::chooseWorkFolder() {
    values_.workFolder = values_.archiveFolder;
    if (!devices_.files.isWritableFolder(values_.archiveFolder) && !folders_.userData.isEmpty()) {
        QDir().mkpath(folders_.userData);
        values_.workFolder = folders_.userData;
    }
    workingCopy_ = std::make_unique<WorkingCopy>(
        devices_.files, joinPath(values_.archiveFolder, archive_file::kTemplate),
        values_.workFolder, archive_file::kPlayerWorkingCopy);
    // Archives of the older format are converted by the reading helper installed with the player.
    workingCopy_->setConverter(
        [templatePath = workingCopy_->templatePath()](const QString& from, const QString& to) {
            // templatePath was captured by value when the converter was installed, so later
            // conversions use that template.
            convertJetArchive(JetReader(), from, templatePath, to);
        });
    archiveOpening_.setWorkingCopy(workingCopy_.get());
}

// Order matters here: the port defaults to LPT1 before restoreRememberedPort compares against it.
// The metronome defaults are set before readSettings receives settings_.
Player::Start Player::load() {
    devices_.io1.setSettingA(0);
    playback_ = PlaybackState{};
    settings_.lptPort = QStringLiteral("LPT1:");
    restoreRememberedPort();
    settingsDialog_.applyRememberedClick();
    playback_.lastEventTime = devices_.clock.secondsSinceMidnight();
    settings_.metroFreq = ProgramValue::number(5000);
    settings_.metroLength = ProgramValue::number(50);
    settings_.metroOn = ProgramValue::number(1);
    settings_.metroBeats = ProgramValue::number(4);

    // Without a template nothing else is set up, including the working copy, and the program ends.
    if (!findArchiveFolder()) {
        message({QStringLiteral("ATTENZIONE! Impossibile trovare la cartella con i file VDR. "),
                 QStringLiteral(
                     "I file VDR possono stare nella cartella del programma Sorvanta oppure "),
                 QStringLiteral("nella cartella default 'C:\\Programmi\\Vandrelo' ")},
                kConfigTitle, MessageIcon::Critical);
        view_.endProgram();
        return Start::Ended;
    }
    // Must run before readSettingsCases, because normalStart and upgrade dereference workingCopy_.
    chooseWorkFolder();
    // From here the player runs, whatever start follows: the sound output is watched.
    audioStatus_.start();
    // Applies intervals and grid from the defaults now; readSettingsCases applies them again from
    // the file.
    view_.setFadeDurata(fadeDurataCaption(values_.hsFade));
    applyTimerIntervals();
    applyGridLook();

    // Stays Ready only on the normal path; readSettingsCases may change it to FirstStart or
    // Upgraded.
    Start outcome = Start::Ready;
    readSettingsCases(outcome);
    return outcome;
}

// Relies on load() having finished; the pedal is connected before the current song is prepared.
void Player::makeReadyForFirstSong() {
    pedal_->attiva();
    playbackControl_->prepara();  // does nothing when the pedal could not be connected
}

// No file, unreadable bytes or a Damaged layout give FirstStart and open the dialog. An Old layout
// gives Upgraded. Only the current layout reaches normalStart, even when it was read only in part.
void Player::readSettingsCases(Start& outcome) {
    if (!settingsFile_.exists()) {
        outcome = Start::FirstStart;
        message(
            {QStringLiteral("ATTENZIONE! Questa è la prima volta che viene avviato Sorvanta."),
             QStringLiteral("E' necessario inserire la path della cartella di lavoro contenente i "
                            "loop audio, "),
             QStringLiteral("e le path delle sottocartelle con gli MP3 di vari generi musicali. ")},
            kConfigTitle, MessageIcon::Critical);
        openSettingsFromScratch();
        return;
    }
    QString problem;
    const std::optional<QByteArray> bytes = settingsFile_.read(&problem);
    if (!bytes) {
        outcome = Start::FirstStart;
        damagedSettings(QStringLiteral("non può essere letto (%1)").arg(problem));
        return;
    }
    const SettingsReadResult read = readSettings(*bytes, settings_);
    if (read.layout == SettingsLayout::Damaged) {
        outcome = Start::FirstStart;
        damagedSettings(read.unknownVersion.isEmpty()
                            ? QStringLiteral("è danneggiato e non può essere letto")
                            : QStringLiteral("è di una versione sconosciuta (%1) e non può "
                                             "essere letto")
                                  .arg(read.unknownVersion));
        return;
    }
    if (read.layout == SettingsLayout::Old) {
        outcome = Start::Upgraded;
        upgrade(*bytes);
        return;
    }
    settings_ = read.record;
    applyTimerIntervals();
    applyGridLook();
    // Captions change only for MP3 folders the file actually set; the others keep their current
    // captions.
    for (int i = 0; i < kMp3FolderCount; ++i) {
        if (read.mp3FolderSet.at(static_cast<size_t>(i))) {
            setFilterCaption(
                i, folderCaption(settings_.mp3Folders.at(static_cast<size_t>(i)).toText()));
        }
    }
    // A partial read still starts normally; the missing items keep their defaults.
    if (!read.complete) {
        partlyReadSettings(read.problems);
    }
    normalStart();
}

// Used by both damaged and partly read files. The returned sentence goes into the message.
QString Player::keepSettingsFile() {
    const std::optional<QString> backup = settingsFile_.backUp();
    if (!backup) {
        // Never replaced until a copy of it is kept.
        settingsFile_.keepBeforeWriting();
        return QStringLiteral(
            "Non è stato possibile conservarne una copia: il file non verrà sostituito.");
    }
    return QStringLiteral("Una copia del file è stata conservata come %1.")
        .arg(QDir::toNativeSeparators(*backup));
}

// keepSettingsFile runs while the message lines are built, so the backup is attempted before the
// dialog can write the file.
void Player::damagedSettings(const QString& what) {
    const QString file = QDir::toNativeSeparators(settingsFile_.path());
    message({QStringLiteral("ATTENZIONE! Il file di configurazione %1 %2.").arg(file, what),
             keepSettingsFile(),
             QStringLiteral("E' necessario inserire di nuovo la path della cartella di lavoro "
                            "contenente i loop audio e le path delle sottocartelle con gli MP3.")},
            kConfigTitle, MessageIcon::Critical);
    openSettingsFromScratch();
}

void Player::partlyReadSettings(const QList<SettingsProblem>& problems) {
    QStringList lines = {
        QStringLiteral("ATTENZIONE! Alcune impostazioni del file di configurazione %1 non si "
                       "possono leggere:")
            .arg(QDir::toNativeSeparators(settingsFile_.path()))};
    for (const SettingsProblem& problem : problems) {
        lines << (problem.line == 0
                      ? QStringLiteral("- manca la riga: %1").arg(problem.record)
                      : QStringLiteral("- riga %1 (%2): %3")
                            .arg(problem.line)
                            .arg(problem.record, problem.fields.join(QStringLiteral(", "))));
    }
    lines << QStringLiteral("Per queste valgono i valori predefiniti; le altre sono state lette.")
          << keepSettingsFile();
    message(lines, kConfigTitle, MessageIcon::Exclamation);
}

// Hides the main window; completeStart shows it again once the dialog finishes the start.
void Player::openSettingsFromScratch() {
    view_.setMainWindowVisible(false);
    view_.ensureSettingsWindow();
    settingsDialog_.parametribase();
    settingsDialog_.open();
}

// Clears archivePath, so no archive counts as opened. Both lists point at the same working-copy
// file. Views and volumes are filled even when the copy fails.
void Player::normalStart() {
    values_.archivePath.clear();
    try {
        workingCopy_->copyTemplate();
        songList_.data1().setDatabase(workingCopy_->path());
        songList_.data2().setDatabase(workingCopy_->path());
    } catch (const ArchiveError& error) {
        // The lists stay without an archive until the performer opens one.
        message({error.message()}, kConfigTitle, MessageIcon::Exclamation);
    }
    fillViewsAndVolumes();
}

// View 0 is selected before refreshing, and a refresh failure still lets the volumes be set. The
// MP3 player gets hsVolumeMp3 negated.
void Player::fillViewsAndVolumes() {
    songList_.fillViews();
    songList_.selectView(0);
    try {
        songList_.data1().refresh();
    } catch (const ArchiveError& error) {
        message({error.message()}, kConfigTitle, MessageIcon::Exclamation);
    }
    devices_.volume1.setLevel(65535);
    devices_.mediaPlayer1.setVolume(-values_.hsVolumeMp3);
}

// settings_ is replaced by the record read from the old bytes, with settings_ passed in as the
// base. The message is shown whether or not the backup succeeded, and says which case happened.
void Player::upgrade(const QByteArray& bytes) {
    // Earlier backups are kept: the copy goes to the first free name, unless one holds it already.
    const std::optional<QString> backup = settingsFile_.backUp();
    if (!backup) {
        settingsFile_.keepBeforeWriting();
    }
    message({QStringLiteral(
                 "ATTENZIONE! Il file di configurazione verrà aggiornato alla versione 2.5. "),
             QStringLiteral("Le precedenti versioni non saranno in grado di funzionare. "),
             backup ? QStringLiteral(
                          "Il vecchio file di configurazione verrà comunque salvato come %1 ")
                          .arg(QFileInfo(*backup).fileName())
                    : QStringLiteral("Non è stato possibile salvare una copia del vecchio file "
                                     "di configurazione: non verrà sostituito. ")},
            kConfigTitle, MessageIcon::Critical);
    settings_ = readSettings(bytes, settings_).record;
    applyTimerIntervals();
    applyGridLook();

    // The song database of the old releases lives in the loop folder; the player shows it
    // through its working copy, converted from the older format.
    const QString loopFolder = settings_.loopFolder.toText();
    // The loop folder is joined by plain concatenation, so its text must already end in a path
    // separator.
    const QString oldSongs = loopFolder + QStringLiteral("Songs.mdb");
    if (devices_.files.exists(oldSongs)) {
        // The old database is copied aside before the working copy is taken from it.
        devices_.files.copyOver(oldSongs, loopFolder + QStringLiteral("Songs.old"));
    }
    try {
        const QString songs = loopFolder + QStringLiteral("songs.mdb");
        if (devices_.files.exists(songs)) {
            workingCopy_->copyFrom(songs);
        } else {
            workingCopy_->copyTemplate();
        }
        songList_.data1().setDatabase(workingCopy_->path());
        songList_.data2().setDatabase(workingCopy_->path());
    } catch (const ArchiveError& error) {
        message({error.message()}, kConfigTitle, MessageIcon::Exclamation);
        // Falls back to the empty template. If that fails too, it is ignored, and the lists keep
        // whatever database they had.
        try {
            workingCopy_->copyTemplate();
            songList_.data1().setDatabase(workingCopy_->path());
            songList_.data2().setDatabase(workingCopy_->path());
        } catch (const ArchiveError&) {
        }
    }
    fillViewsAndVolumes();
    view_.ensureSettingsWindow();
    settingsDialog_.parametribase();
    // The MP3 folder paths are emptied only after the dialog has been prepared from the upgraded
    // record.
    for (ProgramValue& folder : settings_.mp3Folders) {
        folder = ProgramValue::text(QString());
    }
    songList_.aggiornaDBG();
    songList_.aggiornaDBG2();
}

// Widths up to 4000 twips count as minimised and are left alone. Example: outer 9000×8000 with
// smallest 10000×7000 gives 10000×8000. Outer 12000×8000 is unchanged by expandedTo, so the result
// is nullopt.
std::optional<QSize> Player::resizedOuterSize(QSize outer, QSize smallest) {
    if (outer.width() <= 4000) {
        return std::nullopt;  // minimised
    }
    // Larger is welcome: the lists grow with the window.
    const QSize size = outer.expandedTo(smallest);
    if (size == outer) {
        return std::nullopt;
    }
    return size;
}

// Writes 0 to the data port and disconnects the pedal. The LEDs then show disconnected, and the
// audio stops; no question is asked here.
void Player::menuEsci() {
    devices_.io1.writeData(0);
    pedal_->disattiva();
    view_.setLedColor(Led::LedConnect, led_color::kRed);
    view_.setLedColor(Led::LedPed1, led_color::kGrey);
    view_.setLedColor(Led::LedPed2, led_color::kGrey);
    playbackControl_->fermaAudio();
}

bool Player::unload() {
    // No pedal may act while the question is open.
    timers_.hiResTimer1->setEnabled(false);
    // The last argument picks the default button of the Yes/No pair.
    const MessageAnswer answer = devices_.dialogs.message(
        {QStringLiteral(" Sei sicuro di voler terminare il programma? "),
         QStringLiteral("Uscita da Sorvanta"), MessageIcon::Exclamation, MessageButtons::YesNo, 1});
    // On Yes the pedal timer stays disabled and the pedal is disconnected.
    if (answer == MessageAnswer::Yes) {
        pedal_->disattiva();
        return true;
    }
    timers_.hiResTimer1->setEnabled(true);
    return false;
}

void Player::disconnectPedals() {
    pedal_->disattiva();
}

// Quiet when the port was remembered or a failure was already reported; only the first failure in
// a run is shown.
void Player::portChosen(const QString& name) {
    if (portChoice_.rememberPort(name) || portChoiceFailureSaid_) {
        return;
    }
    portChoiceFailureSaid_ = true;
    message({QStringLiteral("Impossibile ricordare la porta dei pedali nel file %1. La porta "
                            "scelta vale fino alla chiusura del programma.")
                 .arg(QDir::toNativeSeparators(portChoice_.path()))},
            kConfigTitle, MessageIcon::Exclamation);
}

// Only a remembered name that matches one of the first ten names from io1 is adopted. Any other
// name leaves LPT1 in place.
void Player::restoreRememberedPort() {
    // A pedal that is not plugged in today leaves the usual first parallel port.
    const QString remembered = portChoice_.read().port;
    if (remembered.isEmpty() || remembered == settings_.lptPort) {
        return;
    }
    for (int index = 0; index < 10; ++index) {
        if (devices_.io1.portName(2, index) == remembered) {
            settings_.lptPort = remembered;
            return;
        }
    }
}

// Copies each interval from settings_, in milliseconds, onto its timer; called again whenever
// settings_ changes.
void Player::applyTimerIntervals() {
    timers_.hiResTimer1->setInterval(settings_.pedalIntervalMs);
    timers_.tmrPrePreload->setInterval(settings_.preMuteIntervalMs);
    timers_.tmrPreload->setInterval(settings_.bufferIntervalMs);
    timers_.tmrIstrs->setInterval(settings_.debounceIntervalMs);
}

void Player::applyGridLook() {
    view_.setGridLook(settings_);
}

void Player::setFilterCaption(int index, const QString& caption) {
    view_.setFilterButtonCaption(index, caption);
    view_.setFilterMenuCaption(index, caption);
}

// Unlike setFilterCaption, the menu entry gets the generic "Filtro" label, not the caption.
void Player::setFilterButtonCaption(int index, const QString& caption) {
    view_.setFilterButtonCaption(index, caption);
    view_.setFilterMenuCaption(index, QStringLiteral("Filtro"));
}

// Reads port names from the same source restoreRememberedPort searches.
QString Player::portName(int index) {
    return devices_.io1.portName(2, index);
}

// Called back by the settings dialog to finish a first start: views and volumes are filled, and
// the main window hidden by openSettingsFromScratch is shown.
void Player::completeStart() {
    fillViewsAndVolumes();
    view_.setMainWindowVisible(true);
    songList_.aggiornaDBG();
    songList_.aggiornaDBG2();
}

}  // namespace vandrelo
