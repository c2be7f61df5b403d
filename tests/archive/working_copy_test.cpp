/*
 * Checks WorkingCopy, which keeps a file in a work folder that the lists' connections read and
 * write, apart from the user's archive. Before a copy replaces that file, release moves the
 * connections that point at it onto a scratch archive made from the template, and reopen points
 * them back afterwards. The tests follow that order: release, then copyFrom, copyTo, copyStaged or
 * compaction, then reopen. Input that is not an archive, and saves that fail, must throw
 * ArchiveError and leave the working copy's bytes as they were. Older archives go through a
 * converter set with setConverter, either at once or staged beside the working copy.
 */
#include "archive/working_copy.h"
#include "archive/archive_error.h"
#include "archive/sqlite_db.h"
#include "components/real/disk_files.h"
#include "tests/archive/archive_fixture.h"

#include <QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace vandrelo {
namespace {

using testing::ArchiveFixture;
using testing::TempFolder;

// The fixture archive gets two songs, but the working copy is reset from the template, so the list
// opened on it starts with no rows.
class WorkingCopies : public ArchiveFixture {
protected:
    void SetUp() override {
        ArchiveFixture::SetUp();
        addSong(QStringLiteral("Azzurro"));
        addSong(QStringLiteral("Volare"));
        copy.copyTemplate();
        list.setDatabase(copy.path());
        list.setRecordSource(QStringLiteral("ListaTitoli"));
        list.refresh();
    }

