/*
 * Covers how the player starts and ends. That means reading the settings file in the 2.8 record
 * layout, upgrading an older layout, the first start with no settings, finding the template
 * archive, making the working copy and the exit question. Startup writes eighteen settings records
 * through file28, then checks what load() returns and what the fake view, dialogs, port, timers
 * and media players show afterwards. ReadyStart puts two songs in the template so the start has a
 * first song to prepare and play with pedal 1. Shutdown starts a player and clears its messages
 * and log so that only the exit's effects are checked. Two plain tests cover the window resize
 * rule and the fade caption.
 */
#include "archive/sqlite_db.h"
#include "tests/player/player_fixture.h"

#include <QFile>

#include <gtest/gtest.h>

namespace vandrelo {
namespace {

using testing::PlayerFixture;
using testing::TempFolder;

using testing::kConfigTitle;
using testing::lines;

class Startup : public PlayerFixture {
protected:
    // Eighteen records in order: the version, the loop folder, and a numeric record whose fourth
    // value is the metronome beats. Then come the list font, the four timer intervals, two more
    // numeric records, ten folder records with the first and third set, and the column widths.
    QByteArray file28() const {
        return lines({"\"2.8\"", "\"" + root.file(QStringLiteral("Loop")) + "/\"", "5000,50,1,8",
                      "\"Arial\",12,#TRUE#,#FALSE#", "25,150,650,300",
                      "12648447,-2147483641,16377542,-2147483641", "-1,0,-1,0,0,0,-1",
                      "\"/musica/Rock/\"", "", "\"/musica/Latin/\"", "", "", "", "", "", "", "",
                      "180,55,41,40,40,100,100,90"});
    }
};

TEST_F(Startup, WithoutTheTemplateAnywhereTheMessageIsShownAndThePlayerEnds) {
    // With the template removed from the program folder and no other folder holding one, load ends
    // the player with a critical message.
    QFile::remove(QDir(programFolder()).filePath(QStringLiteral("vuoto.vdr")));
    writeSettings(file28());
    EXPECT_EQ(player().load(), Player::Start::Ended);
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_EQ(dialogs.messages().front(),
              (MessageRequest{
                  QStringLiteral(
                      "ATTENZIONE! Impossibile trovare la cartella con i file VDR. \r\n"
                      "I file VDR possono stare nella cartella del programma Sorvanta oppure \r\n"
                      "nella cartella default 'C:\\Programmi\\Vandrelo' "),
                  kConfigTitle, MessageIcon::Critical, MessageButtons::Ok, 0}));
    EXPECT_TRUE(view.ended);
    // No view fills, because the archive steps never ran.
    EXPECT_EQ(view.viewFills, 0);
    EXPECT_EQ(volume1.level(), -1);  // nothing else ran
}

TEST_F(Startup, TemplateIsLookedForInTheDataFolderThenBesideTheProgram) {
    QFile::remove(QDir(programFolder()).filePath(QStringLiteral("vuoto.vdr")));
    writeSettings(file28());
    // The template exists in both folders, and the data folder's copy is the one taken.
    for (const QString& folder : {folders.executable, folders.installedData}) {
        QDir().mkpath(folder);
        ASSERT_TRUE(QFile::copy(testing::templatePath(),
                                QDir(folder).filePath(QStringLiteral("vuoto.vdr"))));
    }
    EXPECT_EQ(player().load(), Player::Start::Ready);
    EXPECT_EQ(player().values().archiveFolder, folders.installedData);
}

TEST_F(Startup, NormalStartReadsTheSettingsAndShowsAnEmptyTitleList) {
    writeSettings(file28());
    // Port status 0 still gives a silent Ready start, and the port's setting A reads back 0.
    port.setStatus(0);
    EXPECT_EQ(player().load(), Player::Start::Ready);
    EXPECT_TRUE(dialogs.messages().isEmpty());
    EXPECT_EQ(port.settingA(), 0);
    EXPECT_EQ(player().values().archiveFolder, programFolder());
    // No user archive has been opened yet, so archivePath stays empty.
    EXPECT_EQ(player().values().archivePath, QString());

    // Working copy fresh from the template, both lists on it, the title view selected.
    const QString working = QDir(programFolder()).filePath(QStringLiteral("sorvanta.vdr"));
    // The working copy matches the template byte for byte, and both lists read from it.
    EXPECT_EQ(TempFolder::read(working), TempFolder::read(testing::templatePath()));
    EXPECT_EQ(player().songList().data1().database(), working);
    EXPECT_EQ(player().songList().data2().database(), working);
    EXPECT_EQ(view.viewEntries,
              (QStringList{" Alfabetica Tit [F8]", " Alfabetica Aut [F7]", " Scaletta 1  [F1]",
                           " Scaletta 2  [F2]", " Scaletta 3  [F3]", " Scaletta 4  [F4]",
                           " Scaletta 5  [F5]"}));
    // Entry 0, Alfabetica Tit, is selected, so the first list shows ListaTitoli.
    EXPECT_EQ(view.shownEntry, 0);
    EXPECT_EQ(player().songList().data1().recordSource(), QStringLiteral("ListaTitoli"));
    EXPECT_EQ(view.songCount, QStringLiteral("Songs: 0"));

    // Values from the file: timers, fonts, widths, flags, folders and their captions.
    EXPECT_EQ(player().timers().hiResTimer1->interval(), 25);
    EXPECT_EQ(player().timers().tmrPrePreload->interval(), 150);
    EXPECT_EQ(player().timers().tmrPreload->interval(), 650);
    EXPECT_EQ(player().timers().tmrIstrs->interval(), 300);
    EXPECT_FALSE(player().timers().hiResTimer1->isEnabled());
    EXPECT_EQ(view.listFont, (GridFont{QStringLiteral("Arial"), 12, true, false}));
    EXPECT_EQ(player().settings().metroBeats.toNumber(), 8);
    // Captions are the folders' last names. The first folder captions filter button 0 and the
    // third captions filter menu 2.
    EXPECT_EQ(view.filterButtons.value(0), QStringLiteral("Rock"));
    EXPECT_EQ(view.filterMenus.value(2), QStringLiteral("Latin"));
    EXPECT_FALSE(view.filterButtons.contains(1));  // an unset folder keeps its caption
    const auto& columns = view.layouts.value(Grid::List);
    // Finds a column by its field, or returns a default ColumnLayout when none matches.
    auto column = [&](const QString& field) {
        for (const ColumnLayout& c : columns) {
            if (c.field == field) {
                return c;
            }
        }
        return ColumnLayout{};
    };
    // Widths come from the last record: Titoli takes its first value 180, Capotasto its third 41
    // and Autore its last 90. Visibility comes from the flags record.
    EXPECT_EQ(column(QStringLiteral("Titoli")),
              (ColumnLayout{QStringLiteral("Titoli"), true, 180}));
    EXPECT_EQ(column(QStringLiteral("Capotasto")),
              (ColumnLayout{QStringLiteral("Capotasto"), false, 41}));
    EXPECT_EQ(column(QStringLiteral("Autore")), (ColumnLayout{QStringLiteral("Autore"), true, 90}));
    EXPECT_FALSE(column(QStringLiteral("Sca3")).visible);
    EXPECT_FALSE(column(QStringLiteral("Temp")).visible);

    // Volumes and the fade caption.
    EXPECT_EQ(volume1.level(), 65535);
    EXPECT_EQ(mediaPlayer1.volume(), -100);
    // load never touches the second media player, so its log is empty.
    EXPECT_EQ(log.withPrefix(QStringLiteral("MediaPlayer2.")), QStringList{});
    EXPECT_EQ(view.fadeDurata, QStringLiteral("1 mSec"));
    EXPECT_TRUE(view.mainVisible);
}

TEST_F(Startup, EveryStartBeginsWithAnEmptyListWhateverWasOpenBefore) {
    writeSettings(file28());
    const QString working = QDir(programFolder()).filePath(QStringLiteral("sorvanta.vdr"));
    // A working copy left over with a song in it is replaced at load by a fresh template copy.
    QFile::copy(testing::templatePath(), working);
    {
        SqliteDb db(working);
        db.exec(QStringLiteral("INSERT INTO Songs (Titoli) VALUES ('Rimasto dalla sera prima')"));
    }
    player().load();
    EXPECT_EQ(player().songList().data1().recordSet().count(), 0);
}

TEST_F(Startup, FirstStartHidesTheWindowAndOpensTheDialogWithItsDefaults) {
    // With no settings file at all, load reports FirstStart.
    EXPECT_EQ(player().load(), Player::Start::FirstStart);
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_EQ(dialogs.messages().front(),
              (MessageRequest{
                  QStringLiteral(
                      "ATTENZIONE! Questa è la prima volta che viene avviato Sorvanta.\r\n"
                      "E' necessario inserire la path della cartella di lavoro contenente i loop "
                      "audio, \r\ne le path delle sottocartelle con gli MP3 di vari generi "
                      "musicali. "),
                  kConfigTitle, MessageIcon::Critical, MessageButtons::Ok, 0}));
    EXPECT_FALSE(view.mainVisible);
    EXPECT_TRUE(view.settingsWindowMade);
    EXPECT_TRUE(player().settingsDialog().isLoaded());
    EXPECT_EQ(player().settingsDialog().state().textPed, QStringLiteral("40"));
    EXPECT_EQ(view.viewFills, 0);  // the archive steps wait for the dialog
    // No settings file is written until the dialog saves.
    EXPECT_FALSE(settingsFile.exists());

    player().settingsDialog().salvadati();
    EXPECT_TRUE(settingsFile.exists());
    EXPECT_EQ(settingsFile.read()->split('\n').size(), 19);  // 18 records, each ended by CR LF
    EXPECT_TRUE(view.mainVisible);
    EXPECT_EQ(view.viewEntries.size(), 7);
    EXPECT_EQ(volume1.level(), 65535);
    EXPECT_EQ(player().songList().data1().database(), QString());  // no archive until one is opened
}

TEST_F(Startup, OldLayoutIsUpgradedAtEveryStartUntilTheDialogCloses) {
    const QString loopFolder = root.file(QStringLiteral("Loop")) + "/";
    QDir().mkpath(loopFolder);
    // Old layout: the loop folder comes first, there is no version record, and there are only five
    // records.
    const QByteArray old = lines({"\"" + loopFolder + "\"", "5000,50,1,4",
                                  "\"Arial\",9.75,#FALSE#,#TRUE#", "30,200,700,500", "255,0"});
    writeSettings(old);
    EXPECT_EQ(player().load(), Player::Start::Upgraded);
    ASSERT_GE(dialogs.messages().size(), 1);
    EXPECT_EQ(
        dialogs.messages().front(),
        (MessageRequest{
            QStringLiteral(
                "ATTENZIONE! Il file di configurazione verrà aggiornato alla versione 2.5. \r\n"
                "Le precedenti versioni non saranno in grado di funzionare. \r\n"
                "Il vecchio file di configurazione verrà comunque salvato come "
                "Sorvanta.old "),
            kConfigTitle, MessageIcon::Critical, MessageButtons::Ok, 0}));
    // The old file is kept as the backup and the settings file is left unchanged, so the upgrade
    // repeats at every start until the dialog closes.
    EXPECT_EQ(TempFolder::read(settingsFile.backupPath()), old);
    EXPECT_EQ(TempFolder::read(settingsFile.path()), old);  // not rewritten
    // Values the old records do hold are still read, here timer interval 30 and list background
    // 255.
    EXPECT_EQ(player().timers().hiResTimer1->interval(), 30);
    EXPECT_EQ(player().settings().listBack.value(), 255);
    // No old song database in the loop folder: the list starts empty, on the working copy.
    EXPECT_EQ(player().songList().data1().recordSet().count(), 0);
    EXPECT_EQ(view.viewEntries.size(), 7);
    // The dialog's defaults are in, the folders emptied, and the dialog is not shown.
    EXPECT_TRUE(player().settingsDialog().isLoaded());
    // Fields the old layout lacks take the dialog's defaults: this font, empty MP3 folders and
    // column flag -1.
    EXPECT_EQ(view.listFont, (GridFont{QStringLiteral("MS Sans Serif"), 10, false, false}));
    for (const ProgramValue& folder : player().settings().mp3Folders) {
        EXPECT_EQ(folder, ProgramValue::text(QString()));
    }
    EXPECT_EQ(player().settings().columnShown.at(0), ProgramValue::number(-1));
}

TEST_F(Startup, UpgradeKeepsACopyOfTheOldSongDatabase) {
    const QString loopFolder = root.file(QStringLiteral("Loop")) + "/";
    QDir().mkpath(loopFolder);
    const QByteArray songs("not really a Jet file");
    // The content is not a real database, yet Songs.old must match it byte for byte.
    QFile out(loopFolder + "Songs.mdb");
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(songs);
    out.close();
    writeSettings(lines({"\"" + loopFolder + "\"", "5000,50,1,4", "\"Arial\",9.75,#FALSE#,#TRUE#",
                         "30,200,700,500", "255,0"}));
    player().load();
    EXPECT_EQ(TempFolder::read(loopFolder + "Songs.old"), songs);
}

TEST_F(Startup, DamagedSettingsNeverStopTheStart) {
    // Four kinds of damage: a file that stops early, records of the wrong kinds, binary bytes and
    // an empty file. The explicit length of 10 keeps the embedded zero bytes.
    const QByteArray cases[] = {
        lines({"\"2.8\"", "\"/loop/\"", "5000,50"}),                      // ends early
        lines({"\"2.8\"", "\"/loop/\"", "5000,50,1,4", "12,\"Arial\""}),  // wrong kinds
        QByteArray("\xff\xfe\x00garbage\x00", 10),
        QByteArray(),
    };
    for (const QByteArray& content : cases) {
        writeSettings(content);
        // A fresh Player per case, with only the program folder set, so no state carries over from
        // one case to the next.
        Player fresh(devices, PlayerFolders{programFolder(), {}, {}, {}}, settingsFile, view);
        const Player::Start outcome = fresh.load();
        // Any outcome but Ended passes, and the seven view entries must always be built.
        EXPECT_NE(outcome, Player::Start::Ended);
        EXPECT_EQ(view.viewEntries.size(), 7);
    }
}

TEST(ResizeRule, LargerIsKeptSmallerIsRaisedToTheDesign) {
    // Each dimension is compared with the design: a smaller one is raised to it, a larger one
    // kept, and nullopt means no change is needed. In these cases widths of 4000 and below give
    // nullopt whatever the height, while 4001x100 is raised to the full design size.
    const QSize design(11775, 7800);
    struct Case {
        int width, height;
        std::optional<QSize> wanted;
    };
    const Case cases[] = {
        {3000, 500, std::nullopt},          // minimised
        {4000, 9000, std::nullopt},         // minimised
        {11775, 7800, std::nullopt},        // as designed
        {18000, 12000, std::nullopt},       // enlarged for a music stand
        {18000, 7800, std::nullopt},        // wider only
        {11775, 6000, QSize(11775, 7800)},  // too low
        {9000, 9000, QSize(11775, 9000)},   // narrower, taller is fine
        {4001, 100, QSize(11775, 7800)},    // both too small
        {20000, 7000, QSize(20000, 7800)},  // wider but too low
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Player::resizedOuterSize(QSize(c.width, c.height), design), c.wanted)
            << c.width << "x" << c.height;
    }
}

TEST(FadeDurata, CaptionIsTheTicksOfAFadeTimesTheStep) {
    EXPECT_EQ(Player::fadeDurataCaption(50), QStringLiteral("1 mSec"));
    EXPECT_EQ(Player::fadeDurataCaption(600), QStringLiteral("22 mSec"));
    EXPECT_EQ(Player::fadeDurataCaption(280), QStringLiteral("10 mSec"));
}

// The demo's start: the pedal connected and the first song prepared, so that pedal 1 plays it.
class ReadyStart : public testing::PlayerFixture {
protected:
    void SetUp() override {
        PlayerFixture::SetUp();
        const QString pop = root.file(QStringLiteral("Pop")) + "/";
        QDir().mkpath(pop);
        QFile(pop + "azzurro.mp3").open(QIODevice::WriteOnly);
        // The first folder record points at the Pop folder that holds azzurro.mp3, so the first
        // song's groove is found.
        writeSettings(lines({"\"2.8\"", "\"/loop/\"", "5000,50,1,4", "\"Arial\",10,#FALSE#,#FALSE#",
                             "40,200,700,500", "12648447,-2147483641,16377542,-2147483641",
                             "-1,-1,-1,0,0,0,-1", "\"" + pop + "\"", "", "", "", "", "", "", "", "",
                             "", "170,55,41,40,40,100,100,100"}));
        // The songs the player starts with are those of the template it finds.
        SqliteDb db(QDir(programFolder()).filePath(QStringLiteral("vuoto.vdr")));
        // Groove1 is each title in lower case plus .mp3, so Azzurro gets azzurro.mp3 and Volare
        // gets a file that does not exist.
        for (const char* song : {"Azzurro", "Volare"}) {
            SqliteStatement insert = db.prepare(
                {QStringLiteral("INSERT INTO Songs (Titoli, Autore, Groove1, Loop, BPM) "
                                "VALUES (?, ' ', ?, 0, 120)"),
                 {QString::fromLatin1(song), QString::fromLatin1(song).toLower() + ".mp3"}});
            insert.step();
        }
    }
};

TEST_F(ReadyStart, ConnectsThePedalAndPreparesTheFirstSongSoPedalOnePlaysIt) {
    // The interface is present, but load alone does not connect it.
    port.setStatus(port_status::kPresent);
    ASSERT_EQ(player().load(), Player::Start::Ready);
    EXPECT_FALSE(player().playback().hwConnected);  // a start without the option connects nothing

    // Connects the interface and prepares the first song, Azzurro, without playing it.
    player().makeReadyForFirstSong();
    EXPECT_TRUE(player().playback().hwConnected);
    EXPECT_EQ(player().playback().groove1File, QStringLiteral("azzurro.mp3"));
    EXPECT_FALSE(mediaPlayer1.isPlaying());
    EXPECT_TRUE(dialogs.messages().isEmpty());

    time.advance(1000);  // the preload chain, the count-in
    // A pedal 1 press and release, 100 ms each, starts the prepared groove.
    port.setStatus(port_status::kPresent | port_status::kPedal1);
    time.advance(100);
    port.setStatus(port_status::kPresent);
    time.advance(100);
    EXPECT_TRUE(mediaPlayer1.isPlaying());
}

TEST_F(ReadyStart, WithoutTheInterfaceItSaysSoAndPreparesNothing) {
    // Status 0 means no interface, so there is one warning, no song is prepared, and letting time
    // pass plays nothing.
    port.setStatus(0);
    ASSERT_EQ(player().load(), Player::Start::Ready);
    player().makeReadyForFirstSong();
    EXPECT_FALSE(player().playback().hwConnected);
    EXPECT_EQ(player().playback().groove1File, QString());
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_EQ(dialogs.messages().front().text,
              QStringLiteral("Attenzione!!! L'interfaccia hardware non è connessa!"));
    time.advance(1000);
    EXPECT_FALSE(mediaPlayer1.isPlaying());
}

}  // namespace
}  // namespace vandrelo

