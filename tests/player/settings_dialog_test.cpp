/*
 * Tests the settings dialog and the click output settings inside a running player started from
 * real files. SettingsDialogs writes a 2.8 file through the settings codec, loads the player and
 * opens the dialog. Each test then drives the dialog's clicks and texts and checks three places:
 * the dialog state, the program settings and the fake view. ClickSettings covers the station file,
 * which holds this computer's click output and level apart from the settings file: the file is
 * read at each start, its values are held until "Applica" or the close, and it is written only at
 * the close. Fake dialogs supply or withhold colour and font choices, and a withheld choice acts
 * as a cancel.
 */
#include "settings/settings_dialog.h"
#include "settings/settings_codec.h"
#include "settings/side_file.h"
#include "tests/player/player_fixture.h"

#include <gtest/gtest.h>

namespace vandrelo {
namespace {

using testing::PlayerFixture;

// The dialog as the running player has it: after a normal start from a 2.8 file.
class SettingsDialogs : public PlayerFixture {
protected:
    // Starts from a default record with the loop folder and MP3 folder 1 set to paths under the
    // temporary root.
    void SetUp() override {
        PlayerFixture::SetUp();
        SettingsRecord written;
        written.loopFolder = ProgramValue::text(root.file(QStringLiteral("Loop")) + "/");
        written.mp3Folders.at(1) = ProgramValue::text(root.file(QStringLiteral("Sparita")) + "/");
        // In this file -1 marks a column as shown and 0 as hidden; the dialog state shows this as
        // true and false.
        written.columnShown = {ProgramValue::number(-1), ProgramValue::number(-1),
                               ProgramValue::number(-1), ProgramValue::number(0),
                               ProgramValue::number(0),  ProgramValue::number(0),
                               ProgramValue::number(-1)};
        writeSettings(vandrelo::writeSettings(written));
        // Only the loop folder is created; "Sparita" never exists, so MP3 folder 1 is a folder
        // that has vanished.
        QDir().mkpath(root.file(QStringLiteral("Loop")));
        ASSERT_EQ(player().load(), Player::Start::Ready);
        dialog().open();
    }

