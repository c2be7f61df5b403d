#include "archive/jet/jet_stream.h"
#include "archive/jet/jet_protocol.h"
#include "tests/support/qt_printers.h"

#include <QDateTime>

#include <gtest/gtest.h>

namespace vandrelo {
namespace {

namespace proto = jet_protocol;
using jet_stream::Parser;

QByteArray text(const QByteArray& bytes) {
    return QByteArray::number(bytes.size()) + ':' + bytes;
}

// Every kind of column once, then two rows: one with values, one with NULLs where allowed.
QByteArray sampleTable() {
    QByteArray binary("\n\0N:R", 5);
    QByteArray s = "VJET1\nT9 " + text("Canzoni") + "\n";
    s += "C4 4 " + text("Id") + "\n";
    s += "C10 50 " + text("Titolo") + "\n";
    s += "C12 0 " + text("Testo") + "\n";
    s += "C1 1 " + text("Attiva") + "\n";
    s += "C5 8 " + text("Prezzo") + "\n";
    s += "C6 4 " + text("Volume") + "\n";
    s += "C8 8 " + text("Data") + "\n";
    s += "C11 0 " + text("Immagine") + "\n";
    s += "C15 16 " + text("Guid") + "\n";
    s += "R" + text("7") + text("Perché") + text("riga 1\r\nriga 2") + text("-1") +
         text("12.3400") + text("0.1") + text("2021-12-02 13:45:07.250") + text(binary) +
         text("{0A1B2C3D-0000-0000-0000-000000000001}") + "\n";
    s += "R" + text("-2147483648") + text("") + "N" + text("0") + "NNNNN\n";
    s += "E2\n";
    return s;
}

void expectSample(Parser& parser) {
    ASSERT_TRUE(parser.complete()) << parser.problem().toStdString();
    EXPECT_FALSE(parser.isList());
    EXPECT_EQ(parser.tableName(), QStringLiteral("Canzoni"));
    ASSERT_EQ(parser.columns().size(), 9);
    EXPECT_EQ(parser.columns().at(1).name, QStringLiteral("Titolo"));
    EXPECT_EQ(parser.columns().at(1).jetSize, 50);
    const JetKind kinds[] = {JetKind::Number,  JetKind::Text,   JetKind::Text,
                             JetKind::Boolean, JetKind::Number, JetKind::Number,
                             JetKind::Date,    JetKind::Binary, JetKind::Other};
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(parser.columns().at(i).kind, kinds[i]) << i;
    }
    ASSERT_EQ(parser.rows().size(), 2);
    const QList<QVariant>& full = parser.rows().at(0);
    EXPECT_EQ(full.at(0), QVariant(qlonglong{7}));
    EXPECT_EQ(full.at(1), QVariant(QStringLiteral("Perché")));
    EXPECT_EQ(full.at(2), QVariant(QStringLiteral("riga 1\r\nriga 2")));
    EXPECT_EQ(full.at(3), QVariant(qlonglong{-1}));
    EXPECT_EQ(full.at(4), QVariant(12.34));
    EXPECT_EQ(full.at(5), QVariant(0.1));
    EXPECT_EQ(full.at(6).toDateTime(),
              QDateTime(QDate(2021, 12, 2), QTime(13, 45, 7, 250), Qt::UTC));
    EXPECT_EQ(full.at(7), QVariant(QByteArray("\n\0N:R", 5)));
    EXPECT_EQ(full.at(8), QVariant(QStringLiteral("{0A1B2C3D-0000-0000-0000-000000000001}")));

