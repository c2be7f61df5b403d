// The record sets' packed rows give back every value as the engine gave it, through rows
// written anew and removed, and take less memory than the archive file.

#include "archive/row_store.h"
#include "archive/folded_text.h"
#include "archive/text_key.h"
#include "tests/archive/archive_fixture.h"

#include <QFileInfo>

#include <gtest/gtest.h>

namespace vandrelo {
namespace {

using testing::ArchiveFixture;

class RowStores : public ArchiveFixture {};

// Each value in a column of one row, so that every one is read behind values of every size.
const char* const kValues[] = {
    "NULL",
    "0",
    "1",
    "-1",
    "127",
    "128",
    "-129",
    "32767",
    "-32768",
    "2147483648",
    "-9223372036854775808",
    "9223372036854775807",
    "120.5",
    "-0.25",
    "1e300",
    "''",
    "' '",
    "'È la pioggia'",
    "'L''anno che verrà'",
    "printf('%.300c', 'a')",    // a size code of two bytes
    "printf('%.20000c', 'b')",  // of three
    "x'00ff10'",
    "x''",
    "'Perché ' || char(0) || ' no'",
};

TEST_F(RowStores, GiveBackEveryValueAsTheEngineGaveIt) {
    QStringList expressions;
    for (const char* value : kValues) {
        expressions << QString::fromLatin1(value);
    }
    SqliteDb db(archive);
    SqliteStatement row =
        db.prepare({QStringLiteral("SELECT ") + expressions.join(QStringLiteral(", ")), {}});
    ASSERT_TRUE(row.step());
    RowStore store(static_cast<int>(expressions.size()));
    store.appendFrom(row.handle());
    store.appendNulls();
    store.appendFrom(row.handle());
    store.squeeze();
    ASSERT_EQ(store.count(), 3);
    for (int c = 0; c < store.columns(); ++c) {
        const QVariant expected = row.value(c);
        for (int r : {0, 2}) {
            const QVariant read = store.cell(r, c).toVariant();
            EXPECT_EQ(read.typeId(), expected.typeId()) << kValues[c];
            EXPECT_EQ(read, expected) << kValues[c];
        }
        EXPECT_FALSE(store.cell(1, c).toVariant().isValid()) << kValues[c];
    }
    EXPECT_EQ(store.cell(0, 10).integer(), std::numeric_limits<qint64>::min());
    EXPECT_DOUBLE_EQ(store.cell(0, 12).real(), 120.5);
    EXPECT_DOUBLE_EQ(store.cell(0, 6).real(), -129.0);
}

// Rows written anew again and again (a setlist renumbered, marks written row by row) leave the
// old rows behind until the buffer is packed again; the rows read the same all along.
TEST_F(RowStores, RowsWrittenAnewAndRemovedLeaveTheOthersAsTheyWere) {
    SqliteDb db(archive);
    const QString rows = QStringLiteral(
        "WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r WHERE n < 200) "
        "SELECT n, printf('%.500c', 'a') || n, n * 0.5 FROM r");
    RowStore store(3);
    QList<QVariantList> expected;
    {
        SqliteStatement all = db.prepare({rows, {}});
        while (all.step()) {
            store.appendFrom(all.handle());
            expected << QVariantList{all.value(0), all.value(1), all.value(2)};
        }
    }
    const auto check = [&](const char* when) {
        ASSERT_EQ(store.count(), expected.size()) << when;
        for (int r = 0; r < store.count(); ++r) {
            for (int c = 0; c < 3; ++c) {
                ASSERT_EQ(store.cell(r, c).toVariant(), expected.at(r).at(c))
                    << when << " row " << r << " column " << c;
            }
        }
    };
    check("loaded");
    const QString one = QStringLiteral("SELECT ?, printf('%.600c', 'z') || ?, ? * 1.5");
    for (int pass = 0; pass < 4; ++pass) {
        for (int r = pass; r < store.count(); r += 3) {
            SqliteStatement row = db.prepare({one, {pass * 1000 + r, r, pass}});
            ASSERT_TRUE(row.step());
            store.replaceFrom(r, row.handle());
            expected[r] = QVariantList{row.value(0), row.value(1), row.value(2)};
        }
        check("written anew");
        store.remove(pass * 7);
        expected.removeAt(pass * 7);
        store.replaceWithNulls(1);
        expected[1] = QVariantList{QVariant(), QVariant(), QVariant()};
        check("removed");
    }
    while (store.count() > 0) {
        store.remove(0);
    }
    EXPECT_TRUE(store.isEmpty());
}

TEST_F(RowStores, AListTakesLessMemoryThanTheArchiveFile) {
    sql(QStringLiteral(
        "WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM r WHERE n < 2000) "
        "INSERT INTO Songs (Titoli, Autore, Pagina, BPM, Groove1, Loop) "
        "SELECT 'Canzone numero ' || n, 'Autore ' || (n % 97), n % 900, 60 + n % 120, "
        "'Canzone numero ' || n || '.mp3', 0 FROM r"));
    const auto list = open(QStringLiteral("ListaTitoli"));
    ASSERT_EQ(list->recordSet().count(), 2000);
    // One QVariant per value took more than five times the file.
    EXPECT_LT(list->recordSet().rowBytes(), static_cast<std::size_t>(QFileInfo(archive).size()));
}

int sign(int value) {
    return value < 0 ? -1 : (value > 0 ? 1 : 0);
}

// The search works on the stored UTF-8 bytes: it must order them as the keys do, for every
// character and where one text is the beginning of the other.
TEST(FoldedText, OrdersAsTheTextKeys) {
    QStringList texts{QString(),
                      QStringLiteral("È la pioggia"),
                      QStringLiteral("e la"),
                      QStringLiteral("PERCHÉ"),
                      QStringLiteral("perche no"),
                      QStringLiteral("L'anno"),
                      QStringLiteral("l'ANNO che verrà")};
    for (char16_t u = 32; u < 0x250; u += 3) {
        texts << QString(QChar(u)) << QStringLiteral("x") + QChar(u) + QStringLiteral("Y");
    }
    for (const QChar c : foldedLetters()) {
        texts << QString(c) << QStringLiteral("x") + c + QStringLiteral("Y");
    }
    texts << QStringLiteral("😀 emoji") << QStringLiteral("日本");
    QList<QByteArray> bytes;
    for (const QString& text : std::as_const(texts)) {
        bytes << text.toUtf8();
    }
    for (qsizetype i = 0; i < texts.size(); ++i) {
        for (qsizetype j = 0; j < texts.size(); ++j) {
            const int folded = compareFolded(
                bytes.at(i).constData(), static_cast<std::size_t>(bytes.at(i).size()),
                bytes.at(j).constData(), static_cast<std::size_t>(bytes.at(j).size()));
            ASSERT_EQ(sign(folded), sign(compareTextKeys(texts.at(i), texts.at(j))))
                << texts.at(i).toStdString() << " | " << texts.at(j).toStdString();
        }
    }
}

}  // namespace
}  // namespace vandrelo