    SettingsDialog& dialog() { return player().settingsDialog(); }
};

TEST_F(SettingsDialogs, LoadShowsTheProgramValues) {
    const SettingsDialog::State& s = dialog().state();
    // Four beats, the default in the record, appear padded as " 4 ".
    EXPECT_EQ(s.quartiText, QStringLiteral(" 4 "));
    EXPECT_EQ(s.textFreq, QStringLiteral("5000"));
    EXPECT_EQ(s.textPed, QStringLiteral("40"));
    EXPECT_EQ(s.waveCaption,
              QStringLiteral("Loop wave: ") + root.file(QStringLiteral("Loop")) + "/");
    EXPECT_EQ(s.mp3Captions.at(0), QStringLiteral("MP3 (0): "));
    EXPECT_EQ(s.ports, QStringList{"LPT1:"});
    EXPECT_EQ(s.portText, QStringLiteral("LPT1:"));
    EXPECT_EQ(s.columns, (std::array<bool, 7>{true, true, true, false, false, false, true}));
    EXPECT_FALSE(s.chooserVisible);
    EXPECT_FALSE(s.vuotoEnabled);
    EXPECT_FALSE(s.confermaEnabled);
}

// Five beats is not one of the list entries, so the box shows its design text, yet saving writes 5
// back as the fourth field of the third record.
TEST_F(SettingsDialogs, BeatsOutsideTheListShowTheDesignTextAndAreKept) {
    player().settings().metroBeats = ProgramValue::number(5);
    dialog().load();
    EXPECT_EQ(dialog().state().quartiText, QStringLiteral("Combo1"));
    dialog().salvadati();
    EXPECT_TRUE(settingsFile.read()->contains("5000,50,1,5\r\n"));
}

// A zero width for the title column makes load reset widths, shown columns and both fonts to their
// defaults, even though the list font was just set to Arial 14.
TEST_F(SettingsDialogs, ZeroTitleWidthLoadsEveryDefault) {
    player().settings().columnWidth.fill(0);
    player().settings().columnShown.fill(ProgramValue());
    player().settings().listFont = {QStringLiteral("Arial"), 14, true, true};
    dialog().load();
    EXPECT_EQ(player().settings().columnWidth,
              (std::array<double, 8>{170, 55, 41, 40, 40, 100, 100, 100}));
    EXPECT_EQ(player().settings().columnShown.at(6), ProgramValue::number(-1));
    EXPECT_EQ(player().settings().columnShown.at(3), ProgramValue::number(0));
    EXPECT_EQ(view.listFont, (GridFont{QStringLiteral("MS Sans Serif"), 10, false, false}));
    EXPECT_EQ(view.stripFont, view.listFont);
}

// The chooser returns "…/Latin" and conferma adds the closing "/"; both the filter button and its
// menu take the last folder name at once, before any save.
TEST_F(SettingsDialogs, AssigningAGenreFolderCaptionsItsFilterAtOnce) {
    const QString latin = root.file(QStringLiteral("Mp3/Latin"));
    QDir().mkpath(latin);
    dialog().clickMp3(2);
    EXPECT_TRUE(dialog().state().chooserVisible);
    // While an MP3 folder is picked, "Vuoto" is enabled and that folder's caption is bold;
    // conferma hides the chooser and sets boldMp3 back to -1.
    EXPECT_TRUE(dialog().state().vuotoEnabled);
    EXPECT_EQ(dialog().state().boldMp3, 2);
    dialog().chooseFolder(latin);  // the chooser gives the folder without its closing separator
    dialog().conferma();
    EXPECT_EQ(player().settings().mp3Folders.at(2), ProgramValue::text(latin + "/"));
    EXPECT_EQ(view.filterButtons.value(2), QStringLiteral("Latin"));
    EXPECT_EQ(view.filterMenus.value(2), QStringLiteral("Latin"));
    EXPECT_EQ(dialog().state().mp3Captions.at(2), QStringLiteral("MP3 (2): ") + latin + "/");
    EXPECT_FALSE(dialog().state().chooserVisible);
    EXPECT_EQ(dialog().state().boldMp3, -1);
}

// The button caption becomes a single space and the dialog caption keeps only its prefix.
TEST_F(SettingsDialogs, ClearingAFolderLeavesItEmptyAndBlanksItsButton) {
    dialog().clickMp3(0);
    dialog().vuoto();
    EXPECT_EQ(player().settings().mp3Folders.at(0), ProgramValue::text(QString()));
    EXPECT_EQ(view.filterButtons.value(0), QStringLiteral(" "));
    EXPECT_EQ(dialog().state().mp3Captions.at(0), QStringLiteral("MP3 (0): "));
}

// Just clicking folder 1 replaces its missing path with "/", with no conferma, and the close saves
// it as a "/" record.
TEST_F(SettingsDialogs, AVanishedFolderBecomesTheRootEvenWithoutConfirming) {
    dialog().clickMp3(1);
    EXPECT_EQ(player().settings().mp3Folders.at(1), ProgramValue::text(QStringLiteral("/")));
    dialog().salvadati();
    EXPECT_TRUE(settingsFile.read()->contains("\r\n\"/\"\r\n"));
}

// Moving from an MP3 folder to the loop folder disables "Vuoto", so the loop folder can be chosen
// but never emptied.
TEST_F(SettingsDialogs, TheLoopFolderCanBeReassignedButNeverCleared) {
    dialog().clickMp3(3);
    dialog().clickWave();
    EXPECT_TRUE(dialog().state().waveBold);
    EXPECT_EQ(dialog().state().boldMp3, -1);
    EXPECT_FALSE(dialog().state().vuotoEnabled);
    EXPECT_TRUE(dialog().state().confermaEnabled);
    dialog().chooseFolder(QStringLiteral("/"));
    dialog().conferma();
    EXPECT_EQ(player().settings().loopFolder, ProgramValue::text(QStringLiteral("/")));
}

// Each edit of the port text is stored in the settings at once, so dropping the colon already
// changes the port.
TEST_F(SettingsDialogs, PortEditsDisconnectAtTheFirstChangedCharacter) {
    dialog().portChanged(QStringLiteral("LPT1:"));
    EXPECT_EQ(player().settings().lptPort, QStringLiteral("LPT1:"));
    dialog().portChanged(QStringLiteral("LPT1"));
    EXPECT_EQ(player().settings().lptPort, QStringLiteral("LPT1"));
}

// The choice goes to the port choice store straight away.
TEST_F(SettingsDialogs, TheChosenPortIsRememberedAndUsedAtTheNextStartWhenPresent) {
    const QString keyboard = QStringLiteral(u"Tastiera (Pag giù / Pag su)");
    dialog().portChanged(keyboard);
    EXPECT_EQ(player().portChoice().read().port, keyboard);

    struct Case {
        QStringList ports;
        QString expected;
    };
    // In the second case the keyboard port is not offered, and the start falls back to "LPT1:".
    const Case cases[] = {
        {{QStringLiteral("LPT1:"), keyboard}, keyboard},
        {{QStringLiteral("LPT1:")}, QStringLiteral("LPT1:")},  // that pedal is not here today
    };
    for (const Case& c : cases) {
        port.setPorts(c.ports);
        // Each case starts a separate Player with its own view on the same files and the fake
        // port's list of the moment.
        testing::FakeAudioView otherView;
        Player next(devices, PlayerFolders{programFolder(), {}, {}, {}}, settingsFile, otherView);
        ASSERT_EQ(next.load(), Player::Start::Ready);
        EXPECT_EQ(next.settings().lptPort, c.expected)
            << c.ports.join(QLatin1Char(',')).toStdString();
    }
}

// The first click has no colour queued and acts as a cancel: the dialog is shown once and the box
// keeps its colour.
TEST_F(SettingsDialogs, ColourDialogStartsFromTheBoxAndCancelKeepsIt) {
    const std::int32_t before = dialog().state().colours.at(2);
    dialog().clickColour(SettingsDialog::ColourBox::StripBack);
    EXPECT_EQ(dialogs.colorDialogs(), 1);
    EXPECT_EQ(dialog().state().colours.at(2), before);
    dialogs.chooseColorNext(0x0000FF);
    dialog().clickColour(SettingsDialog::ColourBox::StripBack);
    EXPECT_EQ(dialog().state().colours.at(2), 0x0000FF);
    // The chosen colour stays in the dialog until "Applica" copies it into the settings.
    EXPECT_EQ(player().settings().stripBack.value(), before);  // grids change at "Applica"
    dialog().applica();
    EXPECT_EQ(player().settings().stripBack.value(), 0x0000FF);
}

// The second apriFont has no font queued; the cancel still copies the list font over the strip
// font set just before.
TEST_F(SettingsDialogs, FontGoesToBothGridsAtOnceAndCancelCopiesTheListFont) {
    dialogs.chooseFontNext(FontChoice{QStringLiteral("DejaVu Sans"), 11.5, true, false});
    dialog().apriFont();
    EXPECT_EQ(view.listFont, (GridFont{QStringLiteral("DejaVu Sans"), 11.5, true, false}));
    EXPECT_EQ(view.stripFont, view.listFont);
    player().settings().stripFont = {QStringLiteral("Other"), 8, false, false};
    dialog().apriFont();  // cancelled
    EXPECT_EQ(player().settings().stripFont, player().settings().listFont);
}

// Only the leading number of each text counts: "15 ms" gives 15, "veloce" has none and gives 0,
// and "880.5Hz" gives 880.5.
TEST_F(SettingsDialogs, ApplyingTakesTheLeadingNumbersOfTheTexts) {
    dialog().setTimerText(0, QStringLiteral("15 ms"));
    dialog().setTimerText(3, QStringLiteral("veloce"));
    dialog().setTextFreq(QStringLiteral("880.5Hz"));
    dialog().setCheckMetro(false);
    dialog().applica();
    EXPECT_EQ(player().timers().hiResTimer1->interval(), 15);
    EXPECT_EQ(player().timers().tmrIstrs->interval(), 0);
    EXPECT_EQ(player().settings().metroFreq, ProgramValue::number(880.5));
    EXPECT_EQ(player().settings().metroOn, ProgramValue::number(0));
}

// Column 4 turned on shows up as the fifth field of the record, and the view goes back to entry 0
// ("ListaTitoli") from view 3.
TEST_F(SettingsDialogs, ClosingSavesAppliesAndSwitchesBackToTheTitleView) {
    dialog().setColumn(4, true);
    player().songList().selectView(3);
    dialog().salvadati();
    EXPECT_FALSE(dialog().isLoaded());
    EXPECT_EQ(player().settings().columnShown.at(4), ProgramValue::number(-1));
    EXPECT_TRUE(settingsFile.read()->contains("\r\n-1,-1,-1,0,-1,0,-1\r\n"));
    EXPECT_EQ(view.shownEntry, 0);
    EXPECT_EQ(player().songList().data1().recordSource(), QStringLiteral("ListaTitoli"));
    EXPECT_EQ(view.viewEntries.size(), 7);
    EXPECT_EQ(volume1.level(), 65535);
    EXPECT_TRUE(view.mainVisible);
    // After the close isLoaded is false, so a second call changes nothing.
    dialog().salvadati();  // a closed dialog does not save again
    EXPECT_EQ(view.viewEntries.size(), 7);
}

// The click's output and level: what this computer remembers in its station file, shown when the
// dialog opens, applied to the sound output by "Applica" and by the close, and at every start.
class ClickSettings : public PlayerFixture {
protected:
    // The output names the fake sound output offers or may offer; kUsb is offered only after
    // setClickOutputs adds it.
    const QString kSongs = QStringLiteral("Uscita dei brani");
    const QString kNone = QStringLiteral("nessuna");
    const QString kUsb = QStringLiteral("Scheda USB (canali 1-2)");