    // Members are built in declaration order, so files and work exist before copy is built from
    // them.
    DiskFiles files;
    TempFolder work;
    WorkingCopy copy{files, testing::templatePath(), work.path(), QStringLiteral("sorvanta.vdr")};
    Connection list;
    Connection other;  // a connection on another file is left alone
};

TEST_F(WorkingCopies, StartsEmptyFromTheTemplate) {
    EXPECT_EQ(list.recordSet().count(), 0);
    // A new working copy must match the template byte for byte.
    EXPECT_EQ(TempFolder::read(copy.path()), TempFolder::read(testing::templatePath()));
}

TEST_F(WorkingCopies, ReleaseMovesConnectionsToTheScratchArchiveMadeFromTheTemplate) {
    other.setDatabase(archive);
    EXPECT_FALSE(QFile::exists(copy.scratchPath()));
    // Only connections on the working copy are moved and returned; other stays on the user's
    // archive. The scratch file exists only after the first release.
    const QList<Connection*> released = copy.release({&list, &other});
    EXPECT_EQ(released, QList<Connection*>{&list});
    EXPECT_TRUE(QFile::exists(copy.scratchPath()));
    // Both the connection and its record set must follow the move, or the list would go on reading
    // the file being replaced.
    EXPECT_EQ(list.database(), copy.scratchPath());
    EXPECT_EQ(list.recordSet().databasePath(), copy.scratchPath());
    EXPECT_EQ(other.database(), archive);
}

TEST_F(WorkingCopies, OpeningCopiesTheArchiveOverTheWorkingCopy) {
    const auto released = copy.release({&list});
    copy.copyFrom(archive);
    copy.reopen(released);
    EXPECT_EQ(titles(list.recordSet()), (QStringList{"Azzurro", "Volare"}));
}

// The archive's author index is swapped for one of another name; copyFrom must build the expected
// index in the working copy only, so the user's bytes stay as they were.
TEST_F(WorkingCopies, AnArchiveWithoutTheAuthorIndexGetsItInTheWorkingCopyOnly) {
    {
        // The scope closes the database before its bytes are read and copied.
        SqliteDb db(archive);
        db.exec(QStringLiteral("DROP INDEX SongsByAuthorTitle"));
        db.exec(QStringLiteral("CREATE INDEX SongsByAuthor ON Songs (AutoreKey, Autore)"));
    }
    const QByteArray before = TempFolder::read(archive);
    const auto released = copy.release({&list});

    copy.copyFrom(archive);
    copy.reopen(released);

    SqliteDb db(copy.path());
    SqliteStatement plan =
        db.prepare({QStringLiteral("EXPLAIN QUERY PLAN SELECT * FROM ListaAutore"), {}});
    QStringList steps;
    while (plan.step()) {
        // Column 3 of an EXPLAIN QUERY PLAN row holds the text of the step; a TEMP B-TREE step
        // would mean a separate sort instead of reading in index order.
        steps << plan.value(3).toString();
    }
    EXPECT_TRUE(steps.join(QLatin1Char('|')).contains(QStringLiteral("SongsByAuthorTitle")))
        << steps.join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(steps.join(QLatin1Char('|')).contains(QStringLiteral("TEMP B-TREE")));
    EXPECT_EQ(TempFolder::read(archive), before);
}

TEST_F(WorkingCopies, ChangesStayInTheWorkingCopyUntilSaved) {
    const QByteArray before = TempFolder::read(archive);
    // A release and reopen that copies nothing must leave the list usable for the next release.
    copy.reopen(copy.release({&list}));
    copy.release({&list});
    copy.copyFrom(archive);
    copy.reopen({&list});
    // The edit lands on the first row in title order, Azzurro, which is why the saved titles read
    // "Cambiato" and then "Volare".
    list.recordSet().beginEdit();
    list.recordSet().setField(QStringLiteral("Titoli"), QStringLiteral("Cambiato"));
    list.recordSet().save();
    EXPECT_EQ(TempFolder::read(archive), before);  // quitting now loses nothing of the user's file

    const auto released = copy.release({&list});
    // Only copyTo writes the working copy over the user's file, and it does so between a release
    // and a reopen.
    copy.copyTo(archive);
    copy.reopen(released);
    EXPECT_EQ(column(QStringLiteral("SELECT Titoli FROM ListaTitoli")),
              (QStringList{"Cambiato", "Volare"}));
}

TEST_F(WorkingCopies, FilesThatAreNotArchivesAreRefusedAndNothingIsReplaced) {
    copy.copyFrom(archive);
    const QByteArray working = TempFolder::read(copy.path());
    TempFolder other;
    QByteArray random(4096, '\0');
    // 4096 bytes computed from their index, each from 0 to 250.
    for (int i = 0; i < random.size(); ++i) {
        random[i] = static_cast<char>((i * 7919) % 251);
    }
    const QString noSongs = other.file(QStringLiteral("altro.vdr"));
    {
        // A real database made in Create mode, but with no Songs table, so the test reaches the
        // refusal of a database that is not a song archive.
        SqliteDb db(noSongs, SqliteDb::Mode::Create);
        db.exec(QStringLiteral("CREATE TABLE Clienti (Nome TEXT)"));
    }
    const QString cases[] = {
        other.write(QStringLiteral("casuale.vdr"), random),
        other.write(QStringLiteral("vuoto.vdr"), QByteArray()),
        other.write(QStringLiteral("testo.vdr"), "Titoli,Autore\nVolare,Modugno\n"),
        noSongs,
        other.file(QStringLiteral("mancante.vdr")),
        other.path(),
    };
    // Six cases: the computed bytes, an empty file, CSV text, the database without songs, a
    // missing file and a folder. Each must throw, and the working copy must stay byte for byte as
    // it was.
    for (const QString& path : cases) {
        EXPECT_THROW(copy.copyFrom(path), ArchiveError) << path.toStdString();
        EXPECT_EQ(TempFolder::read(copy.path()), working) << path.toStdString();
    }
}

TEST_F(WorkingCopies, FailingSaveLosesNothing) {
    copy.copyFrom(archive);
    const QByteArray working = TempFolder::read(copy.path());
    TempFolder readOnly;
    const QString target = readOnly.write(QStringLiteral("scaletta.vdr"), "the user's archive");
    ::chmod(QFile::encodeName(readOnly.path()).constData(), 0555);
    ::chmod(QFile::encodeName(target).constData(), 0444);
    // A root user ignores these permission bits, so that branch saves onto the folder itself,
    // which fails for every user.
    if (::geteuid() == 0) {
        // root writes anywhere; a target that is a folder fails for everyone
        EXPECT_THROW(copy.copyTo(readOnly.path()), ArchiveError);
    } else {
        EXPECT_THROW(copy.copyTo(target), ArchiveError);
        EXPECT_EQ(TempFolder::read(target), QByteArray("the user's archive"));
    }
    // A target inside folders that do not exist must also throw, and the working copy must stay as
    // it was.
    EXPECT_THROW(copy.copyTo(readOnly.file(QStringLiteral("no/such/folder/x.vdr"))), ArchiveError);
    EXPECT_EQ(TempFolder::read(copy.path()), working);
    ::chmod(QFile::encodeName(readOnly.path()).constData(), 0755);
}

// After Azzurro is deleted from the working copy, compactTo must leave only Volare both in the
// target and in the working copy.
TEST_F(WorkingCopies, CompactionWritesTheSameSongsToWorkingCopyAndTarget) {
    copy.copyFrom(archive);
    {
        SqliteDb db(copy.path());
        db.exec(QStringLiteral("DELETE FROM Songs WHERE Titoli = 'Azzurro'"));
    }
    const QString target = work.file(QStringLiteral("salvato.vdr"));
    copy.compactTo(target);
    EXPECT_TRUE(QFile::exists(copy.filePath(QStringLiteral("compact.vdr"))));  // left behind
    for (const QString& path : {target, copy.path()}) {
        SqliteDb db(path);
        SqliteStatement titles = db.prepare({QStringLiteral("SELECT Titoli FROM ListaTitoli"), {}});
        ASSERT_TRUE(titles.step());
        EXPECT_EQ(titles.value(0).toString(), QStringLiteral("Volare"));
        EXPECT_FALSE(titles.step());
    }
    // A second compaction must succeed even though compact.vdr was left beside the working copy by
    // the first.
    copy.compactTo(target);  // an earlier compact.vdr is replaced
}

TEST_F(WorkingCopies, OlderFormatIsConvertedOrRefusedWithoutAConverter) {
    TempFolder other;
    QByteArray jet(4096, '\0');
    jet.replace(0, 19, QByteArray("\x00\x01\x00\x00Standard Jet DB", 19));
    const QString old = other.write(QStringLiteral("Songs.mdb"), jet);
    copy.copyFrom(archive);
    const QByteArray working = TempFolder::read(copy.path());
    // With no converter set, a file of the older format is refused.
    EXPECT_THROW(copy.copyFrom(old), ArchiveError);
    copy.setConverter(
        [](const QString&, const QString&) { throw ArchiveError(QStringLiteral("danneggiato")); });
    // An ArchiveError thrown by the converter reaches the caller, and the working copy stays as it
    // was.
    EXPECT_THROW(copy.copyFrom(old), ArchiveError);
    EXPECT_EQ(TempFolder::read(copy.path()), working);
    // A converter that writes a valid archive to its second path lets the opening succeed, and
    // convertito.vdr is removed afterwards.
    copy.setConverter([&](const QString&, const QString& to) { QFile::copy(archive, to); });
    copy.copyFrom(old);
    EXPECT_FALSE(QFile::exists(copy.filePath(QStringLiteral("convertito.vdr"))));
}

// The slow half of opening converts beside the working copy, so that the lists go on showing it
// whole until the quick half copies the result over it.
TEST_F(WorkingCopies, StagingAnOlderArchiveLeavesTheWorkingCopyAndItsListsAlone) {
    TempFolder other;
    QByteArray jet(4096, '\0');
    jet.replace(0, 19, QByteArray("\x00\x01\x00\x00Standard Jet DB", 19));
    const QString old = other.write(QStringLiteral("Songs.mdb"), jet);
    // The header written into the first 19 bytes is enough for needsConversion to report the older
    // format, and an archive of the current format needs none.
    EXPECT_TRUE(WorkingCopy::needsConversion(old));
    EXPECT_FALSE(WorkingCopy::needsConversion(archive));
    copy.setConverter([&](const QString&, const QString& to) { QFile::copy(archive, to); });
    const QByteArray before = TempFolder::read(copy.path());
    const QString converted = copy.filePath(QStringLiteral("convertito.vdr"));

    // Staging converts into convertito.vdr beside the working copy; until copyStaged, the list
    // stays on the working copy and reads its empty template rows.
    const QString staged = copy.stage(old);
    EXPECT_EQ(staged, converted);
    EXPECT_EQ(TempFolder::read(copy.path()), before);
    EXPECT_EQ(list.database(), copy.path());
    list.refresh();
    EXPECT_EQ(list.recordSet().count(), 0);

    const QList<Connection*> released = copy.release({&list});
    // copyStaged moves the staged file over the working copy, so convertito.vdr is gone and the
    // reopened list shows the two converted songs.
    copy.copyStaged(staged);
    EXPECT_FALSE(QFile::exists(converted));
    copy.reopen(released);
    EXPECT_EQ(list.recordSet().count(), 2);

    // An archive of the current format is copied beside the working copy and checked there: the
    // user's file is only read, and discarding the copy leaves it alone.
    const QByteArray user = TempFolder::read(archive);
    const QByteArray working = TempFolder::read(copy.path());
    // A current-format archive is staged under the same convertito.vdr path, again without
    // touching the working copy.
    EXPECT_EQ(copy.stage(archive), converted);
    EXPECT_EQ(TempFolder::read(copy.path()), working);
    // discardStaged given the user's own path must not delete it; only the staged copy is removed.
    copy.discardStaged(archive);
    EXPECT_TRUE(QFile::exists(archive));
    copy.discardStaged(converted);
    EXPECT_FALSE(QFile::exists(converted));
    EXPECT_EQ(TempFolder::read(archive), user);
    // A conversion that is not wanted after all leaves nothing behind.
    copy.discardStaged(copy.stage(old));
    EXPECT_FALSE(QFile::exists(converted));
}

}  // namespace
}  // namespace vandrelo
