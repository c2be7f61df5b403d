// Opening damaged and hostile archives: each is refused with a message that says what is wrong
// and replaces nothing, or is opened with every row it holds; the user's folder is never touched.

#include "archive/archive_error.h"
#include "archive/working_copy.h"
#include "components/real/disk_files.h"
#include "tests/archive/archive_fixture.h"
#include "tests/archive/damaged_archives.h"

#include <QFile>

#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace vandrelo {
namespace {

using testing::TempFolder;

// The size of the user's archive in every case, and the song count expected when nothing changes
// it.
constexpr int kSongs = 300;

// What stands beside the archive while it is opened (another program's lock), if anything.
using Holder = std::shared_ptr<void>;

// One parameter of the suite; its name also names the generated test, through the lambda at the
// end of the instantiation.
struct DamageCase {
    const char* name;
    // Damages the archive of kSongs songs at the path given.
    std::function<Holder(const QString& archive)> damage;
    // The message of the refusal, "%1" the archive's path; empty when the archive opens.
    QString refusal;
    int songs = kSongs;  // the songs the working copy shows when it opens
    QString firstTitle = QStringLiteral("Canzone 001");  // in title order, when it opens
};

// Lets the test output show a case by its name instead of dumping the bytes of its std::function.
void PrintTo(const DamageCase& value, std::ostream* out) {
    *out << value.name;
}

// Each call opens its own handle and drops it on return, so no connection stays open between the
// steps of a damage.
void exec(const QString& path, const QString& sql) {
    SqliteDb db(path);
    db.exec(sql);
}

// An archive made by hand with the sqlite3 tool: table Songs of plain fields in other letter
// case, a Yes/No field written as 1.
void makeByHand(const QString& archive, bool withTitles) {
    // The song archive that SetUp wrote at this path is removed first, so the hand-made table is
    // all the file holds.
    QFile::remove(archive);
    SqliteDb db(archive, SqliteDb::Mode::Create);
    db.exec(withTitles ? QStringLiteral("CREATE TABLE songs (titoli TEXT, autore TEXT, loop INT, "
                                        "groove1 TEXT, sca1 INT)")
                       : QStringLiteral("CREATE TABLE songs (nome TEXT, loop INT)"));
    db.exec(withTitles ? QStringLiteral("INSERT INTO songs VALUES ('Volare', 'Modugno', 1, "
                                        "'volare.wav', 2), ('Azzurro', 'Conte', 0, 'a.mp3', 1), "
                                        "('Roma', NULL, 0, NULL, 0)")
                       : QStringLiteral("INSERT INTO songs VALUES ('Volare', 1)"));
}

// A user's archive of kSongs songs and a working copy that shows another archive of two.
class DamageFixture : public ::testing::Test {
protected:
    // The working copy first shows a separate two-song archive. A refused open can then be checked
    // to leave exactly that copy in place.
    void SetUp() override {
        testing::makeSongArchive(testing::templatePath(), archive, kSongs);
        const QString open = other.file(QStringLiteral("aperto.vdr"));
        testing::makeSongArchive(testing::templatePath(), open, 2);
        copy.copyFrom(open);
    }
    // Gives back the permissions that the unreadable and read-only-folder cases take away, so the
    // temporary folders can be removed.
    void TearDown() override {
        QFile::setPermissions(user.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QFile::setPermissions(archive, QFile::ReadOwner | QFile::WriteOwner);
    }

    TempFolder user;
    TempFolder other;
    TempFolder work;
    QString archive = user.file(QStringLiteral("serata.vdr"));
    DiskFiles files;
    // Members are built in declaration order, so user, work and files exist before archive and
    // copy use them.
    WorkingCopy copy{files, testing::templatePath(), work.path(), QStringLiteral("sorvanta.vdr")};
};

class DamagedArchives : public DamageFixture, public ::testing::WithParamInterface<DamageCase> {};
class HandMadeArchive : public DamageFixture {};

// AND binds tighter than OR, so this lists every view, trigger and index with SQL, plus the Songs
// table whatever its type. The list is sorted text, so the objects of two files compare as plain
// lists.
QStringList programObjects(const QString& path) {
    SqliteDb db(path, SqliteDb::Mode::ReadOnly);
    SqliteStatement query = db.prepare(
        {QStringLiteral(
             "SELECT type || ' ' || name || ': ' || sql FROM sqlite_master WHERE type IN "
             "('view', 'trigger', 'index') AND sql IS NOT NULL OR name = 'Songs' ORDER BY type, "
             "name"),
         {}});
    QStringList objects;
    while (query.step()) {
        objects << query.value(0).toString();
    }
    return objects;
}

TEST_P(DamagedArchives, AreRefusedOrOpenedWholeAndTheUsersFolderStaysAsItWas) {
    // Root reads a file whatever its permissions, so the unreadable case would open instead of
    // being refused.
    if (::geteuid() == 0 && QString::fromLatin1(GetParam().name) == "unreadable") {
        GTEST_SKIP() << "root reads every file";
    }
    // The holder lives until the test ends, so a lock taken by the damage (in_use) is still held
    // while copyFrom runs.
    const Holder holder = GetParam().damage(archive);
    // Both snapshots are taken after the damage and before the open, so any later change comes
    // from the open alone.
    const auto userFolder = testing::folderContents(user.path());
    const QByteArray working = TempFolder::read(copy.path());

    if (!GetParam().refusal.isEmpty()) {
        try {
            copy.copyFrom(archive);
            ADD_FAILURE() << "opened";
        } catch (const ArchiveError& error) {
            // The expected message gets the archive's path in place of %1.
            EXPECT_EQ(error.message(), GetParam().refusal.arg(archive));
        }
        // A refusal leaves the working copy byte for byte as it was, still the two-song archive.
        EXPECT_EQ(TempFolder::read(copy.path()), working);
    } else {
        copy.copyFrom(archive);
        // The file's song count and the list the program shows must both match the case, which is
        // 300 unless the case sets another number.
        EXPECT_EQ(testing::songCount(copy.path()), GetParam().songs);
        Connection list;
        list.setDatabase(copy.path());
        list.setRecordSource(QStringLiteral("ListaTitoli"));
        list.refresh();
        EXPECT_EQ(list.recordSet().count(), GetParam().songs);
        ASSERT_GT(list.recordSet().count(), 0);
        EXPECT_EQ(list.recordSet().value(0, list.recordSet().fieldIndex(QStringLiteral("Titoli"))),
                  QVariant(GetParam().firstTitle));
        EXPECT_EQ(testing::integrityOf(copy.path()), QStringLiteral("ok"));
        // The working copy keeps its journal only while it is written, and its table Songs,
        // views, triggers and indexes are the program's.
        SqliteDb db(copy.path(), SqliteDb::Mode::ReadOnly);
        SqliteStatement mode = db.prepare({QStringLiteral("PRAGMA journal_mode"), {}});
        ASSERT_TRUE(mode.step());
        EXPECT_EQ(mode.value(0).toString(), QStringLiteral("delete"));
        // Objects brought by the archive, such as those of views_of_its_own, must not survive; the
        // working copy ends with exactly the template's.
        EXPECT_EQ(programObjects(copy.path()), programObjects(testing::templatePath()));
    }
    // After the open no journal, log or log index may remain beside the working copy.
    for (const QString& beside :
         {QStringLiteral("-journal"), QStringLiteral("-wal"), QStringLiteral("-shm")}) {
        EXPECT_FALSE(QFile::exists(copy.path() + beside)) << beside.toStdString();
    }
    // The open leaves no converted file behind in the working copy's folder.
    EXPECT_FALSE(QFile::exists(copy.filePath(QStringLiteral("convertito.vdr"))));
    // The listing of the user's folder must equal the one taken before the open, so no lock, log
    // or temporary file was added there and nothing there was changed.
    EXPECT_EQ(testing::folderContents(user.path()), userFolder);
}

// The one refusal message that several cases share; %1 receives the archive's path.
const QString kDamaged = QStringLiteral(
    "L'archivio %1 è danneggiato e non si può aprire. Il file non è stato modificato: usare una "
    "copia di riserva dell'archivio.");

INSTANTIATE_TEST_SUITE_P(
    Kinds, DamagedArchives,
    ::testing::Values(
        DamageCase{"zeroed_page",
                   [](const QString& a) {
                       // An emptied page of table Songs must be refused with the damaged-archive
                       // message.
                       testing::zeroSongsPage(a);
                       return Holder();
                   },
                   kDamaged},
        // The writer ended in the middle: the archive holds what it held before that write.
        DamageCase{"interrupted_write",
                   [](const QString& a) {
                       // Expected to open with all 300 songs.
                       testing::interruptWrite(a);
                       return Holder();
                   },
                   {}},
        // Written in the write-ahead-log mode and closed: a read-only connection would leave
        // the log and its index beside the user's file.
        DamageCase{"log_mode",
                   [](const QString& a) {
                       exec(a, QStringLiteral("PRAGMA journal_mode = WAL"));
                       return Holder();
                   },
                   {}},
        DamageCase{"rows_in_the_log",
                   [](const QString& a) {
                       // Two songs sit only in the log, so the expected count of kSongs + 2, that
                       // is 302, shows that the log's rows are read.
                       testing::addSongsToTheLog(a);
                       return Holder();
                   },
                   {},
                   kSongs + 2},
        DamageCase{"log_in_a_read_only_folder",
                   [](const QString& a) {
                       testing::addSongsToTheLog(a);
                       // With the folder made read-only, the two logged songs must still appear
                       // (302), and nothing may be created beside the archive.
                       QFile::setPermissions(QFileInfo(a).absolutePath(),
                                             QFile::ReadOwner | QFile::ExeOwner);
                       return Holder();
                   },
                   {},
                   kSongs + 2},
        DamageCase{"views_of_its_own",
                   [](const QString& a) {
                       exec(a, QStringLiteral("DROP VIEW ListaTitoli"));
                       // The view's recursive counter has no bound, the trigger rewrites every
                       // Note on any update, and the index is on an expression. Scaletta1 is
                       // dropped as well. The case still expects 300 songs and the template's
                       // objects, so none of these may reach the working copy.
                       exec(a, QStringLiteral(
                                   "CREATE VIEW ListaTitoli AS WITH RECURSIVE r(n) AS (SELECT 1 "
                                   "UNION ALL SELECT n + 1 FROM r) SELECT Songs.* FROM Songs "
                                   "WHERE (SELECT max(n) FROM r) < 0"));
                       exec(a, QStringLiteral("CREATE TRIGGER Marca AFTER UPDATE ON Songs BEGIN "
                                              "UPDATE Songs SET Note = Note || 'x'; END"));
                       exec(a, QStringLiteral("CREATE INDEX Lento ON Songs (length(Note))"));
                       exec(a, QStringLiteral("DROP VIEW Scaletta1"));
                       return Holder();
                   },
                   {}},
        DamageCase{"keys_of_the_earlier_template",
                   [](const QString& a) {
                       // Archives written before the sort keys lost their declared type.
                       SqliteDb db(a);
                       // writable_schema lets the stored CREATE text of Songs be edited in place.
                       // The replace puts TEXT before GENERATED on the columns ending in Fold and
                       // in Key, spaced exactly as written.
                       db.exec(QStringLiteral("PRAGMA writable_schema = ON"));
                       db.exec(QStringLiteral(
                           "UPDATE sqlite_master SET sql = replace(replace(sql, "
                           "'Fold GENERATED', 'Fold TEXT GENERATED'), 'Key  GENERATED', "
                           "'Key  TEXT GENERATED') WHERE name = 'Songs'"));
                       return Holder();
                   },
                   {}},
        DamageCase{"made_by_hand",
                   [](const QString& a) {
                       // Opens with its 3 rows, and Azzurro comes first in title order.
                       makeByHand(a, true);
                       return Holder();
                   },
                   {},
                   3,
                   QStringLiteral("Azzurro")},
        DamageCase{
            "without_titles",
            [](const QString& a) {
                // This table has no titoli column, so the open must be refused with the message
                // about the missing Titoli field.
                makeByHand(a, false);
                return Holder();
            },
            QStringLiteral("Il file %1 non è un archivio di canzoni: manca il campo Titoli.")},
        DamageCase{"in_use",
                   [](const QString& a) {
                       // The exclusive transaction stays open for as long as the returned holder
                       // lives, which is while copyFrom runs.
                       auto writer = std::make_shared<SqliteDb>(a);
                       writer->exec(QStringLiteral("BEGIN EXCLUSIVE"));
                       return Holder(writer);
                   },
                   QStringLiteral("L'archivio %1 è in uso da un altro programma che lo sta "
                                  "modificando. Riprovare quando l'altro programma ha finito.")},
        DamageCase{"unreadable",
                   [](const QString& a) {
                       // All permissions are removed, even the owner's read permission.
                       QFile::setPermissions(a, QFile::Permissions());
                       return Holder();
                   },
                   QStringLiteral("Impossibile leggere il file %1: mancano i permessi per "
                                  "leggerlo, oppure il disco non risponde. Il file non è stato "
                                  "modificato.")}),
    [](const ::testing::TestParamInfo<DamageCase>& info) { return std::string(info.param.name); });

// The made-by-hand archive: its rows and fields, written as the program writes them.
TEST_F(HandMadeArchive, KeepsItsRowsAndFields) {
    // Built on its own here, apart from the parameterised suite, so the values of each field can
    // be checked.
    makeByHand(archive, true);
    copy.copyFrom(archive);
    Connection list;
    list.setDatabase(copy.path());
    // Pagina does not exist in the hand-made table, so its value can only come from the program's
    // own table.
    list.setRecordSource(
        QStringLiteral("SELECT Titoli, Autore, Loop, Groove1, Sca1, Pagina FROM "
                       "ListaTitoli"));
    list.refresh();
    QStringList rows;
    for (int r = 0; r < list.recordSet().count(); ++r) {
        QStringList values;
        for (int c = 0; c < list.recordSet().fieldNames().size(); ++c) {
            const QVariant value = list.recordSet().value(r, c);
            values << (value.isNull() ? QStringLiteral("<null>") : value.toString());
        }
        rows << values.join(QLatin1Char('|'));
    }
    // The rows come in title order. The yes written as 1 becomes -1, the nulls in Autore and
    // Groove1 stay null, Sca1 keeps its numbers, and Pagina, absent from the source, reads 0 in
    // every row.
    EXPECT_EQ(rows, (QStringList{"Azzurro|Conte|0|a.mp3|1|0", "Roma|<null>|0|<null>|0|0",
                                 "Volare|Modugno|-1|volare.wav|2|0"}));
}

}  // namespace
}  // namespace vandrelo