namespace vandrelo {
namespace {

class Shutdown : public testing::PlayerFixture {
protected:
    void SetUp() override {
        PlayerFixture::SetUp();
        writeSettings(QByteArray());  // any file: an upgrade start is fine here
        player().load();
        // Start messages and log entries are cleared so each test sees only what the exit does.
        dialogs.clear();
        log.clear();
    }
};

TEST_F(Shutdown, TheQuestionDefaultsToNoAndPollingRestarts) {
    // The timer is off before the question, and answering No turns it back on.
    player().timers().hiResTimer1->setEnabled(false);
    EXPECT_FALSE(player().unload());  // Enter answers No, the default
    // Default button index 1 is No in the YesNo pair, so Enter answers No.
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_EQ(dialogs.messages().front(),
              (MessageRequest{QStringLiteral(" Sei sicuro di voler terminare il programma? "),
                              QStringLiteral("Uscita da Sorvanta"), MessageIcon::Exclamation,
                              MessageButtons::YesNo, 1}));
    EXPECT_TRUE(player().timers().hiResTimer1->isEnabled());
}

TEST_F(Shutdown, YesEndsWithTheInterfaceDisconnected) {
    dialogs.answerNext(MessageAnswer::Yes);
    // Yes ends with the interface disconnected and the polling timer off.
    EXPECT_TRUE(player().unload());
    EXPECT_FALSE(player().playback().hwConnected);
    EXPECT_FALSE(player().timers().hiResTimer1->isEnabled());
}

TEST_F(Shutdown, EsciTurnsEverythingOffBeforeAsking) {
    // menuEsci turns things off before it asks: the port's first write is 0, the LEDs go red and
    // grey, and the loop player is stopped.
    player().menuEsci();
    EXPECT_EQ(port.writes().value(0, -1), 0);
    EXPECT_EQ(view.leds.value(Led::LedConnect), led_color::kRed);
    EXPECT_EQ(view.leds.value(Led::LedPed1), led_color::kGrey);
    EXPECT_TRUE(log.entries().contains(QStringLiteral("Loop.Stop")));
}

}  // namespace
}  // namespace vandrelo
