/*
 * Tests Connection on a fresh template copy and, at the end, SqliteDb on a file that holds no
 * database. The Connection tests cover how settings reach the record set only through refresh, how
 * a failed refresh leaves an empty list, how a set opened apart is edited and handed over with
 * show, the recordSetReplaced signal, and how typed search text is bound into a LIKE query.
 */
#include "archive/archive_error.h"
#include "archive/sqlite_db.h"
#include "tests/archive/archive_fixture.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

namespace vandrelo {
namespace {

using testing::ArchiveFixture;

// Adds nothing to the fixture; it only names the suite.
class Connections : public ArchiveFixture {};

TEST_F(Connections, WithoutADatabaseTheListIsEmptyAndNothingFails) {
    Connection connection;
    connection.setRecordSource(QStringLiteral("ListaTitoli"));
    EXPECT_NO_THROW(connection.refresh());
    EXPECT_EQ(connection.recordSet().count(), 0);
    EXPECT_TRUE(connection.recordSet().atEnd());
    EXPECT_TRUE(connection.recordSet().atBeginning());
}

TEST_F(Connections, MissingFileOrBadSourceFailsWithAnEmptyList) {
    Connection connection;
    connection.setDatabase(folder.file(QStringLiteral("nessuno.vdr")));
    connection.setRecordSource(QStringLiteral("ListaTitoli"));
    EXPECT_THROW(connection.refresh(), ArchiveError);
    EXPECT_EQ(connection.recordSet().count(), 0);
    // The same connection stays usable after a failed refresh. Here the next refresh fails again
    // only because the source is unknown.
    connection.setDatabase(archive);
    connection.setRecordSource(QStringLiteral("NonEsiste"));
    EXPECT_THROW(connection.refresh(), ArchiveError);
    EXPECT_EQ(connection.recordSet().count(), 0);
}

TEST_F(Connections, SettingsTakeEffectAtTheNextRefreshWhichMakesTheFirstRowCurrent) {
    // With the authors swapped against the titles, ListaTitoli orders the songs A, B and
    // ListaAutore orders them B, A, so the order shows which source was read.
    addSong(QStringLiteral("B"), {{"Autore", "a"}});
    addSong(QStringLiteral("A"), {{"Autore", "b"}});
    auto connection = open(QStringLiteral("ListaTitoli"));
    // The last row is made current first, so position 0 after the refresh shows that the refresh
    // itself moved to the first row.
    connection->recordSet().moveLast();
    connection->setRecordSource(QStringLiteral("ListaAutore"));
    EXPECT_EQ(titles(connection->recordSet()), (QStringList{"A", "B"}));  // not yet
    connection->refresh();
    EXPECT_EQ(titles(connection->recordSet()), (QStringList{"B", "A"}));
    EXPECT_EQ(connection->recordSet().position(), 0);
}

TEST_F(Connections, RecordSetOpenedApartIsIndependentAndUpdatable) {
    addSong(QStringLiteral("Uno"), {{"Groove1", "uno.mp3"}});
    addSong(QStringLiteral("Due"), {{"Groove1", "due.mp3"}});
    auto list = open(QStringLiteral("ListaTitoli"));
    // Both songs pass the filter, since "uno.mp3" and "due.mp3" are seven characters each.
    // setField edits only the current row, which is the first one, Due, in title order. The later
    // query therefore finds Due alone.
    auto marking = Connection::openRecordSet(
        archive,
        {QStringLiteral("SELECT * FROM ListaTitoli WHERE Loop = 0 AND Len(Groove1) >4 "), {}});
    ASSERT_TRUE(marking->isUpdatable());
    marking->beginEdit();
    marking->setField(QStringLiteral("Temp"), -1);
    marking->save();
    // The connection takes over the edited set, which still holds both rows.
    list->show(std::move(marking));
    EXPECT_EQ(list->recordSet().count(), 2);
    list->setRecordSource(QStringLiteral("SELECT * FROM ListaTitoli WHERE Temp = -1"));
    list->refresh();
    EXPECT_EQ(titles(list->recordSet()), QStringList{"Due"});
}

TEST_F(Connections, ViewsSeeReplacedRecordSets) {
    auto list = open(QStringLiteral("ListaTitoli"));
    int replaced = 0;
    // The signal fires at least once for the explicit refresh, whatever open() has already sent.
    QObject::connect(list.get(), &Connection::recordSetReplaced, [&] { ++replaced; });
    list->refresh();
    EXPECT_GE(replaced, 1);
}

TEST_F(Connections, SearchPatternIsBoundAndMatchesAnywhereWithoutRegardToCase) {
    addSong(QStringLiteral("L'anno che verrà"), {{"Autore", "Lucio Dalla"}});
    addSong(QStringLiteral("Caruso"), {{"Autore", "lucio dalla"}});
    addSong(QStringLiteral("Volare"), {{"Autore", "Modugno"}});
    addSong(QStringLiteral("50% amore"), {{"Autore", "X"}});
    // The two ? placeholders receive the pattern as bound values, so quotes or wildcard signs in
    // the typed text never become SQL.
    const QString statement = QStringLiteral(
        "SELECT Songs.Titoli, Songs.Pagina, Songs.Capotasto, Songs.BPM, Songs.Note, Songs.Autore, "
        "* From Songs "
        "WHERE (((Songs.Titoli) Like ?)) OR (((Songs.Autore) Like ?)) ORDER BY Songs.TitoliKey, "
        "Songs.Titoli;");
    struct Case {
        const char* typed;
        QStringList found;
    };
    const Case cases[] = {
        {"DALLA", {"Caruso", "L'anno che verrà"}},
        {"'", {"L'anno che verrà"}},
        {"%", {"50% amore"}},
        {"v?l", {"Volare"}},
        {"#", {"50% amore"}},
        {"nessuno", {}},
    };
    for (const Case& c : cases) {
        // The typed text is wrapped in * on both sides. The cases show that the match ignores case
        // ("DALLA" finds both Dalla authors), that "'" needs no escaping, that "%" is matched
        // literally, that "?" stands for one character, and that "#" finds only the title with
        // digits. Results come in TitoliKey order, so Caruso comes before L'anno.
        const QString pattern = QLatin1Char('*') + QString::fromUtf8(c.typed) + QLatin1Char('*');
        Connection search;
        search.setDatabase(archive);
        search.setRecordSource(SqlStatement{statement, {pattern, pattern}});
        search.refresh();
        EXPECT_EQ(titles(search.recordSet()), c.found) << c.typed;
        // Bound parameters do not cost the set its updatability.
        EXPECT_TRUE(search.recordSet().isUpdatable());
    }
}

}  // namespace
}  // namespace vandrelo

namespace vandrelo {
namespace {

// A file that is no database is refused when it is opened for writing; the handle opened on it
// is closed (the leak checker of the sanitizer build watches this test).
TEST(ArchiveHandle, AFileThatIsNoDatabaseIsRefusedAndItsHandleClosed) {
    testing::TempFolder folder;
    // The file is filler bytes followed by plain text, so it carries no database header.
    const QString path =
        folder.write(QStringLiteral("rumore.vdr"), QByteArray(8192, '\x5a') + "not a database");
    // The attempt is repeated three times, so a handle left open on each refusal would add up for
    // the leak checker.
    for (int i = 0; i < 3; ++i) {
        EXPECT_THROW(SqliteDb(path, SqliteDb::Mode::ReadWrite), ArchiveError);
    }
}

}  // namespace
}  // namespace vandrelo
