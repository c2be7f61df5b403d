/*
 * Checks JetReader against mdb-export and against known facts of the sample databases. The
 * parameterised suite reads each table through the helper, exports the same table with mdbExport,
 * and compares names, row counts and every cell through mismatch, which returns a reason or an
 * empty string. Failures are reported for only the first five differing cells, but the total must
 * be zero. The other tests cover what mdb-export cannot show: far dates, value types, code-page
 * text, case-blind table names, table lists and paths full of shell characters. When a sanitized
 * helper build is configured, they also check that it gives the same rows as the plain one.
 */
#include "archive/jet/jet_reader.h"
#include "archive/jet/jet_protocol.h"
#include "tests/archive_jet/jet_test_data.h"
#include "tests/support/qt_printers.h"
#include "tests/support/temp_folder.h"

#include <QDateTime>
#include <QFile>

#include <gtest/gtest.h>

#include <cmath>

namespace vandrelo {
namespace {

namespace proto = jet_protocol;
using testing::ExportedField;
using testing::jetHelper;
using testing::jetTestFile;
using testing::mdbExport;

// Why one of our values differs from mdb-export's text for it; empty when they agree.
//
// Accepted differences, because mdb-export cannot do better:
// - it prints NULL and an empty text alike, so its NULL stands for either;
// - it writes Yes as 1, where Access (and we) count -1;
// - it prints Single with 8 and Double with 16 significant digits, which do not always read back
//   to the stored value, so those compare with a tolerance of that many digits;
// - it rounds times to the second, and gives up on dates before 1899-12-30 or after about 4637
//   (day 1e6), printing day 0 of 1900 for them; there we only check that our date lies outside
//   that range (the exact values of those rows are checked apart, below).
std::string mismatch(const JetColumn& column, const QVariant& ours, const ExportedField& theirs) {
    // The exported field keeps mdb-export's raw text and whether it was quoted; every branch below
    // compares against this text.
    const QString& text = theirs.text;
    // Builds the failure reason from both values, each cut to 80 characters so long memos or
    // pictures do not flood the test output.
    const auto differ = [&] {
        return "ours " + ours.toString().left(80).toStdString() + ", mdb-export " +
               text.left(80).toStdString();
    };
    // An invalid QVariant is our NULL, and an empty string in a Text-kind column counts as NULL
    // too. It matches only an unquoted NULL from mdb-export, so a quoted text "NULL" is still a
    // difference.
    if (!ours.isValid() || (column.kind == JetKind::Text && ours.toString().isEmpty())) {
        return !theirs.quoted && text == QLatin1String("NULL")
                   ? std::string()
                   : "ours NULL, mdb-export " + text.toStdString();
    }
    switch (column.jetType) {
        case proto::kBool:
            // Our -1 becomes "1" and any other value "0"; for example a stored Yes (-1) must meet
            // mdb-export's 1.
            return (ours.toLongLong() == -1 ? QLatin1String("1") : QLatin1String("0")) == text
                       ? std::string()
                       : differ();
        case proto::kByte:
        case proto::kInt:
        case proto::kLongInt:
            // The type must be qlonglong as well as the digits matching, so an integer read as
            // double or int counts as a difference even when its text agrees.
            return ours.metaType() == QMetaType::fromType<qlonglong>() &&
                           QString::number(ours.toLongLong()) == text
                       ? std::string()
                       : differ();
        case proto::kMoney:
            // Money is compared at four decimals, so 18.0 must meet "18.0000".
            return ours.metaType() == QMetaType::fromType<double>() &&
                           QString::number(ours.toDouble(), 'f', 4) == text
                       ? std::string()
                       : differ();
        case proto::kFloat:
        case proto::kDouble:
        case proto::kNumeric: {
            // The tolerance is relative to mdb-export's value. For a Single read as 0.1000000001
            // against "0.1", the gap of 1e-10 is under 1e-7 × 0.1 and passes. When their value is
            // 0 the bound is 0 and only an exact 0 passes.
            const double tolerance = column.jetType == proto::kFloat ? 1e-7 : 1e-15;
            const double theirValue = text.toDouble();
            const double ourValue = ours.toDouble();
            return ours.metaType() == QMetaType::fromType<double>() &&
                           std::fabs(ourValue - theirValue) <= tolerance * std::fabs(theirValue)
                       ? std::string()
                       : differ();
        }
        case proto::kDateTime: {
            const QDateTime date = ours.toDateTime();
            // A date that is invalid or not in UTC fails whatever mdb-export printed.
            if (!date.isValid() || date.timeSpec() != Qt::UTC) {
                return differ();
            }
            // This text is mdb-export's marker for dates it cannot print. Ours then only has to
            // lie before the 1899-12-30 epoch or after the upper bound given above; the exact
            // values are checked in ReadsDatesFarFromTheEpoch.
            if (text == QLatin1String("1900-01-00 00:00:00")) {
                const bool outside = date < QDateTime(QDate(1899, 12, 30), QTime(0, 0), Qt::UTC) ||
                                     date > QDateTime(QDate(4637, 11, 25), QTime(0, 0), Qt::UTC);
                return outside ? std::string() : differ();
            }
            // mdb-export rounds to the nearest second, a half up.
            const QString rounded =
                date.addMSecs(500).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            return rounded == text ? std::string() : differ();
        }
        case proto::kText:
        case proto::kMemo:
            return ours.metaType() == QMetaType::fromType<QString>() && ours.toString() == text
                       ? std::string()
                       : differ();
        case proto::kBinary:
        case proto::kOle:
            // Bytes are compared as upper-case hex, the form mdb-export prints. The reason leaves
            // out the values, since pictures run to many kilobytes.
            return ours.metaType() == QMetaType::fromType<QByteArray>() &&
                           QString::fromLatin1(ours.toByteArray().toHex().toUpper()) == text
                       ? std::string()
                       : "binary values differ";
        default:
            // Any other type is compared by its plain text.
            return ours.toString() == text ? std::string() : differ();
    }
}

// One table to compare. The name labels the gtest instance, and rows is the count both readers
// must give.
struct TableCase {
    const char* name;
    const char* file;
    const char* table;
    int rows;  // as Access shows them; mdb-export must agree too
};

// Lets gtest print the case by its name instead of dumping the struct's bytes.
void PrintTo(const TableCase& value, std::ostream* out) {
    *out << value.name;
}

class JetFaithfulRead : public ::testing::TestWithParam<TableCase> {};

TEST_P(JetFaithfulRead, GivesWhatMdbExportGives) {
    const QString file = jetTestFile(QLatin1String(GetParam().file));
    const QString tableName = QString::fromUtf8(GetParam().table);
    // readTable runs the helper found by jetHelper() on the file. If ok() fails, both the user
    // text and the helper's diagnostics go into the failure message.
    const JetTable ours = JetReader(jetHelper()).readTable(file, tableName);
    ASSERT_TRUE(ours.ok()) << ours.errorText.toStdString() << " / "
                           << ours.diagnostics.toStdString();
    const testing::ExportedTable theirs = mdbExport(file, tableName);
    ASSERT_TRUE(theirs.error.isEmpty()) << theirs.error.toStdString();

    // The table name must come back exactly as asked here, since every case gives the stored
    // spelling.
    EXPECT_EQ(ours.name, tableName);
    QStringList names;
    for (const JetColumn& column : ours.columns) {
        names << column.name;
    }
    // Column names must match mdb-export's header in the same order, so the cell loop can pair
    // columns by position.
    EXPECT_EQ(names, theirs.header);
    // Both row counts are asserted before the loop, which indexes rows of both sides by the same
    // r.
    ASSERT_EQ(ours.rows.size(), GetParam().rows);
    ASSERT_EQ(theirs.rows.size(), GetParam().rows);

    int differences = 0;
    for (qsizetype r = 0; r < ours.rows.size(); ++r) {
        // Both sides must have one value per column before cells are paired by c.
        ASSERT_EQ(ours.rows.at(r).size(), ours.columns.size());
        ASSERT_EQ(theirs.rows.at(r).size(), ours.columns.size()) << "row " << r;
        for (qsizetype c = 0; c < ours.columns.size(); ++c) {
            const std::string why =
                mismatch(ours.columns.at(c), ours.rows.at(r).at(c), theirs.rows.at(r).at(c));
            // Every difference is counted, but only the first five get their own failure line; the
            // final check still reports the total.
            if (!why.empty() && ++differences <= 5) {
                ADD_FAILURE() << "row " << r << ", column " << ours.columns.at(c).name.toStdString()
                              << ": " << why;
            }
        }
    }
    EXPECT_EQ(differences, 0);
}

// The last argument names each instance by its case name; gtest accepts only letters, digits and
// underscores there, hence the snake_case names.
INSTANTIATE_TEST_SUITE_P(
    RealFiles, JetFaithfulRead,
    ::testing::Values(TableCase{"nwind_customers", "nwind.mdb", "Customers", 91},
                      TableCase{"nwind_order_details", "nwind.mdb", "Order Details", 2155},
                      TableCase{"nwind_orders", "nwind.mdb", "Orders", 830},
                      TableCase{"nwind_products", "nwind.mdb", "Products", 77},
                      TableCase{"nwind_categories_memo_and_pictures", "nwind.mdb", "Categories", 8},
                      TableCase{"nwind_employees_memo_and_photos", "nwind.mdb", "Employees", 9},
                      TableCase{"nwind_suppliers", "nwind.mdb", "Suppliers", 29},
                      TableCase{"nwind_accented_table_name", "nwind.mdb", "Umsätze", 830},
                      TableCase{"datetest_jet4", "DateTestDatabase.mdb", "DateTest", 6},
                      TableCase{"asset_items_ace", "ASampleDatabase.accdb", "Asset Items", 65}),
    [](const ::testing::TestParamInfo<TableCase>& info) { return std::string(info.param.name); });

// The dates mdb-export cannot print, checked against what the rows themselves say they hold.
TEST(JetReader, ReadsDatesFarFromTheEpoch) {
    // This file's dates lie outside the range mdb-export prints, so they are checked against the
    // labels in each row's text column.
    const JetTable table = JetReader(jetHelper())
                               .readTable(jetTestFile(QStringLiteral("DateTestDatabase.mdb")),
                                          QStringLiteral("DateTest"));
    ASSERT_TRUE(table.ok()) << table.errorText.toStdString();
    ASSERT_EQ(table.rows.size(), 6);
    const int dateTime = table.columnIndex(QStringLiteral("DateTimeCol"));
    const int date = table.columnIndex(QStringLiteral("datecol"));
    const int time = table.columnIndex(QStringLiteral("TimeCol"));
    const int label = table.columnIndex(QStringLiteral("LongTextCol"));
    // If any of the four columns were not found, the smallest index would be negative, and the
    // test stops before at() uses it.
    ASSERT_GE(std::min({dateTime, date, time, label}), 0);
    struct Expected {
        const char* label;
        QDate dates[3];
    };
    // Each row gives its label and the expected date for DateTimeCol, datecol and TimeCol, in the
    // order of columns below.
    const Expected expected[] = {
        {"Hello", {QDate(2021, 12, 2), QDate(2021, 12, 2), QDate(2021, 12, 2)}},
        {"Year 9999", {QDate(9999, 1, 1), QDate(9999, 1, 1), QDate(9999, 1, 1)}},
        {"Pre-1900 years", {QDate(1898, 1, 1), QDate(1899, 1, 1), QDate(1900, 1, 1)}},
        {"Pre-1000 years", {QDate(632, 1, 1), QDate(633, 1, 1), QDate(634, 1, 1)}},
    };
    // Only the first four of the six rows are checked here.
    for (int r = 0; r < 4; ++r) {
        const QList<QVariant>& row = table.rows.at(r);
        EXPECT_EQ(row.at(label).toString(), QLatin1String(expected[r].label));
        const int columns[] = {dateTime, date, time};
        for (int c = 0; c < 3; ++c) {
            // Each value must be midnight UTC of the expected date, down to the time spec.
            EXPECT_EQ(row.at(columns[c]).toDateTime(),
                      QDateTime(expected[r].dates[c], QTime(0, 0), Qt::UTC))
                << "row " << r << ", column " << c;
        }
    }
}

TEST(JetReader, GivesTheDocumentedTypes) {
    const JetReader reader(jetHelper());
    const JetTable products =
        reader.readTable(jetTestFile(QStringLiteral("nwind.mdb")), QStringLiteral("Products"));
    ASSERT_TRUE(products.ok());
    const JetColumn& discontinued =
        products.columns.at(products.columnIndex(QStringLiteral("Discontinued")));
    EXPECT_EQ(discontinued.kind, JetKind::Boolean);
    EXPECT_EQ(jetTypeName(discontinued.jetType), QStringLiteral("Yes/No"));
    int yes = 0;
    for (const QList<QVariant>& row : products.rows) {
        const QVariant value = row.at(products.columnIndex(QStringLiteral("Discontinued")));
        // Yes/No values come as qlonglong -1 or 0, never as bool.
        ASSERT_EQ(value.metaType(), QMetaType::fromType<qlonglong>());
        ASSERT_TRUE(value.toLongLong() == -1 || value.toLongLong() == 0);
        yes += value.toLongLong() == -1 ? 1 : 0;
    }
    EXPECT_EQ(yes, 8);  // Northwind has eight discontinued products
    const QList<QVariant>& chai = products.rows.at(0);
    EXPECT_EQ(chai.at(products.columnIndex(QStringLiteral("ProductName"))),
              QVariant(QStringLiteral("Chai")));
    // Currency comes back as a double, here 18.0 for the first product.
    EXPECT_EQ(chai.at(products.columnIndex(QStringLiteral("UnitPrice"))), QVariant(18.0));
    EXPECT_EQ(chai.at(products.columnIndex(QStringLiteral("UnitsInStock"))),
              QVariant(qlonglong{39}));
    // jetSize is the declared column size, 40 for ProductName.
    EXPECT_EQ(products.columns.at(products.columnIndex(QStringLiteral("ProductName"))).jetSize, 40);

    const JetTable categories =
        reader.readTable(jetTestFile(QStringLiteral("nwind.mdb")), QStringLiteral("Categories"));
    ASSERT_TRUE(categories.ok());
    const int picture = categories.columnIndex(QStringLiteral("Picture"));
    EXPECT_EQ(categories.columns.at(picture).kind, JetKind::Binary);
    // The Picture value of the first category is taken whole as bytes.
    const QByteArray bitmap = categories.rows.at(0).at(picture).toByteArray();
    EXPECT_GT(bitmap.size(), 10000);
    EXPECT_TRUE(bitmap.contains("Bitmap Image")) << "an OLE-wrapped Paint picture";

    const JetTable customers =
        reader.readTable(jetTestFile(QStringLiteral("nwind.mdb")), QStringLiteral("Customers"));
    ASSERT_TRUE(customers.ok());
    const int region = customers.columnIndex(QStringLiteral("Region"));
    const QList<QVariant>& alfki = customers.rows.at(0);
    EXPECT_EQ(alfki.at(0), QVariant(QStringLiteral("ALFKI")));
    EXPECT_FALSE(alfki.at(region).isValid()) << "NULL is an invalid QVariant";
}

// Jet 3 files store text in a code page, so the accented company names only come through if the
// reader converts them.
TEST(JetReader, ConvertsJet3TextFromItsCodePage) {
    const JetTable customers =
        JetReader(jetHelper())
            .readTable(jetTestFile(QStringLiteral("nwind.mdb")), QStringLiteral("Customers"));
    ASSERT_TRUE(customers.ok());
    const int company = customers.columnIndex(QStringLiteral("CompanyName"));
    QStringList names;
    for (const QList<QVariant>& row : customers.rows) {
        names << row.at(company).toString();
    }
    EXPECT_TRUE(names.contains(QStringLiteral("Alfreds Futterkiste")));
    EXPECT_TRUE(names.contains(QStringLiteral("Blondel père et fils")));
    EXPECT_TRUE(names.contains(QStringLiteral("Bólido Comidas preparadas")));
}

// asked is the name passed to readTable; stored is the spelling the returned table name must have.
struct NameCase {
    const char* name;
    const char* asked;
    const char* stored;
};

void PrintTo(const NameCase& value, std::ostream* out) {
    *out << value.name;
}

class JetTableName : public ::testing::TestWithParam<NameCase> {};

// The table must also hold rows, so a name that only matches and yields an empty table still
// fails.
TEST_P(JetTableName, MatchesWithoutRegardToLetterCase) {
    const JetTable table = JetReader(jetHelper())
                               .readTable(jetTestFile(QStringLiteral("nwind.mdb")),
                                          QString::fromUtf8(GetParam().asked));
    ASSERT_TRUE(table.ok()) << table.errorText.toStdString();
    EXPECT_EQ(table.name, QString::fromUtf8(GetParam().stored));
    EXPECT_FALSE(table.rows.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, JetTableName,
    ::testing::Values(NameCase{"same", "Shippers", "Shippers"},
                      NameCase{"lower", "shippers", "Shippers"},
                      NameCase{"upper_with_space", "ORDER DETAILS", "Order Details"},
                      NameCase{"accented_upper", "UMSÄTZE", "Umsätze"},
                      NameCase{"accented_lower", "umsätze", "Umsätze"}),
    [](const ::testing::TestParamInfo<NameCase>& info) { return std::string(info.param.name); });

TEST(JetReader, ListsTheUserTables) {
    const JetReader reader(jetHelper());
    const JetTableList nwind = reader.listTables(jetTestFile(QStringLiteral("nwind.mdb")));
    ASSERT_TRUE(nwind.ok()) << nwind.errorText.toStdString();
    // The list is sorted before comparing, so the order listTables returns does not matter.
    QStringList sorted = nwind.names;
    sorted.sort();
    EXPECT_EQ(sorted,
              (QStringList{"Categories", "Customers", "Employees", "Order Details", "Orders",
                           "Products", "Shippers", "Suppliers", QStringLiteral("Umsätze")}));
    // Each of the other files yields exactly one user table.
    EXPECT_EQ(reader.listTables(jetTestFile(QStringLiteral("DateTestDatabase.mdb"))).names,
              QStringList{QStringLiteral("DateTest")});
    EXPECT_EQ(reader.listTables(jetTestFile(QStringLiteral("ASampleDatabase.accdb"))).names,
              QStringList{QStringLiteral("Asset Items")});
}

// The path goes to the helper as one argument, never through a shell.
TEST(JetReader, TakesAnyPathAsItIs) {
    testing::TempFolder folder;
    // The file name mixes a command substitution, both kinds of quote, a semicolon, an ampersand,
    // a glob and a non-ASCII letter; any shell in between would break or change it.
    const QString path = folder.file(QStringLiteral("un $(archivio) 'd\"oro'; ü & *.vdr"));
    ASSERT_TRUE(QFile::copy(jetTestFile(QStringLiteral("nwind.mdb")), path));
    const JetTable table = JetReader(jetHelper()).readTable(path, QStringLiteral("Shippers"));
    ASSERT_TRUE(table.ok()) << table.errorText.toStdString();
    // Shippers holds three rows, so a full read is proved and not just a started one.
    EXPECT_EQ(table.rows.size(), 3);
}

#ifdef VANDRELO_JET_SANITIZED_HELPER
// The same helper code, built with the sanitizers, on every table: any memory error or undefined
// behaviour ends that process with an error, which shows here as a failed read.
TEST(JetReader, HelperCodeIsCleanUnderTheSanitizers) {
    // The helper built with sanitizers, at the path fixed at build time.
    JetReader checked(QStringLiteral(VANDRELO_JET_SANITIZED_HELPER));
    checked.setMemoryLimit(0);  // the sanitizers reserve more address space than any limit allows
    // Two minutes, since the sanitized build runs much slower than the plain one.
    checked.setTimeLimit(std::chrono::minutes(2));
    const JetReader plain(jetHelper());
    for (const char* file : {"nwind.mdb", "DateTestDatabase.mdb", "ASampleDatabase.accdb"}) {
        const QString path = jetTestFile(QLatin1String(file));
        // Every table the sanitized helper lists is read by both builds.
        const JetTableList list = checked.listTables(path);
        ASSERT_TRUE(list.ok()) << file << ": " << list.diagnostics.toStdString();
        for (const QString& name : list.names) {
            const JetTable a = checked.readTable(path, name);
            const JetTable b = plain.readTable(path, name);
            ASSERT_TRUE(a.ok()) << name.toStdString() << ": " << a.diagnostics.toStdString();
            // The rows must be equal value for value, so the sanitized build is checked for its
            // output too, not only for ending cleanly.
            EXPECT_EQ(a.rows, b.rows) << name.toStdString();
        }
    }
}
#endif

}  // namespace
}  // namespace vandrelo
