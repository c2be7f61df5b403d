// Opening an archive of the older format: it is converted in the background while the pedal goes
// on playing the archive already open, and the commands that open archives wait their turn.

#include "archive/archive_error.h"
#include "archive/sqlite_db.h"
#include "components/fakes/fake_background_work.h"
#include "tests/player/player_fixture.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <new>

namespace vandrelo {
namespace {

using testing::PlayerFixture;
using testing::TempFolder;

// Port status bits used to make the interface present and to press pedal 1.
constexpr int kPresent = port_status::kPresent;
constexpr int kPedal1 = port_status::kPedal1;

// The given folder is put in place of the %1 placeholder, and the player looks for the song files
// there.
QByteArray settingsWithMp3Folder(const QString& folder) {
    return QStringLiteral(
               "\"2.8\"\r\n\"/loop/"
               "\"\r\n5000,50,1,4\r\n\"Arial\",10,#FALSE#,#FALSE#\r\n40,200,700,500\r\n"
               "12648447,-2147483641,16377542,-2147483641\r\n-1,-1,-1,0,0,0,-1\r\n\"%"
               "1\"\r\n\r\n\r\n\r\n\r\n"
               "\r\n\r\n\r\n\r\n\r\n170,55,41,40,40,100,100,100\r\n")
        .arg(folder)
        .toUtf8();
}

// The first bytes of a Jet 4 file: enough for the file to be taken as an archive of the older
// format, which the test's converter then "converts".
QByteArray jetHeader() {
    // The length 21 is given explicitly because the literal holds NUL bytes. Zeros pad the rest up
    // to 4096.
    QByteArray bytes("\x00\x01\x00\x00Standard Jet DB\x00\x01", 21);
    bytes.append(4096 - bytes.size(), '\0');
    return bytes;
}

// A running player with the archive "concerto.vdr" open and the pedal connected, and an archive
// of the older format "vecchio.vdr" on disk whose conversion gives two other songs.
class OlderArchive : public PlayerFixture {
protected:
    // Settings and files go in first, then load. The converter and background work are set before
    // concerto is dropped, so every later drop uses them. The pedal is attached last, and 1000 ms
    // lets its polling settle.
    void SetUp() override {
        PlayerFixture::SetUp();
        const QString rock = root.file(QStringLiteral("Rock")) + "/";
        QDir().mkpath(rock);
        writeSettings(settingsWithMp3Folder(rock));
        QFile(rock + "azzurro.mp3").open(QIODevice::WriteOnly);
        concerto = makeArchive(QStringLiteral("concerto.vdr"),
                               {QStringLiteral("Azzurro"), QStringLiteral("Roma")});
        converted = makeArchive(QStringLiteral("convertito-prima.vdr"),
                                {QStringLiteral("Caruso"), QStringLiteral("Volare")});
        older = root.write(QStringLiteral("vecchio.vdr"), jetHeader());
        ASSERT_EQ(player().load(), Player::Start::Ready);
        // Records each source path and runs the failure hook if a test set one, which may throw.
        // Otherwise it copies the prepared archive to the target, so each conversion yields Caruso
        // and Volare.
        player().workingCopy()->setConverter([this](const QString& from, const QString& to) {
            conversions << from;
            if (conversionFailure) {
                conversionFailure();
            }
            ASSERT_TRUE(QFile::copy(converted, to));
        });
        player().archiveOpening().setBackgroundWork(&background);
        player().archiveOpening().drop({concerto});
        ASSERT_EQ(titles(), (QStringList{"Azzurro", "Roma"}));
        port.setStatus(kPresent);
        player().pedal().attiva();
        time.advance(1000);
    }

    // The template copy is made owner-readable and writable before SqliteDb opens it. Each title
    // becomes a song whose Groove1 is the lowercase title plus .mp3.
    QString makeArchive(const QString& name, const QStringList& songs) {
        const QString path = root.file(name);
        EXPECT_TRUE(QFile::copy(testing::templatePath(), path));
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        SqliteDb db(path);
        for (const QString& title : songs) {
            SqliteStatement insert = db.prepare(
                {QStringLiteral("INSERT INTO Songs (Titoli, Autore, Groove1, Loop) VALUES (?, ' ', "
                                "?, 0)"),
                 {title, title.toLower() + QStringLiteral(".mp3")}});
            insert.step();
        }
        return path;
    }

    QStringList titles() {
        QStringList values;
        const RecordSet& set = player().songList().data1().recordSet();
        for (int r = 0; r < set.count(); ++r) {
            values << set.value(r, set.fieldIndex(QStringLiteral("Titoli"))).toString();
        }
        return values;
    }

