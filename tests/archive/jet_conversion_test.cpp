/*
 * Checks the conversion of Jet archives into the store's Songs table. One test gives
 * insertJetSongs a table built in memory, with column names in mixed letter case and some columns
 * left out, and reads back what was stored. The other runs the real reading helper on sample files
 * that hold no Songs table. It checks that the conversion throws ArchiveError, creates no
 * destination, and leaves an existing working copy's bytes as they were.
 */
#include "archive/archive_error.h"
#include "archive/jet/jet_reader.h"
#include "archive/jet_conversion.h"
#include "archive/working_copy.h"
#include "components/real/disk_files.h"
#include "tests/archive/archive_fixture.h"

#include <QDateTime>
#include <QFile>

#include <cstdlib>

#include <gtest/gtest.h>

namespace vandrelo {
namespace {

using testing::ArchiveFixture;
using testing::TempFolder;

QString sharedJetFile(const QString& name) {
    // The folder of shared sample files comes from VANDRELO_SHARED_TESTDATA; without it, a path
    // relative to the working directory is used, so the tests depend on where they are started.
    const char* root = std::getenv("VANDRELO_SHARED_TESTDATA");
    return QString::fromLocal8Bit(root != nullptr ? root : "../shared/testdata") + QStringLiteral("/jet/") + name;
}

class JetConversion : public ArchiveFixture {};

TEST_F(JetConversion, SongsAreMatchedByNameWithTheEmptyValuesForMissingFields) {
    JetTable songs;
    songs.name = QStringLiteral("songs");
    // Names in upper, lower and mixed case must all reach the Songs columns; Groove1, Capotasto,
    // Note and Sca5 are left out so their empty values can be checked.
    for (const char* name : {"TITOLI", "autore", "Pagina", "Loop", "Sca2", "Data"}) {
        songs.columns << JetColumn{QString::fromLatin1(name), JetKind::Other, 0, 0};
    }
    songs.rows << QList<QVariant>{QStringLiteral("Perché"), QStringLiteral("Modà"), qlonglong{12}, qlonglong{-1},
                                  QVariant(), QDateTime(QDate(2001, 2, 3), QTime(4, 5), Qt::UTC)};
    songs.rows << QList<QVariant>{QVariant(), QVariant(), QVariant(), qlonglong{0}, qlonglong{3}, QVariant()};
    {
        SqliteDb db(archive);
        insertJetSongs(db, songs);
    }
    EXPECT_EQ(column(QStringLiteral("SELECT Titoli, Autore, Pagina, Loop, Sca2, Groove1, Capotasto FROM Songs ORDER BY Id"), 0),
              (QStringList{"Perché", "<null>"}));
    EXPECT_EQ(column(QStringLiteral("SELECT Autore FROM Songs ORDER BY Id")), (QStringList{"Modà", "<null>"}));
    EXPECT_EQ(column(QStringLiteral("SELECT Loop FROM Songs ORDER BY Id")), (QStringList{"-1", "0"}));
    EXPECT_EQ(column(QStringLiteral("SELECT Sca2 FROM Songs ORDER BY Id")), (QStringList{"<null>", "3"}));
    // A missing text field becomes a single blank, so the three joined fields give " | | "; a null
    // given for a present column stays null, as Sca2 of the first row shows.
    EXPECT_EQ(column(QStringLiteral("SELECT Groove1 || '|' || Capotasto || '|' || Note FROM Songs ORDER BY Id")),
              (QStringList{" | | ", " | | "}));
    // A missing number field becomes 0 in every row.
    EXPECT_EQ(column(QStringLiteral("SELECT Sca5 FROM Songs ORDER BY Id")), (QStringList{"0", "0"}));
}

TEST_F(JetConversion, AJetFileWithoutSongsIsRefusedAndNothingIsReplaced) {
    const QString nwind = sharedJetFile(QStringLiteral("nwind.mdb"));
    ASSERT_TRUE(QFile::exists(nwind)) << nwind.toStdString();
    const JetReader reader(QStringLiteral(VANDRELO_TEST_JET_HELPER));
    const QString destination = folder.file(QStringLiteral("convertito.vdr"));
    try {
        convertJetArchive(reader, nwind, testing::templatePath(), destination);
        FAIL() << "a file without Songs was converted";
    } catch (const ArchiveError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("L'archivio non contiene la tabella Songs."));
    }
    // A refused conversion must not leave a partial destination file.
    EXPECT_FALSE(QFile::exists(destination));

    DiskFiles files;
    TempFolder work;
    WorkingCopy copy(files, testing::templatePath(), work.path(), QStringLiteral("sorvanta.vdr"));
    // The template is copied first so there are bytes to compare after each refused copy.
    copy.copyTemplate();
    copy.setConverter([&](const QString& from, const QString& to) {
        convertJetArchive(reader, from, testing::templatePath(), to);
    });
    const QByteArray before = TempFolder::read(copy.path());
    // Each sample must be refused by copyFrom, with the working copy left byte for byte as it was.
    for (const char* name : {"nwind.mdb", "DateTestDatabase.mdb", "ASampleDatabase.accdb"}) {
        EXPECT_THROW(copy.copyFrom(sharedJetFile(QString::fromLatin1(name))), ArchiveError) << name;
        EXPECT_EQ(TempFolder::read(copy.path()), before) << name;
    }
}

}  // namespace
}  // namespace vandrelo