    void SetUp() override {
        PlayerFixture::SetUp();
        // A default settings record is written so every start is a normal one.
        writeSettings(vandrelo::writeSettings(SettingsRecord{}));
    }

    // The station file lives in the config folder beside the settings file; remember() asserts
    // that the write succeeded.
    SideFile station() const { return stationFile(configFolder()); }
    void remember(const QMap<QString, QString>& values) { ASSERT_TRUE(station().write(values)); }
    void start() {
        ASSERT_EQ(player().load(), Player::Start::Ready);
        dialog().open();
    }
    SettingsDialog& dialog() { return player().settingsDialog(); }
    const SettingsDialog::State& shown() { return dialog().state(); }
};

TEST_F(ClickSettings, AStartAppliesTheRememberedValuesAndTheDialogShowsThem) {
    remember(
        {{station_key::kClickOutput, kNone}, {station_key::kClickLevel, QStringLiteral("35")}});
    start();
    EXPECT_EQ(audioOutput.clickOutput(), kNone);
    EXPECT_EQ(audioOutput.clickLevel(), 35);
    // The dialog lists only the outputs the sound output offers right now.
    EXPECT_EQ(shown().clickOutputs, (QStringList{kSongs, kNone}));
    EXPECT_EQ(shown().clickOutput, kNone);
    EXPECT_EQ(shown().clickLevel, 35);
}

// With no station file, the start leaves the output and level set on the fake untouched.
TEST_F(ClickSettings, NothingRememberedKeepsTheOutputAsItIs) {
    audioOutput.setClickLevel(80);
    start();
    EXPECT_EQ(audioOutput.clickOutput(), kSongs);
    EXPECT_EQ(audioOutput.clickLevel(), 80);
    EXPECT_EQ(shown().clickOutput, kSongs);
    EXPECT_EQ(shown().clickLevel, 80);
}

TEST_F(ClickSettings, RememberedLevelsAreKeptWithinTheScale) {
    struct Case {
        const char* text;
        int level;
    };
    // Each case sets the level to 100 first. Text is trimmed, and numbers outside 0 to 100 are
    // clamped: 250 gives 100 and -3 gives 0. For "forte" and an empty text the level ends at 100,
    // the value set just before.
    for (const Case& c : {Case{"0", 0}, Case{" 55 ", 55}, Case{"250", 100}, Case{"-3", 0},
                          Case{"forte", 100}, Case{"", 100}}) {
        remember({{station_key::kClickLevel, QString::fromLatin1(c.text)}});
        audioOutput.setClickLevel(100);
        dialog().applyRememberedClick();
        EXPECT_EQ(audioOutput.clickLevel(), c.level) << c.text;
    }
}

TEST_F(ClickSettings, SavingAppliesAtOnceAndWritesTheStationFileOnly) {
    remember({{station_key::kWindow, QStringLiteral("10,20,800,600")}});
    start();
    dialog().chooseClickOutput(kNone);
    dialog().setClickLevel(40);
    // Choices made in the dialog reach the output only when the dialog is closed or "Applica" is
    // pressed.
    EXPECT_EQ(audioOutput.clickOutput(), kSongs) << "held until applied";
    EXPECT_EQ(audioOutput.clickLevel(), 100);
    dialog().salvadati();
    EXPECT_EQ(audioOutput.clickOutput(), kNone);
    EXPECT_EQ(audioOutput.clickLevel(), 40);
    // The close adds the click keys next to the window key already in the file, and keeps that
    // key.
    EXPECT_EQ(station().read(),
              (QMap<QString, QString>{{station_key::kClickOutput, kNone},
                                      {station_key::kClickLevel, QStringLiteral("40")},
                                      {station_key::kWindow, QStringLiteral("10,20,800,600")}}));
    const QByteArray ini = settingsFile.read().value_or(QByteArray());
    EXPECT_FALSE(ini.contains("nessuna"));
    // The click goes only to the station file; the settings file stays exactly what the codec
    // writes for the current settings.
    EXPECT_EQ(ini, vandrelo::writeSettings(player().settings())) << "its layout never changes";

    // The next start of the program on this computer.
    FakeAudioOutput nextOutput;
    // A fresh output for the next start, so the values it ends with can only come from the station
    // file.
    PlayerDevices withOutput{timers,       clock,        diskFiles, dialogs, launcher,  port,
                             mediaPlayer1, mediaPlayer2, volume1,   loop,    clickTone, nextOutput};
    testing::FakeAudioView otherView;
    Player next(withOutput, PlayerFolders{programFolder(), {}, {}, {}}, settingsFile, otherView);
    ASSERT_EQ(next.load(), Player::Start::Ready);
    EXPECT_EQ(nextOutput.clickOutput(), kNone);
    EXPECT_EQ(nextOutput.clickLevel(), 40);
}

TEST_F(ClickSettings, ApplicaAppliesWithoutWriting) {
    start();
    dialog().setClickLevel(60);
    dialog().chooseClickOutput(kNone);
    dialog().applica();
    EXPECT_EQ(audioOutput.clickOutput(), kNone);
    EXPECT_EQ(audioOutput.clickLevel(), 60);
    // "Applica" writes nothing, so the station file stays empty.
    EXPECT_TRUE(station().read().isEmpty());
}

// An output that is not offered is ignored and keeps the current one; a level of 130 is clamped to
// 100.
TEST_F(ClickSettings, AChoiceTheOutputDoesNotOfferIsNoChoice) {
    start();
    dialog().chooseClickOutput(kUsb);
    dialog().setClickLevel(130);
    EXPECT_EQ(shown().clickOutput, kSongs);
    EXPECT_EQ(shown().clickLevel, 100);
    dialog().salvadati();
    EXPECT_EQ(audioOutput.clickOutput(), kSongs);
    // Since no output was taken, the close writes no click output key.
    EXPECT_EQ(station().value(station_key::kClickOutput), QString());
}

TEST_F(ClickSettings, ClosingWithoutTouchingTheClickChangesNothing) {
    audioOutput.setClickOutput(kNone);
    audioOutput.setClickLevel(70);
    start();
    dialog().setTimerText(0, QStringLiteral("25"));  // other settings change
    // Loading the defaults changes timers and the rest but leaves both click values as they were.
    dialog().parametribase();                        // and the defaults leave the click alone
    EXPECT_EQ(shown().clickOutput, kNone);
    EXPECT_EQ(shown().clickLevel, 70);
    dialog().salvadati();
    EXPECT_EQ(audioOutput.clickOutput(), kNone);
    EXPECT_EQ(audioOutput.clickLevel(), 70);
    // With nothing chosen, the close writes no station file, even though the output differs from
    // its default.
    EXPECT_FALSE(QFile::exists(station().path())) << "an untouched default is not pinned";
}

TEST_F(ClickSettings, AnUnpluggedOutputFallsBackButStaysRememberedUntilAnotherIsPicked) {
    // The remembered USB output is not offered at this start, so the default output is used while
    // the level 70 still applies.
    remember({{station_key::kClickOutput, kUsb}, {station_key::kClickLevel, QStringLiteral("70")}});
    start();
    EXPECT_EQ(audioOutput.clickOutput(), kSongs) << "not offered today: the default";
    EXPECT_EQ(audioOutput.clickLevel(), 70);
    EXPECT_EQ(shown().clickOutput, kSongs);
    dialog().setClickLevel(50);
    dialog().salvadati();
    EXPECT_EQ(audioOutput.clickOutput(), kSongs);
    // Saving keeps the remembered USB choice and stores only the new level.
    EXPECT_EQ(station().value(station_key::kClickOutput), kUsb);
    EXPECT_EQ(station().value(station_key::kClickLevel), QStringLiteral("50"));

    // Plugged in again: the dialog shows it and its close takes it.
    audioOutput.setClickOutputs({kSongs, kUsb, kNone});
    // Once the output offers USB again, opening the dialog shows it and the close applies it.
    dialog().open();
    EXPECT_EQ(shown().clickOutput, kUsb);
    dialog().salvadati();
    EXPECT_EQ(audioOutput.clickOutput(), kUsb);

    // The performer picks the default: that is what is remembered from now on.
    dialog().open();
    // An explicit pick of the default replaces the remembered choice in the file.
    dialog().chooseClickOutput(kSongs);
    dialog().salvadati();
    EXPECT_EQ(audioOutput.clickOutput(), kSongs);
    EXPECT_EQ(station().value(station_key::kClickOutput), kSongs);
}

TEST_F(ClickSettings, AStationFileThatCannotBeWrittenIsSaidAndTheChoiceStillActs) {
    start();
    // A folder at the file's path makes the write fail.
    ASSERT_TRUE(QDir().mkpath(station().path()));  // a folder where the file should be
    dialog().chooseClickOutput(kNone);
    dialog().salvadati();
    EXPECT_EQ(audioOutput.clickOutput(), kNone);
    ASSERT_EQ(dialogs.messages().size(), 1);
    // The failure gives one message with the native path, and the chosen output still acts until
    // the program ends.
    EXPECT_EQ(dialogs.messages().front().text,
              QStringLiteral("Impossibile salvare l'uscita e il livello del click nel file %1. "
                             "Valgono fino alla chiusura del programma.")
                  .arg(QDir::toNativeSeparators(station().path())));
    EXPECT_EQ(dialogs.messages().front().title, QStringLiteral("Sorvanta: Configurazione"));
}

}  // namespace
}  // namespace vandrelo