    const QList<QVariant>& sparse = parser.rows().at(1);
    ASSERT_EQ(sparse.size(), 9);
    EXPECT_EQ(sparse.at(0), QVariant(qlonglong{-2147483648LL}));
    // An empty text is a valid, empty QString; a NULL is an invalid QVariant.
    EXPECT_TRUE(sparse.at(1).isValid());
    EXPECT_EQ(sparse.at(1).metaType(), QMetaType::fromType<QString>());
    EXPECT_TRUE(sparse.at(1).toString().isEmpty());
    EXPECT_FALSE(sparse.at(2).isValid());
    EXPECT_EQ(sparse.at(3), QVariant(qlonglong{0}));
    for (int i = 4; i < 9; ++i) {
        EXPECT_FALSE(sparse.at(i).isValid()) << i;
    }
}

TEST(JetStream, ParsesEveryKindOfValueAndTellsNullFromEmpty) {
    Parser parser;
    parser.feed(sampleTable());
    expectSample(parser);
}

// The helper's output arrives in pieces of any size; splitting it anywhere must change nothing.
TEST(JetStream, GivesTheSameResultWhateverTheStreamIsSplitInto) {
    const QByteArray stream = sampleTable();
    for (qsizetype piece : {1, 2, 3, 7, 64}) {
        SCOPED_TRACE(piece);
        Parser parser;
        for (qsizetype at = 0; at < stream.size(); at += piece) {
            parser.feed(
                QByteArrayView(stream.constData() + at, std::min(piece, stream.size() - at)));
            ASSERT_FALSE(parser.failed()) << parser.problem().toStdString();
            if (at + piece < stream.size()) {
                ASSERT_FALSE(parser.complete()) << "complete before the end record, at " << at;
            }
        }
        expectSample(parser);
    }
}

TEST(JetStream, ParsesTheListOfTables) {
    Parser parser;
    parser.feed("VJET1\nL3\n" + text("Songs") + "\n" + text("Umsätze") + "\n" + text("") +
                "\nE3\n");
    ASSERT_TRUE(parser.complete()) << parser.problem().toStdString();
    EXPECT_TRUE(parser.isList());
    EXPECT_EQ(parser.names(),
              (QStringList{QStringLiteral("Songs"), QStringLiteral("Umsätze"), QString()}));
}

struct BrokenStream {
    const char* name;
    QByteArray bytes;
    bool failed;  // false: merely incomplete, waiting for more
};

void PrintTo(const BrokenStream& value, std::ostream* out) {
    *out << value.name;
}

class JetBrokenStream : public ::testing::TestWithParam<BrokenStream> {};

TEST_P(JetBrokenStream, IsNeverTakenForComplete) {
    Parser parser;
    parser.feed(GetParam().bytes);
    EXPECT_FALSE(parser.complete());
    EXPECT_EQ(parser.failed(), GetParam().failed) << parser.problem().toStdString();
}

const QByteArray kHead =
    "VJET1\nT2 " + text("t") + "\nC4 4 " + text("a") + "\nC10 10 " + text("b") + "\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, JetBrokenStream,
    ::testing::Values(BrokenStream{"empty", "", false}, BrokenStream{"half_magic", "VJE", false},
                      BrokenStream{"other_magic", "SQLite format 3", true},
                      BrokenStream{"other_version", "VJET2\nL0\nE0\n", true},
                      BrokenStream{"unknown_first_record", "VJET1\nX\n", true},
                      BrokenStream{"no_end_record", kHead + "R1:1N\n", false},
                      BrokenStream{"cut_inside_a_value", kHead + "R1:15:abc", false},
                      BrokenStream{"cut_inside_a_length", kHead + "R1:11", false},
                      BrokenStream{"end_counts_other_rows", kHead + "R1:1N\nE2\n", true},
                      BrokenStream{"value_too_many", kHead + "R1:1NN\nE1\n", true},
                      BrokenStream{"length_not_a_number", kHead + "R1:1x:a\nE1\n", true},
                      BrokenStream{"length_too_long", kHead + "R1:11234567890123456:a\n", true},
                      BrokenStream{"unknown_record", kHead + "Q\n", true},
                      BrokenStream{"column_record_malformed", "VJET1\nT1 1:t\nC4 x 1:a\n", true},
                      BrokenStream{"data_after_end", kHead + "E0\nR1:1N\n", true},
                      BrokenStream{"list_counts_differ", "VJET1\nL2\n1:a\nE1\n", true}),
    [](const ::testing::TestParamInfo<BrokenStream>& info) {
        return std::string(info.param.name);
    });

struct DecodeCase {
    const char* name;
    int type;
    QByteArray text;
    QVariant expected;
};

void PrintTo(const DecodeCase& value, std::ostream* out) {
    *out << value.name;
}

class JetDecodeValue : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(JetDecodeValue, GivesTheDocumentedType) {
    const QVariant value = jet_stream::decodeValue(GetParam().type, GetParam().text);
    EXPECT_EQ(value.metaType(), GetParam().expected.metaType());
    EXPECT_EQ(value, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, JetDecodeValue,
    ::testing::Values(
        DecodeCase{"yes", proto::kBool, "-1", qlonglong{-1}},
        DecodeCase{"no", proto::kBool, "0", qlonglong{0}},
        DecodeCase{"byte", proto::kByte, "255", qlonglong{255}},
        DecodeCase{"integer", proto::kInt, "-32768", qlonglong{-32768}},
        DecodeCase{"long", proto::kLongInt, "2147483647", qlonglong{2147483647}},
        DecodeCase{"currency", proto::kMoney, "-922337203685477.5808", -922337203685477.5808},
        DecodeCase{"single", proto::kFloat, "3.4028235e+38", 3.4028235e+38},
        DecodeCase{"double", proto::kDouble, "2.2250738585072014e-308", 2.2250738585072014e-308},
        DecodeCase{"decimal", proto::kNumeric, "12345.678", 12345.678},
        DecodeCase{"date", proto::kDateTime, "1899-12-30 00:00:00",
                   QDateTime(QDate(1899, 12, 30), QTime(0, 0), Qt::UTC)},
        DecodeCase{"date_year_100", proto::kDateTime, "0100-01-01 23:59:59",
                   QDateTime(QDate(100, 1, 1), QTime(23, 59, 59), Qt::UTC)},
        DecodeCase{"date_year_9999", proto::kDateTime, "9999-12-31 12:00:00.001",
                   QDateTime(QDate(9999, 12, 31), QTime(12, 0, 0, 1), Qt::UTC)},
        DecodeCase{"no_date", proto::kDateTime, "?", QDateTime()},
        DecodeCase{"date_trailing_junk", proto::kDateTime, "2020-01-01 00:00:00x", QDateTime()},
        DecodeCase{"text", proto::kText, "Ave Maria ♪", QStringLiteral("Ave Maria ♪")},
        DecodeCase{"memo", proto::kMemo, "a\nb", QStringLiteral("a\nb")},
        DecodeCase{"binary", proto::kBinary, QByteArray("\0\1", 2), QByteArray("\0\1", 2)},
        DecodeCase{"unknown_type", 0x11, "xyz", QByteArray("xyz")},
        DecodeCase{"number_that_is_not", proto::kLongInt, "12a", QStringLiteral("12a")}),
    [](const ::testing::TestParamInfo<DecodeCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vandrelo
