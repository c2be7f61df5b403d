/*
 * Starts the player from settings files that are damaged, not settings files at all, or of the old
 * layout, and checks three things: the one message it shows, the backup copies it leaves on disk,
 * and the values it still reads. DamagedSettingsStart builds a 2.8 file around a chosen fourth
 * record and gives the paths of the numbered backups. NoSettingsStart runs one test over a table
 * of files. Each test writes the file before calling load, so the player reads that file. Messages
 * come from the fake dialogs, backups are read straight from disk, and the values read are checked
 * in the view, the settings and the timers.
 */
#include "tests/player/player_fixture.h"

#include <QFile>

#include <gtest/gtest.h>

namespace vandrelo {
namespace {

using testing::PlayerFixture;
using testing::TempFolder;

using testing::kConfigTitle;
using testing::lines;

// Gives tests a settings file to write and the backup names to check; the player itself comes from
// PlayerFixture.
class DamagedSettingsStart : public PlayerFixture {
protected:
    // A 2.8 file with MP3 folder 0 set and record 4 as given.
    QByteArray file28(const QString& record4) const {
        // Records in file order: version, loop folder, the record whose fourth field is the beat
        // count, then font, timers, colours and shown columns, the eighth record (MP3 folder 0),
        // blanks and the column widths.
        return lines({"\"2.8\"", "\"/musica/Loop/\"", "5000,50,1,8", record4, "25,150,650,300",
                      "12648447,-2147483641,16377542,-2147483641", "-1,0,-1,0,0,0,-1",
                      "\"/musica/Rock/\"", "", "", "", "", "", "", "", "", "",
                      "180,55,41,40,40,100,100,90"});
    }
    // Number 0 is the plain backup path and any other number adds a suffix, so backup(1) is
    // backupPath() followed by ".1", the name the upgrade message gives as Sorvanta.old.1.
    QString backup(int number) const {
        return settingsFile.backupPath() +
               (number == 0 ? QString() : QStringLiteral(".%1").arg(number));
    }
};

// One field that cannot be read costs that field alone: every other record is read, the performer
// is told once which record, and opening and closing the dialog loses nothing they set.
TEST_F(DamagedSettingsStart, OneBadFieldCostsOnlyThatFieldAndIsSaidOnce) {
    // The second field of record 4, the list font's size, is not a number, so the message names
    // record 4 and "dimensione".
    const QByteArray original = file28(QStringLiteral("\"Arial\",abc,#TRUE#,#FALSE#"));
    writeSettings(original);
    EXPECT_EQ(player().load(), Player::Start::Ready);
    ASSERT_EQ(dialogs.messages().size(), 1);
    const MessageRequest& said = dialogs.messages().front();
    EXPECT_EQ(said.title, kConfigTitle);
    EXPECT_EQ(said.icon, MessageIcon::Exclamation);
    EXPECT_TRUE(said.text.contains(QStringLiteral("- riga 4 (carattere dell'elenco): dimensione")))
        << said.text.toStdString();
    EXPECT_TRUE(said.text.contains(QDir::toNativeSeparators(settingsFile.backupPath())))
        << said.text.toStdString();
    // The unreadable file is copied whole to the backup before anything else is written.
    EXPECT_EQ(TempFolder::read(settingsFile.backupPath()), original);

    // The caption is the last folder name of the eighth record, which is read even though record 4
    // failed.
    EXPECT_EQ(view.filterButtons.value(0), QStringLiteral("Rock"));
    EXPECT_EQ(player().settings().listFont.name, QStringLiteral("Arial"));
    // The first field of record 5 becomes the first timer's interval, and the last field of the
    // width record becomes column 7's width.
    EXPECT_EQ(player().timers().hiResTimer1->interval(), 25);
    EXPECT_EQ(player().settings().columnWidth.at(7), 90);

    player().settingsDialog().open();
    player().settingsDialog().salvadati();
    const QByteArray saved = settingsFile.read().value_or(QByteArray());
    EXPECT_TRUE(saved.contains("\r\n\"/musica/Rock/\"\r\n")) << saved.constData();
    EXPECT_TRUE(saved.contains("\r\n-1,0,-1,0,0,0,-1\r\n")) << saved.constData();
    EXPECT_TRUE(saved.contains("\r\n180,55,41,40,40,100,100,90\r\n")) << saved.constData();
    // Saving from the dialog rewrites the settings file but leaves the backup alone and makes no
    // numbered backup.
    EXPECT_EQ(TempFolder::read(settingsFile.backupPath()), original);
    EXPECT_FALSE(QFileInfo::exists(backup(1)));
}

// One row of the table: a test name, the file's bytes and the words the message must use after the
// file's path.
struct NoSettingsCase {
    const char* name;
    QByteArray bytes;
    const char* said;
};

// Prints only the name, so a failing parameterised test does not dump the raw bytes.
void PrintTo(const NoSettingsCase& c, std::ostream* out) {
    *out << c.name;
}

class NoSettingsStart : public DamagedSettingsStart,
                        public ::testing::WithParamInterface<NoSettingsCase> {};

// A file that is no settings file is not taken for the old layout: it is said, kept beside the
// earlier backups (which stay as they were), and the dialog opens as at a first start.
TEST_P(NoSettingsStart, IsSaidKeptAndTheDialogOpens) {
    const NoSettingsCase& c = GetParam();
    writeSettings(c.bytes);
    // A backup left by an earlier run must survive, so the new copy has to go to the ".1" name.
    root.write(QStringLiteral("config/Sorvanta.old"), "an earlier backup");

    EXPECT_EQ(player().load(), Player::Start::FirstStart);
    ASSERT_EQ(dialogs.messages().size(), 1);
    const MessageRequest& said = dialogs.messages().front();
    EXPECT_EQ(said.icon, MessageIcon::Critical);
    EXPECT_EQ(said.title, kConfigTitle);
    EXPECT_TRUE(said.text.startsWith(
        QStringLiteral("ATTENZIONE! Il file di configurazione %1 %2")
            .arg(QDir::toNativeSeparators(settingsFile.path()), QString::fromUtf8(c.said))))
        << said.text.toStdString();
    // The file is not taken for the old layout, so the message never speaks of an upgrade.
    EXPECT_FALSE(said.text.contains(QStringLiteral("aggiornato"))) << said.text.toStdString();
    EXPECT_TRUE(said.text.contains(QDir::toNativeSeparators(backup(1)))) << said.text.toStdString();
    EXPECT_EQ(TempFolder::read(settingsFile.backupPath()), QByteArray("an earlier backup"));
    EXPECT_EQ(TempFolder::read(backup(1)), c.bytes);
    // As at a first start, the main window stays hidden with the dialog loaded, and it appears
    // once the dialog saves a fresh 2.8 file.
    EXPECT_FALSE(view.mainVisible);
    EXPECT_TRUE(player().settingsDialog().isLoaded());

    player().settingsDialog().salvadati();
    EXPECT_TRUE(settingsFile.read().value_or(QByteArray()).startsWith("\"2.8\"\r\n"));
    EXPECT_TRUE(view.mainVisible);
    EXPECT_EQ(TempFolder::read(backup(1)), c.bytes);
}

// Writes the 2.8 header and two records as UTF-16 code units (two bytes each) behind two fixed
// leading bytes, so the reader must refuse this encoding.
QByteArray utf16Settings() {
    const QString text = QStringLiteral("\"2.8\"\r\n\"/musica/Loop/\"\r\n5000,50,1,4\r\n");
    return QByteArray("\xff\xfe") +
           QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
}

// The lambda names each instance after its case, such as
// "Files/NoSettingsStart.IsSaidKeptAndTheDialogOpens/Empty".
INSTANTIATE_TEST_SUITE_P(
    Files, NoSettingsStart,
    ::testing::Values(
        NoSettingsCase{"Empty", QByteArray(), "è danneggiato"},
        NoSettingsCase{"RandomBytes", QByteArray("\x9c\x07garbage,\x80\x01\r\n\xff", 14),
                       "è danneggiato"},
        NoSettingsCase{"LaterVersion", lines({"\"2.9\""}), "è di una versione sconosciuta (2.9)"},
        NoSettingsCase{"Utf16", utf16Settings(), "è danneggiato"}),
    [](const ::testing::TestParamInfo<NoSettingsCase>& info) { return info.param.name; });

// The upgrade's copy no longer replaces an earlier backup, and repeated starts keep it once.
TEST_F(DamagedSettingsStart, UpgradeKeepsTheEarlierBackup) {
    // The old layout has no version line: the first record is the loop folder.
    const QByteArray old = lines({"\"/musica/Loop/\"", "5000,50,1,4",
                                  "\"Arial\",9.75,#FALSE#,#TRUE#", "30,200,700,500", "255,0"});
    writeSettings(old);
    root.write(QStringLiteral("config/Sorvanta.old"), "an earlier backup");
    for (int start = 0; start < 2; ++start) {
        dialogs.clear();
        // Each pass builds a separate Player on the same settings file, with only the program
        // folder, so the second start runs after the first one's upgrade.
        Player fresh(devices, PlayerFolders{programFolder(), {}, {}, {}}, settingsFile, view);
        EXPECT_EQ(fresh.load(), Player::Start::Upgraded);
        ASSERT_GE(dialogs.messages().size(), 1);
        EXPECT_TRUE(dialogs.messages().front().text.endsWith(
            QStringLiteral("Il vecchio file di configurazione verrà comunque salvato come "
                           "Sorvanta.old.1 ")))
            << dialogs.messages().front().text.toStdString();
    }
    EXPECT_EQ(TempFolder::read(settingsFile.backupPath()), QByteArray("an earlier backup"));
    EXPECT_EQ(TempFolder::read(backup(1)), old);
    // The second start again names Sorvanta.old.1 but makes no ".2" copy.
    EXPECT_FALSE(QFileInfo::exists(backup(2)));
}

}  // namespace
}  // namespace vandrelo
