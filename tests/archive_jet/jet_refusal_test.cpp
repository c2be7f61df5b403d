/*
 * Covers what JetReader and its helper do with files that are not readable Jet archives, with
 * damaged archives, and with helpers that hang, allocate, flood their output or misbehave. Makers
 * build each input in a TempFolder when a test runs, so the same file kinds serve engine detection
 * through jetEngine and isJetFile, refusals from readTable and listTables, and the helper's exit
 * codes checked through QProcess. The damage tests cut or overwrite copies of nwind.mdb and
 * require either an error with a text or a prefix of the real rows within the time limit. The
 * limit tests swap in small shell scripts for the helper to drive the time, memory and output
 * limits and the errors they give.
 */
#include "archive/jet/jet_reader.h"
#include "tests/archive_jet/jet_test_data.h"
#include "tests/support/qt_printers.h"
#include "tests/support/temp_folder.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>
#include <map>

namespace vandrelo {
namespace {

using namespace std::chrono_literals;
using testing::jetHelper;
using testing::jetTestFile;
using testing::TempFolder;

// The exact text every refusal of a non-Jet file must carry.
const QString kNotJet = QStringLiteral("Il file non è un archivio valido.");

// The whole test file as bytes, for tests that copy and change it.
QByteArray realFile(const char* name) {
    return TempFolder::read(jetTestFile(QLatin1String(name)));
}

// The same seed always gives the same bytes, so a failing case can be run again; bounded(256)
// yields 0 to 255.
QByteArray randomBytes(qsizetype size, quint32 seed) {
    QRandomGenerator random(seed);
    QByteArray bytes(size, Qt::Uninitialized);
    for (char& byte : bytes) {
        byte = static_cast<char>(random.bounded(256));
    }
    return bytes;
}

// The files of the refusal cases, made in the test's folder (or taken from the test data).
using Maker = std::function<QString(const TempFolder&)>;

// Uses the test data file where it lies and ignores the folder, so tests using it must not change
// the file.
Maker real(const char* name) {
    return [name](const TempFolder&) { return jetTestFile(QLatin1String(name)); };
}

// The content is built only when the maker runs, and the file is written into that test's own
// folder, whose path is returned.
Maker written(const char* name, std::function<QByteArray()> content) {
    return [name, content](const TempFolder& folder) {
        return folder.write(QLatin1String(name), content());
    };
}

// 64 KiB of random bytes from seed 7.
const Maker kRandom = written("casuale.mdb", [] { return randomBytes(64 * 1024, 7); });
const Maker kEmpty = written("vuoto.mdb", [] { return QByteArray(); });
const Maker kSqlite = written("archivio.vdr", [] {
    // The explicit length keeps the trailing NUL of the 16-byte signature. The page is then padded
    // with zeros to 4096 bytes and written with a .vdr name.
    QByteArray page("SQLite format 3\0", 16);
    page.append(4096 - page.size(), '\0');
    return page;
});
const Maker kText =
    written("canzoni.mdb", [] { return QByteArray("Titolo;Autore\nAve Maria;Schubert\n"); });
// The first 4 KiB of a real Jet file with only its first two bytes replaced. Whatever the header
// holds further in is still there, yet the file must not count as Jet.
const Maker kJetNameOnly = written("solo_nome.mdb", [] {
    QByteArray bytes = realFile("nwind.mdb").left(4096);
    bytes[0] = 'M';
    bytes[1] = 'Z';
    return bytes;
});
// Only the first 20 bytes of a real Jet file, which is too short for the header check.
const Maker kCutHeader = written("intestazione.mdb", [] { return realFile("nwind.mdb").left(20); });
// A path in the folder that is never created.
const Maker kMissing = [](const TempFolder& folder) {
    return folder.file(QStringLiteral("manca.vdr"));
};
// A directory given an .mdb name.
const Maker kFolder = [](const TempFolder& folder) {
    QDir(folder.path()).mkdir(QStringLiteral("cartella.mdb"));
    return folder.file(QStringLiteral("cartella.mdb"));
};
// A FIFO with no writer. Opening it for reading would wait for one, so detection and reading must
// not block on it. A failed mkfifo is recorded, but the path is still returned.
const Maker kFifo = [](const TempFolder& folder) {
    const QString path = folder.file(QStringLiteral("tubo.mdb"));
    EXPECT_EQ(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    return path;
};
// Real Jet content under a .txt name, so detection must go by the bytes and not by the extension.
const Maker kRenamedJet = written("nwind.txt", [] { return realFile("nwind.mdb"); });

struct EngineCase {
    const char* name;
    Maker make;
    JetEngine engine;
};

void PrintTo(const EngineCase& value, std::ostream* out) {
    *out << value.name;
}

class JetHeader : public ::testing::TestWithParam<EngineCase> {};

TEST_P(JetHeader, TellsTheEngineByTheFirstBytes) {
    TempFolder folder;
    const QString path = GetParam().make(folder);
    // isJetFile must be true exactly when jetEngine finds some engine.
    EXPECT_EQ(jetEngine(path), GetParam().engine);
    EXPECT_EQ(isJetFile(path), GetParam().engine != JetEngine::None);
}

INSTANTIATE_TEST_SUITE_P(
    Files, JetHeader,
    ::testing::Values(EngineCase{"nwind_jet3", real("nwind.mdb"), JetEngine::Jet3},
                      EngineCase{"datetest_jet4", real("DateTestDatabase.mdb"), JetEngine::Jet4},
                      EngineCase{"accdb_ace", real("ASampleDatabase.accdb"), JetEngine::Ace},
                      EngineCase{"jet_with_another_extension", kRenamedJet, JetEngine::Jet3},
                      EngineCase{"readme", real("README.md"), JetEngine::None},
                      EngineCase{"random_bytes", kRandom, JetEngine::None},
                      EngineCase{"empty", kEmpty, JetEngine::None},
                      EngineCase{"sqlite", kSqlite, JetEngine::None},
                      EngineCase{"text_named_mdb", kText, JetEngine::None},
                      EngineCase{"jet_name_in_other_header", kJetNameOnly, JetEngine::None},
                      EngineCase{"header_cut_before_version", kCutHeader, JetEngine::None},
                      EngineCase{"missing", kMissing, JetEngine::None},
                      EngineCase{"folder", kFolder, JetEngine::None},
                      EngineCase{"fifo_never_blocks", kFifo, JetEngine::None}),
    [](const ::testing::TestParamInfo<EngineCase>& info) { return std::string(info.param.name); });

struct RefusalCase {
    const char* name;
    Maker make;
    JetError error;
    QString text;  // empty: a text naming the file
};

void PrintTo(const RefusalCase& value, std::ostream* out) {
    *out << value.name;
}

class JetRefusal : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(JetRefusal, GivesTheRightErrorForATable) {
    TempFolder folder;
    const QString path = GetParam().make(folder);
    // Every case asks for Songs, which none of the files holds, so valid archives end in
    // TableMissing.
    const JetTable table = JetReader(jetHelper()).readTable(path, QStringLiteral("Songs"));
    EXPECT_FALSE(table.ok());
    EXPECT_EQ(table.error, GetParam().error);
    EXPECT_TRUE(table.rows.isEmpty());
    if (GetParam().text.isEmpty()) {
        // An empty expected text means the message naming the file, with its path in native
        // separators.
        EXPECT_EQ(table.errorText, QStringLiteral("Il file %1 non esiste o non si può leggere.")
                                       .arg(QDir::toNativeSeparators(path)));
    } else {
        EXPECT_EQ(table.errorText, GetParam().text);
    }
}

TEST_P(JetRefusal, GivesTheSameErrorForTheListOfTables) {
    TempFolder folder;
    const QString path = GetParam().make(folder);
    const JetTableList list = JetReader(jetHelper()).listTables(path);
    // A missing table is no error for a list: the listing succeeds, and Songs is absent in any
    // letter case. Every other case must fail with the same error as readTable.
    if (GetParam().error == JetError::TableMissing) {
        EXPECT_TRUE(list.ok());
        EXPECT_FALSE(list.names.contains(QStringLiteral("Songs"), Qt::CaseInsensitive));
    } else {
        EXPECT_EQ(list.error, GetParam().error);
        EXPECT_FALSE(list.errorText.isEmpty());
        EXPECT_TRUE(list.names.isEmpty());
    }
}

const QString kNoSongs = QStringLiteral("L'archivio non contiene la tabella Songs.");

INSTANTIATE_TEST_SUITE_P(
    Files, JetRefusal,
    ::testing::Values(
        RefusalCase{"random_bytes", kRandom, JetError::NotJet, kNotJet},
        RefusalCase{"empty", kEmpty, JetError::NotJet, kNotJet},
        RefusalCase{"sqlite", kSqlite, JetError::NotJet, kNotJet},
        RefusalCase{"text_named_mdb", kText, JetError::NotJet, kNotJet},
        RefusalCase{"jet_name_in_other_header", kJetNameOnly, JetError::NotJet, kNotJet},
        RefusalCase{"header_cut_before_version", kCutHeader, JetError::NotJet, kNotJet},
        RefusalCase{"missing", kMissing, JetError::FileMissing, {}},
        RefusalCase{"folder", kFolder, JetError::FileMissing, {}},
        RefusalCase{"fifo_never_blocks", kFifo, JetError::FileMissing, {}},
        RefusalCase{"nwind_without_songs", real("nwind.mdb"), JetError::TableMissing, kNoSongs},
        RefusalCase{"datetest_without_songs", real("DateTestDatabase.mdb"), JetError::TableMissing,
                    kNoSongs},
        RefusalCase{"accdb_without_songs", real("ASampleDatabase.accdb"), JetError::TableMissing,
                    kNoSongs}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

// The helper on its own: JetReader refuses most of these before starting it, so its exit codes are
// checked here directly.
struct ExitCase {
    const char* name;
    Maker make;
    QStringList arguments;  // "%1" stands for the file
    int exitCode;
};

void PrintTo(const ExitCase& value, std::ostream* out) {
    *out << value.name;
}

class JetHelperExit : public ::testing::TestWithParam<ExitCase> {};

// The helper is started directly, without JetReader, with each %1 in the arguments replaced by the
// file's path.
TEST_P(JetHelperExit, TellsWhatWentWrongByItsExitCode) {
    TempFolder folder;
    const QString path = GetParam().make(folder);
    QStringList arguments;
    for (const QString& argument : GetParam().arguments) {
        arguments << QString(argument).replace(QLatin1String("%1"), path);
    }
    QProcess helper;
    helper.start(jetHelper(), arguments);
    // A helper that runs for more than 30 seconds fails here instead of holding up the suite.
    ASSERT_TRUE(helper.waitForFinished(30000));
    // A normal exit is required, so a crash cannot pass for an expected exit code.
    EXPECT_EQ(helper.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(helper.exitCode(), GetParam().exitCode)
        << helper.readAllStandardError().toStdString();
    const QByteArray out = helper.readAllStandardOutput();
    // A successful run must write the VJET1 header first and end on a complete line.
    if (GetParam().exitCode == 0) {
        EXPECT_TRUE(out.startsWith("VJET1\n"));
        EXPECT_TRUE(out.endsWith("\n"));
    }
}

// The first 100 pages of 2 KiB of nwind.mdb, enough to open but not to read Orders or the table
// list.
const Maker kCut = written("tagliato.mdb", [] { return realFile("nwind.mdb").left(100 * 2048); });

// The codes checked: 0 success, 2 bad arguments, 3 file not readable, 4 not Jet, 5 no such table,
// 6 file cut short. The first case asks for orders in lower case, so the helper matches names
// without regard to case.
INSTANTIATE_TEST_SUITE_P(
    Codes, JetHelperExit,
    ::testing::Values(ExitCase{"table", real("nwind.mdb"), {"%1", "orders"}, 0},
                      ExitCase{"list", real("nwind.mdb"), {"--tables", "%1"}, 0},
                      ExitCase{"no_arguments", real("nwind.mdb"), {}, 2},
                      ExitCase{"unknown_option", real("nwind.mdb"), {"--tutto", "%1"}, 2},
                      ExitCase{"missing", kMissing, {"%1", "Songs"}, 3},
                      ExitCase{"folder", kFolder, {"%1", "Songs"}, 3},
                      ExitCase{"fifo", kFifo, {"%1", "Songs"}, 3},
                      ExitCase{"random_bytes", kRandom, {"%1", "Songs"}, 4},
                      ExitCase{"empty", kEmpty, {"--tables", "%1"}, 4},
                      ExitCase{"sqlite", kSqlite, {"%1", "Songs"}, 4},
                      ExitCase{"no_such_table", real("nwind.mdb"), {"%1", "Songs"}, 5},
                      ExitCase{"cut_file", kCut, {"%1", "Orders"}, 6},
                      ExitCase{"cut_file_list", kCut, {"--tables", "%1"}, 6}),
    [](const ::testing::TestParamInfo<ExitCase>& info) { return std::string(info.param.name); });

TEST(JetRefusal, NamesTheTableAsAsked) {
    const JetTable table =
        JetReader(jetHelper())
            .readTable(jetTestFile(QStringLiteral("nwind.mdb")), QStringLiteral("Brani più belli"));
    EXPECT_EQ(table.error, JetError::TableMissing);
    EXPECT_EQ(table.errorText,
              QStringLiteral("L'archivio non contiene la tabella Brani più belli."));
}

// ---- damaged files ---------------------------------------------------------------------------

constexpr auto kDamageTimeLimit = 10s;

// The read's result together with the wall time the whole readTable call took.
struct Outcome {
    JetTable table;
    qint64 elapsedMs = 0;
};

// Reads with a 10-second time limit and a 256 MiB memory limit (256 << 20 bytes), timing the whole
// call, startup of the helper included.
Outcome readDamaged(const QString& path, const QString& tableName) {
    JetReader reader(jetHelper());
    reader.setTimeLimit(kDamageTimeLimit);
    reader.setMemoryLimit(qint64{256} << 20);
    QElapsedTimer clock;
    clock.start();
    Outcome outcome{reader.readTable(path, tableName), 0};
    outcome.elapsedMs = clock.elapsed();
    return outcome;
}

// An error with a text for the user, or rows that are no more than the table has.
void expectErrorOrPartial(const Outcome& outcome, qsizetype fullRows) {
    // Up to 5 seconds of slack on top of the time limit, so a finish at the 15-second mark still
    // passes.
    EXPECT_LT(outcome.elapsedMs, std::chrono::milliseconds(kDamageTimeLimit).count() + 5000);
    if (outcome.table.ok()) {
        // A partial result may hold fewer rows than the whole table but never more, and each row
        // must be full width.
        EXPECT_LE(outcome.table.rows.size(), fullRows);
        for (const QList<QVariant>& row : outcome.table.rows) {
            ASSERT_EQ(row.size(), outcome.table.columns.size());
        }
    } else {
        EXPECT_FALSE(outcome.table.errorText.isEmpty());
        // HelperMissing would mean the helper never started, which says nothing about how the
        // damaged file was handled.
        EXPECT_NE(outcome.table.error, JetError::HelperMissing);
    }
}

struct CutCase {
    const char* name;
    // error is the one expected both from reading Orders and from listing the tables.
    qsizetype keep;  // bytes kept from the start of nwind.mdb
    JetError error;
};

void PrintTo(const CutCase& value, std::ostream* out) {
    *out << value.name;
}

class JetTruncated : public ::testing::TestWithParam<CutCase> {};

TEST_P(JetTruncated, EndsWithAnErrorUnlessNothingNeededIsLost) {
    TempFolder folder;
    const QString path =
        folder.write(QStringLiteral("troncato.mdb"), realFile("nwind.mdb").left(GetParam().keep));
    const Outcome outcome = readDamaged(path, QStringLiteral("Orders"));
    // The helper's diagnostics are printed when the error differs.
    EXPECT_EQ(outcome.table.error, GetParam().error) << outcome.table.diagnostics.toStdString();
    if (GetParam().error == JetError::Damaged) {
        EXPECT_EQ(
            outcome.table.errorText,
            QStringLiteral("Il file è danneggiato: l'archivio non si può leggere per intero."));
    }
    expectErrorOrPartial(outcome, 830);
    // The listing needs the catalog too, so it must end with the same error as the table read.
    EXPECT_EQ(JetReader(jetHelper()).listTables(path).error, GetParam().error);
}

// nwind.mdb has pages of 2 KiB. The catalog's pages reach past 1400 KiB, those of Orders lie
// below it; the last page belongs to neither.
INSTANTIATE_TEST_SUITE_P(
    Cuts, JetTruncated,
    ::testing::Values(CutCase{"header_page_only", 2048, JetError::Damaged},
                      CutCase{"three_pages", 3 * 2048, JetError::Damaged},
                      CutCase{"inside_a_page", 500 * 2048 + 100, JetError::Damaged},
                      CutCase{"catalog_cut_orders_whole", 700 * 2048, JetError::Damaged},
                      CutCase{"last_page_cut", 3002368 - 1000, JetError::None}),
    [](const ::testing::TestParamInfo<CutCase>& info) { return std::string(info.param.name); });

// Random overwrites all over the file: whatever libmdb makes of them, the caller gets an answer in
// time and stays alive. The seeds make each run the same.
TEST(JetDamaged, OverwrittenBytesNeverHangNorCrashTheCaller) {
    // Damages 24 copies of nwind.mdb. Each gets 1 to 8 spans of 1 to 512 random bytes, none
    // starting in the first 2 KiB page.
    const QByteArray original = realFile("nwind.mdb");
    std::map<JetError, int> seen;
    TempFolder folder;
    for (quint32 seed = 1; seed <= 24; ++seed) {
        QByteArray bytes = original;
        QRandomGenerator random(seed);
        const int spans = 1 + static_cast<int>(random.bounded(8));
        for (int i = 0; i < spans; ++i) {
            const qsizetype length = 1 + random.bounded(512);
            // bounded(n) yields 0 to n-1, so at + length stays below the file size, and a
            // replacement of the same length keeps that size.
            const qsizetype at = 2048 + random.bounded(bytes.size() - 2048 - length);
            // Each span's bytes come from their own seed, seed × 100 + i, so no two spans share
            // content.
            bytes.replace(at, length, randomBytes(length, seed * 100 + static_cast<quint32>(i)));
        }
        const QString path = folder.write(QStringLiteral("rovinato%1.mdb").arg(seed), bytes);
        for (const char* table : {"Orders", "Employees"}) {
            SCOPED_TRACE(std::string("seed ") + std::to_string(seed) + ", " + table);
            const Outcome outcome = readDamaged(path, QLatin1String(table));
            // Orders has 830 rows and Employees 9, the caps for a partial read.
            expectErrorOrPartial(outcome, table == std::string("Orders") ? 830 : 9);
            // Outcomes are only counted, since any error kind is acceptable; the counts are
            // recorded as test properties by their numeric error value.
            ++seen[outcome.table.error];
        }
    }
    for (const auto& [error, count] : seen) {
        ::testing::Test::RecordProperty("outcome_" + std::to_string(static_cast<int>(error)),
                                        count);
    }
}

// In nwind.mdb the definition of Orders is page 449; its rows lie on the data pages that name it
// as their owner (bytes 4-7), the last of which holds the last rows.
constexpr qsizetype kPage = 2048;
// Page number of the Orders definition, used to find its data pages and to damage the definition
// itself.
constexpr quint32 kOrdersDefinition = 449;

// Scans every whole page in file order and keeps those whose first byte is 1 and whose bytes 4 to
// 7, read little-endian, equal owner. For example C1 01 00 00 reads as 449. The cast widens the
// top byte before the 24-bit shift, keeping it out of a signed int.
QList<qsizetype> dataPagesOf(const QByteArray& file, quint32 owner) {
    QList<qsizetype> pages;
    // Integer division drops a trailing partial page.
    for (qsizetype page = 0; page < file.size() / kPage; ++page) {
        const auto* bytes = reinterpret_cast<const uchar*>(file.constData() + page * kPage);
        if (bytes[0] == 1 &&
            (bytes[4] | bytes[5] << 8 | bytes[6] << 16 | quint32{bytes[7]} << 24) == owner) {
            pages << page;
        }
    }
    return pages;
}

TEST(JetDamaged, ABrokenPageEndsTheReadingAndKeepsTheRowsBefore) {
    const QByteArray original = realFile("nwind.mdb");
    // Guards against a different nwind.mdb: the byte must read 2 before the page is treated as
    // Orders' definition.
    ASSERT_EQ(original.at(kOrdersDefinition * kPage), 2) << "not a table definition";
    const QList<qsizetype> pages = dataPagesOf(original, kOrdersDefinition);
    // The count of Orders data pages in this file; any other count means the file is not the one
    // these offsets were taken from.
    ASSERT_EQ(pages.size(), 51);
    const JetTable full =
        JetReader(jetHelper())
            .readTable(jetTestFile(QStringLiteral("nwind.mdb")), QStringLiteral("Orders"));
    ASSERT_TRUE(full.ok());

    QByteArray bytes = original;
    // Overwrites the last 200 bytes of the last Orders data page with 0xff, leaving every earlier
    // page whole.
    bytes.replace((pages.last() + 1) * kPage - 200, 200, QByteArray(200, '\xff'));
    TempFolder folder;
    const Outcome outcome =
        readDamaged(folder.write(QStringLiteral("righe.mdb"), bytes), QStringLiteral("Orders"));
    EXPECT_EQ(outcome.table.error, JetError::Damaged);
    // Some rows but fewer than the full table, and those rows must equal the start of the
    // undamaged read.
    ASSERT_GT(outcome.table.rows.size(), 0);
    ASSERT_LT(outcome.table.rows.size(), full.rows.size());
    EXPECT_EQ(outcome.table.rows, full.rows.mid(0, outcome.table.rows.size()))
        << "the rows before are whole";
}

TEST(JetDamaged, ABrokenTableDefinitionGivesAnError) {
    QByteArray bytes = realFile("nwind.mdb");
    // 384 bytes of 0xff written from byte 16 of the Orders definition page onward.
    bytes.replace(kOrdersDefinition * kPage + 16, 384, QByteArray(384, '\xff'));
    TempFolder folder;
    const QString path = folder.write(QStringLiteral("definizione.mdb"), bytes);
    const Outcome outcome = readDamaged(path, QStringLiteral("Orders"));
    EXPECT_EQ(outcome.table.error, JetError::Damaged);
    EXPECT_TRUE(outcome.table.rows.isEmpty());
    // The damage is local: another table of the same file still reads.
    EXPECT_TRUE(readDamaged(path, QStringLiteral("Customers")).table.ok())
        << "the other tables stay readable";
}

// ---- limits ----------------------------------------------------------------------------------

// A stand-in for the helper, to show what JetReader does when the helper misbehaves.
QString fakeHelper(const TempFolder& folder, const QByteArray& script) {
    // Writes a shell script with a #! line, runnable only by its owner, for passing to JetReader
    // as its helper.
    const QString path =
        folder.write(QStringLiteral("finto-jet-export"), "#!/bin/sh\n" + script + "\n");
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

TEST(JetLimits, ATinyTimeLimitStopsTheRealHelper) {
    JetReader reader(jetHelper());
    // 1 ms is far shorter than reading Orders takes, so the time limit must trigger.
    reader.setTimeLimit(1ms);
    QElapsedTimer clock;
    clock.start();
    const JetTable table =
        reader.readTable(jetTestFile(QStringLiteral("nwind.mdb")), QStringLiteral("Orders"));
    // Stopping must come quickly after the limit, well within 5 seconds.
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_EQ(table.error, JetError::TimedOut);
    EXPECT_EQ(table.errorText,
              QStringLiteral("Lettura dell'archivio interrotta perché durava troppo: il file è "
                             "danneggiato o troppo grande."));
}

TEST(JetLimits, AHangingHelperIsKilledAtTheTimeLimit) {
    TempFolder folder;
    // exec lets tail take the shell's place, so the process JetReader started is the one that
    // never ends.
    JetReader reader(fakeHelper(folder, "exec tail -f /dev/null"));
    reader.setTimeLimit(300ms);
    QElapsedTimer clock;
    clock.start();
    const JetTable table =
        reader.readTable(jetTestFile(QStringLiteral("nwind.mdb")), QStringLiteral("Orders"));
    const qint64 elapsed = clock.elapsed();
    EXPECT_EQ(table.error, JetError::TimedOut);
    // At least 300 ms shows the limit was waited out, and under 5 s that the kill came soon after.
    EXPECT_GE(elapsed, 300);
    EXPECT_LT(elapsed, 5000);
}

TEST(JetLimits, TheMemoryLimitStopsAHelperThatKeepsAllocating) {
    TempFolder folder;
    // sort keeps the single endless line of /dev/zero in memory until it cannot grow any more.
    JetReader reader(fakeHelper(folder, "exec sort /dev/zero"));
    // 64 MiB of memory; the 20-second time limit is set high so that only the memory limit can end
    // the script.
    reader.setMemoryLimit(qint64{64} << 20);
    reader.setTimeLimit(20s);
    QElapsedTimer clock;
    clock.start();
    const JetTable table =
        reader.readTable(jetTestFile(QStringLiteral("nwind.mdb")), QStringLiteral("Orders"));
    EXPECT_EQ(table.error, JetError::Interrupted);
    EXPECT_EQ(
        table.errorText,
        QStringLiteral("Lettura dell'archivio interrotta: il file è danneggiato o troppo grande."));
    EXPECT_LT(clock.elapsed(), 15000) << "stopped by the memory limit, not by the time limit";
}

// One byte of nwind.mdb changed (a row offset on page 736, which holds property data of the
// catalog) sends libmdb into a loop that keeps allocating: the real kind of damage the limits exist
// for. Whichever limit comes first ends it.
struct LoopCase {
    const char* name;
    std::chrono::milliseconds time;
    qint64 memory;
    JetError error;
};

void PrintTo(const LoopCase& value, std::ostream* out) {
    *out << value.name;
}

class JetLibmdbLoop : public ::testing::TestWithParam<LoopCase> {};

TEST_P(JetLibmdbLoop, IsStoppedByTheLimit) {
    QByteArray bytes = realFile("nwind.mdb");
    // Checks the byte's original value before changing it, so a different test file fails here
    // instead of being damaged somewhere else.
    ASSERT_EQ(bytes.at(1507339), 4);
    bytes[1507339] = 0x35;
    TempFolder folder;
    JetReader reader(jetHelper());
    reader.setTimeLimit(GetParam().time);
    reader.setMemoryLimit(GetParam().memory);
    QElapsedTimer clock;
    clock.start();
    const JetTable table =
        reader.readTable(folder.write(QStringLiteral("ciclo.mdb"), bytes), QStringLiteral("Songs"));
    EXPECT_EQ(table.error, GetParam().error);
    // Either way the read must end within 5 seconds of its time limit.
    EXPECT_LT(clock.elapsed(), GetParam().time.count() + 5000);
    // Both limits give messages that start with the same words.
    EXPECT_TRUE(table.errorText.startsWith(QStringLiteral("Lettura dell'archivio interrotta")));
}

INSTANTIATE_TEST_SUITE_P(
    Limits, JetLibmdbLoop,
    ::testing::Values(LoopCase{"time", 1000ms, JetReader::kDefaultMemoryLimit, JetError::TimedOut},
                      LoopCase{"memory", 60000ms, qint64{40} << 20, JetError::Interrupted}),
    [](const ::testing::TestParamInfo<LoopCase>& info) { return std::string(info.param.name); });

TEST(JetLimits, TheMemoryLimitAppliesToTheRealHelper) {
    JetReader reader(jetHelper());
    reader.setMemoryLimit(2 << 20);  // too little to even load its libraries
    const JetTable starved =
        reader.readTable(jetTestFile(QStringLiteral("nwind.mdb")), QStringLiteral("Employees"));
    EXPECT_EQ(starved.error, JetError::Interrupted);
    // With the default limit restored, the same reader reads the table, so a failed read does not
    // stick to the reader.
    reader.setMemoryLimit(JetReader::kDefaultMemoryLimit);
    EXPECT_TRUE(
        reader.readTable(jetTestFile(QStringLiteral("nwind.mdb")), QStringLiteral("Employees"))
            .ok());
}

TEST(JetLimits, OutputBeyondTheLimitStopsTheReading) {
    TempFolder folder;
    // The script prints a header and then, through yes, the same row line forever; only the 1 MiB
    // output limit can stop it.
    JetReader endless(
        fakeHelper(folder, "printf 'VJET1\\nT1 1:t\\nC10 10 1:a\\n'\nexec yes R5:hello"));
    endless.setOutputLimit(1 << 20);
    const JetTable flood =
        endless.readTable(jetTestFile(QStringLiteral("nwind.mdb")), QStringLiteral("Orders"));
    EXPECT_EQ(flood.error, JetError::TooLarge);
    EXPECT_FALSE(flood.errorText.isEmpty());

    JetReader real(jetHelper());
    // With the real helper, the output of Orders exceeds 10000 bytes.
    real.setOutputLimit(10000);
    EXPECT_EQ(
        real.readTable(jetTestFile(QStringLiteral("nwind.mdb")), QStringLiteral("Orders")).error,
        JetError::TooLarge);
}

struct HelperCase {
    const char* name;
    QByteArray script;
    JetError error;
};

void PrintTo(const HelperCase& value, std::ostream* out) {
    *out << value.name;
}

class JetMisbehavingHelper : public ::testing::TestWithParam<HelperCase> {};

// Whatever the script does, the user gets a non-empty message.
TEST_P(JetMisbehavingHelper, EndsInAnErrorForTheUser) {
    TempFolder folder;
    const JetTable table =
        JetReader(fakeHelper(folder, GetParam().script))
            .readTable(jetTestFile(QStringLiteral("nwind.mdb")), QStringLiteral("Orders"));
    EXPECT_EQ(table.error, GetParam().error);
    EXPECT_FALSE(table.errorText.isEmpty());
}

// The scripts: a helper killed by a signal, whether before or after some rows, and one with an
// unlisted exit code end in Interrupted. Garbage output, output without its end, and a table list
// where a table was asked for end in Damaged.
INSTANTIATE_TEST_SUITE_P(
    Scripts, JetMisbehavingHelper,
    ::testing::Values(HelperCase{"crashes", "kill -SEGV $$", JetError::Interrupted},
                      HelperCase{"aborts_after_some_rows",
                                 "printf 'VJET1\\nT1 1:t\\nC4 4 1:a\\nR1:1\\n'\nkill -ABRT $$",
                                 JetError::Interrupted},
                      HelperCase{"writes_garbage", "echo hello", JetError::Damaged},
                      HelperCase{"stops_without_the_end",
                                 "printf 'VJET1\\nT1 1:t\\nC4 4 1:a\\nR1:1\\n'", JetError::Damaged},
                      HelperCase{"gives_a_list_for_a_table", "printf 'VJET1\\nL0\\nE0\\n'",
                                 JetError::Damaged},
                      HelperCase{"unknown_exit_code", "exit 42", JetError::Interrupted}),
    [](const ::testing::TestParamInfo<HelperCase>& info) { return std::string(info.param.name); });

TEST(JetLimits, AMissingHelperIsNamed) {
    TempFolder folder;
    // Written without the executable bit, so it exists but cannot start.
    const QString notExecutable =
        folder.write(QStringLiteral("vandrelo-jet-export"), "#!/bin/sh\n");
    // A path that does not exist, a file that cannot run, and an empty path must all give
    // HelperMissing with the same text.
    for (const QString& helper :
         {QStringLiteral("/nessuna/cartella/vandrelo-jet-export"), notExecutable, QString()}) {
        const JetTable table = JetReader(helper).readTable(jetTestFile(QStringLiteral("nwind.mdb")),
                                                           QStringLiteral("Orders"));
        EXPECT_EQ(table.error, JetError::HelperMissing);
        EXPECT_EQ(table.errorText, QStringLiteral("Impossibile leggere l'archivio: il programma "
                                                  "vandrelo-jet-export manca o non si avvia."));
    }
}

}  // namespace
}  // namespace vandrelo