    // Row 0 is Azzurro. The second of virtual time lets the preload finish before tests look at
    // the players.
    void prepareFirstSong() {
        player().songList().data1().recordSet().setPosition(0);
        player().playbackControl().prepara();
        time.advance(1000);  // the preload chain
    }

    QString workingCopy() { return player().workingCopy()->path(); }

    FakeBackgroundWork background;
    QString concerto;
    QString converted;
    QString older;
    QStringList conversions;
    std::function<void()> conversionFailure;
};

TEST_F(OlderArchive, IsConvertedInTheBackgroundWhileThePedalPlaysTheArchiveOpenBefore) {
    prepareFirstSong();
    ASSERT_EQ(player().playback().groove1File, QStringLiteral("azzurro.mp3"));
    ASSERT_FALSE(mediaPlayer1.isPlaying());
    bool checked = false;
    // Runs while the background work is pending, which is where the tests check what the player
    // does during the conversion.
    background.setDuring([&] {
        // The lists still show the working copy, whole.
        EXPECT_EQ(titles(), (QStringList{"Azzurro", "Roma"}));
        EXPECT_EQ(player().songList().data1().database(), workingCopy());
        EXPECT_EQ(view.caption, QStringLiteral("Sorvanta - concerto.vdr"));
        // Virtual time goes on: the pedal is polled, and a press starts the prepared song.
        const int reads = port.statusReads();
        port.setStatus(kPresent | kPedal1);
        time.advance(100);
        port.setStatus(kPresent);
        time.advance(900);
        // 1000 ms at 40 ms per tick gives about 25 reads; 20 leaves a margin.
        EXPECT_GE(port.statusReads(), reads + 20);  // a tick every 40 ms
        EXPECT_TRUE(mediaPlayer1.isPlaying());
        checked = true;
    });

    player().archiveOpening().drop({older});

    EXPECT_TRUE(checked);
    EXPECT_EQ(background.captions(),
              QStringList{QStringLiteral("Conversione dell'archivio vecchio.vdr in corso…")});
    EXPECT_EQ(conversions, QStringList{older});
    EXPECT_EQ(titles(), (QStringList{"Caruso", "Volare"}));
    EXPECT_EQ(view.caption, QStringLiteral("Sorvanta - vecchio.vdr"));
    EXPECT_EQ(player().values().archivePath, older);
    EXPECT_FALSE(player().archiveOpening().busy());
    // Opening does not touch what plays, nor the song prepared before.
    EXPECT_TRUE(mediaPlayer1.isPlaying());
    EXPECT_EQ(player().playback().groove1File, QStringLiteral("azzurro.mp3"));
    // The converter's target file is not left in the working copy's folder.
    EXPECT_FALSE(QFile::exists(player().workingCopy()->filePath(QStringLiteral("convertito.vdr"))));
}

TEST_F(OlderArchive, APressDuringTheConversionPreparesFromTheArchiveOpenBefore) {
    // A preparation during the conversion reads row 1 of the list still shown, Roma.
    background.setDuring([&] {
        player().songList().data1().recordSet().setPosition(1);
        player().playbackControl().prepara();
        time.advance(1000);
    });
    player().archiveOpening().drop({older});
    EXPECT_EQ(player().playback().groove1File, QStringLiteral("roma.mp3"));
    EXPECT_EQ(titles(), (QStringList{"Caruso", "Volare"}));
}

TEST_F(OlderArchive, CommandsThatOpenArchivesAreRefusedWhileOneIsConverted) {
    const QString other = makeArchive(QStringLiteral("altro.vdr"), {QStringLiteral("Altro")});
    dialogs.chooseFileNext(other);
    background.setDuring([&] {
        EXPECT_TRUE(player().archiveOpening().busy());
        // Each of these is called while busy, and the checks after the drop show that none opened,
        // asked or converted anything.
        player().archiveOpening().drop({other});
        player().archiveOpening().aggiorna();
        player().archiveOpening().apri();
        player().archiveOpening().drop({older});
        EXPECT_EQ(player().values().archivePath, older);
    });

    player().archiveOpening().drop({older});

    EXPECT_EQ(conversions, QStringList{older});
    EXPECT_EQ(background.captions().size(), 1);
    EXPECT_TRUE(dialogs.fileDialogs().isEmpty());
    EXPECT_TRUE(dialogs.messages().isEmpty());
    EXPECT_EQ(titles(), (QStringList{"Caruso", "Volare"}));
    EXPECT_EQ(player().values().archivePath, older);
    // Once done, the commands work again.
    player().archiveOpening().drop({other});
    EXPECT_EQ(titles(), QStringList{"Altro"});
}

TEST_F(OlderArchive, AnSqliteArchiveNeedsNoBackgroundWork) {
    const QString other = makeArchive(QStringLiteral("altro.vdr"), {QStringLiteral("Altro")});
    player().archiveOpening().drop({other});
    EXPECT_TRUE(background.captions().isEmpty());
    EXPECT_EQ(titles(), QStringList{"Altro"});
}

// Checking a large archive takes long too: the pedal goes on being polled meanwhile.
TEST_F(OlderArchive, ALargeArchiveIsCheckedInTheBackground) {
    const QString large = root.file(QStringLiteral("grande.vdr"));
    ASSERT_TRUE(QFile::copy(testing::templatePath(), large));
    QFile::setPermissions(large, QFile::ReadOwner | QFile::WriteOwner);
    {
        SqliteDb db(large);
        db.exec(QStringLiteral("BEGIN"));
        // 2500 rows with 400-character notes, in one transaction, make the file at least
        // kBackgroundCheckBytes, as the assert then checks.
        for (int i = 0; i < 2500; ++i) {
            db.prepare({QStringLiteral("INSERT INTO Songs (Titoli, Note) VALUES (?, ?)"),
                        {QStringLiteral("Canzone %1").arg(i), QString(400, QLatin1Char('n'))}})
                .step();
        }
        db.exec(QStringLiteral("COMMIT"));
    }
    ASSERT_GE(QFileInfo(large).size(), ArchiveOpening::kBackgroundCheckBytes);
    bool during = false;
    background.setDuring([&] {
        EXPECT_EQ(titles(), (QStringList{"Azzurro", "Roma"}));
        during = true;
    });

    player().archiveOpening().drop({large});

    EXPECT_TRUE(during);
    EXPECT_EQ(background.captions(),
              QStringList{QStringLiteral("Controllo dell'archivio grande.vdr in corso…")});
    EXPECT_TRUE(conversions.isEmpty());
    EXPECT_EQ(titles().size(), 2500);
}

// One way for the converter to fail, with the message the user must then see.
struct FailureCase {
    const char* name;
    std::function<void()> fail;
    QString message;  // "%1": the archive's path
};

// Lets gtest print a case by its name.
void PrintTo(const FailureCase& value, std::ostream* out) {
    *out << value.name;
}

class FailedConversion : public OlderArchive, public ::testing::WithParamInterface<FailureCase> {};

// Whatever ends the conversion, the user is told and the archive open before stays open.
TEST_P(FailedConversion, LeavesTheArchiveOpenBefore) {
    prepareFirstSong();
    const QByteArray before = TempFolder::read(workingCopy());
    // Armed only after prepareFirstSong, so only the conversion throws.
    conversionFailure = GetParam().fail;

    player().archiveOpening().drop({older});

    ASSERT_EQ(dialogs.messages().size(), 1);
    QString expected = GetParam().message;
    // Only the out-of-memory message contains the archive path.
    if (expected.contains(QStringLiteral("%1"))) {
        expected = expected.arg(older);
    }
    EXPECT_EQ(dialogs.messages().front().text, expected);
    EXPECT_EQ(dialogs.messages().front().title, QStringLiteral("Vandrelo"));
    EXPECT_EQ(titles(), (QStringList{"Azzurro", "Roma"}));
    EXPECT_EQ(view.caption, QStringLiteral("Sorvanta - concerto.vdr"));
    EXPECT_EQ(TempFolder::read(workingCopy()), before);
    EXPECT_FALSE(QFile::exists(player().workingCopy()->filePath(QStringLiteral("convertito.vdr"))));
    EXPECT_EQ(player().playback().groove1File, QStringLiteral("azzurro.mp3"));
    EXPECT_FALSE(player().archiveOpening().busy());
}

INSTANTIATE_TEST_SUITE_P(
    Failures, FailedConversion,
    ::testing::Values(
        FailureCase{
            "store_error",
            [] {
                throw ArchiveError(QStringLiteral(
                    "Il file è danneggiato: l'archivio non si può leggere per intero."));
            },
            QStringLiteral("Il file è danneggiato: l'archivio non si può leggere per intero.")},
        FailureCase{"out_of_memory", [] { throw std::bad_alloc(); },
                    QStringLiteral("Impossibile aprire l'archivio %1.")}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vandrelo
