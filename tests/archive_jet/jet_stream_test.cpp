/*
 * Checks the streaming Jet parser against hand-built streams of length-prefixed records, where a
 * value is written as "size:bytes" and a NULL as a bare N. One sample table is parsed whole, fed
 * in fixed-size pieces and cut at every byte, and each variant must pass the same checks in
 * expectSample. Broken streams must end either in an error or in waiting for more bytes, and never
 * be taken as complete. Value-count and byte budgets set through Parser::Limits must be enforced
 * when a size is read. A seeded fuzz loop and a table of jet_stream::decodeValue cases complete
 * the checks.
 */
#include "archive/jet/jet_stream.h"
#include "archive/jet/jet_protocol.h"
#include "tests/support/qt_printers.h"

#include <QDateTime>
#include <QRandomGenerator>

#include <gtest/gtest.h>

namespace vandrelo {
namespace {

namespace proto = jet_protocol;
using jet_stream::Parser;

// Length is the byte count, not the character count: text("Id") gives "2:Id", and a non-ASCII text
// counts each of its encoded bytes.
QByteArray text(const QByteArray& bytes) {
    return QByteArray::number(bytes.size()) + ':' + bytes;
}

// Every kind of column once, then two rows: one with values, one with NULLs where allowed.
QByteArray sampleTable() {
    // Built with an explicit length of 5 so the embedded NUL survives; the newline, N, colon and R
    // are the stream's own separators and tags, so only the length prefix can carry them intact.
    QByteArray binary("\n\0N:R", 5);
    // The magic line comes first, then a table record announcing 9 columns followed by the table's
    // name.
    QByteArray s = "VJET1\nT9 " + text("Canzoni") + "\n";
    // A column record is a type code, a size and a name; the kind each type code must map to is
    // checked in expectSample.
    s += "C4 4 " + text("Id") + "\n";
    s += "C10 50 " + text("Titolo") + "\n";
    s += "C12 0 " + text("Testo") + "\n";
    s += "C1 1 " + text("Attiva") + "\n";
    s += "C5 8 " + text("Prezzo") + "\n";
    s += "C6 4 " + text("Volume") + "\n";
    s += "C8 8 " + text("Data") + "\n";
    s += "C11 0 " + text("Immagine") + "\n";
    s += "C15 16 " + text("Guid") + "\n";
    // A row record is R followed by one length-prefixed value per column, with nothing between the
    // values.
    s += "R" + text("7") + text("Perché") + text("riga 1\r\nriga 2") + text("-1") +
         text("12.3400") + text("0.1") + text("2021-12-02 13:45:07.250") + text(binary) +
         text("{0A1B2C3D-0000-0000-0000-000000000001}") + "\n";
    // Nine values: the minimum 32-bit integer, an empty text "0:", a NULL, a false boolean, then
    // five NULLs.
    s += "R" + text("-2147483648") + text("") + "N" + text("0") + "NNNNN\n";
    // The end record carries the row count, which must match the two rows above.
    s += "E2\n";
    return s;
}

// Shared by every test that parses sampleTable, so splitting or cutting the stream must not change
// a single value.
void expectSample(Parser& parser) {
    // ASSERT leaves this helper early, so the later checks never index empty column or row lists
    // of a parser that failed.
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
    // A boolean column decodes to the stored integer -1 as a qlonglong, not to a bool.
    EXPECT_EQ(full.at(3), QVariant(qlonglong{-1}));
    // "12.3400" becomes the double 12.34; the trailing zeros are not kept.
    EXPECT_EQ(full.at(4), QVariant(12.34));
    EXPECT_EQ(full.at(5), QVariant(0.1));
    // Dates are read as UTC and keep their milliseconds.
    EXPECT_EQ(full.at(6).toDateTime(),
              QDateTime(QDate(2021, 12, 2), QTime(13, 45, 7, 250), Qt::UTC));
    EXPECT_EQ(full.at(7), QVariant(QByteArray("\n\0N:R", 5)));
    // The kind Other keeps its text as a QString.
    EXPECT_EQ(full.at(8), QVariant(QStringLiteral("{0A1B2C3D-0000-0000-0000-000000000001}")));

    const QList<QVariant>& sparse = parser.rows().at(1);
    ASSERT_EQ(sparse.size(), 9);
    // The smallest 32-bit value must decode without overflow.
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
    // A piece of 1 splits every length prefix and every multi-byte character; 64 leaves some
    // records whole.
    for (qsizetype piece : {1, 2, 3, 7, 64}) {
        SCOPED_TRACE(piece);
        Parser parser;
        for (qsizetype at = 0; at < stream.size(); at += piece) {
            parser.feed(
                QByteArrayView(stream.constData() + at, std::min(piece, stream.size() - at)));
            ASSERT_FALSE(parser.failed()) << parser.problem().toStdString();
            // Only the end record may complete the stream, so no piece before the last one may
            // report completion.
            if (at + piece < stream.size()) {
                ASSERT_FALSE(parser.complete()) << "complete before the end record, at " << at;
            }
        }
        expectSample(parser);
    }
}

TEST(JetStream, ParsesTheListOfTables) {
    Parser parser;
    // A list stream holds a count, one length-prefixed name per line and an end record repeating
    // the count; the empty name must still be kept as a third entry.
    parser.feed("VJET1\nL3\n" + text("Songs") + "\n" + text("Umsätze") + "\n" + text("") +
                "\nE3\n");
    ASSERT_TRUE(parser.complete()) << parser.problem().toStdString();
    EXPECT_TRUE(parser.isList());
    EXPECT_EQ(parser.names(),
              (QStringList{QStringLiteral("Songs"), QStringLiteral("Umsätze"), QString()}));
}

// One case for the parameterised check below; failed tells a malformed stream apart from one that
// is only waiting for more bytes.
struct BrokenStream {
    const char* name;
    QByteArray bytes;
    bool failed;  // false: merely incomplete, waiting for more
};

// GoogleTest prints parameters through this, so failures show the case name instead of raw bytes.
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

// A two-column header, a number and a text, so a valid row needs exactly two values, as in
// "R1:1N".
const QByteArray kHead =
    "VJET1\nT2 " + text("t") + "\nC4 4 " + text("a") + "\nC10 10 " + text("b") + "\n";

// Each case must leave the parser incomplete; failed is true only when the bytes can no longer
// become a valid stream.
INSTANTIATE_TEST_SUITE_P(
    Cases, JetBrokenStream,
    ::testing::Values(
        BrokenStream{"empty", "", false}, BrokenStream{"half_magic", "VJE", false},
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
        BrokenStream{"list_counts_differ", "VJET1\nL2\n1:a\nE1\n", true},
        // Sizes that no helper writes are refused as soon as they are read, before
        // anything is allocated for them or the stream waits for the bytes.
        BrokenStream{"huge_column_count", "VJET1\nT999999999999999 1:t\n", true},
        BrokenStream{"more_columns_than_jet_allows", "VJET1\nT257 1:t\n", true},
        BrokenStream{"negative_column_count", "VJET1\nT-1 1:t\n", true},
        BrokenStream{"huge_table_name", "VJET1\nT1 999999999999999:t", true},
        BrokenStream{"huge_column_type", "VJET1\nT1 1:t\nC999999999 4 1:a\n", true},
        BrokenStream{"column_type_beyond_a_byte", "VJET1\nT1 1:t\nC256 4 1:a\n", true},
        BrokenStream{"huge_column_size", "VJET1\nT1 1:t\nC4 999999999999 1:a\n", true},
        BrokenStream{"negative_column_size", "VJET1\nT1 1:t\nC4 -4 1:a\n", true},
        BrokenStream{"huge_column_name", "VJET1\nT1 1:t\nC4 4 99999999999:a", true},
        BrokenStream{"huge_value_length", kHead + "R999999999999999:abc", true},
        BrokenStream{"value_longer_than_the_stream_may_be", kHead + "R1:1600000000:a", true},
        BrokenStream{"negative_value_length", kHead + "R-1:a", true},
        BrokenStream{"huge_end_count", kHead + "R1:1N\nE999999999999999\n", true},
        BrokenStream{"negative_end_count", kHead + "E-1\n", true},
        BrokenStream{"huge_list_count", "VJET1\nL999999999999999\n", true},
        BrokenStream{"more_tables_than_jet_allows", "VJET1\nL32769\n", true},
        BrokenStream{"more_names_than_announced", "VJET1\nL1\n1:a\n1:b\n", true},
        BrokenStream{"huge_list_name", "VJET1\nL1\n999999999999999:a", true}),
    [](const ::testing::TestParamInfo<BrokenStream>& info) {
        // The case name becomes part of the test name, which is why the names use only letters,
        // digits and underscores.
        return std::string(info.param.name);
    });

// A stream cut anywhere is waiting for the rest, never broken and never complete.
TEST(JetStream, AStreamCutAtAnyByteIsIncomplete) {
    const QByteArray stream = sampleTable();
    // Cut 0 feeds an empty prefix. Feeding the rest afterwards must give the full sample, which
    // checks that the state between feeds is kept exactly.
    for (qsizetype cut = 0; cut < stream.size(); ++cut) {
        Parser parser;
        parser.feed(stream.left(cut));
        ASSERT_FALSE(parser.complete()) << "cut at " << cut;
        ASSERT_FALSE(parser.failed()) << "cut at " << cut << ": " << parser.problem().toStdString();
        parser.feed(stream.mid(cut));
        expectSample(parser);
    }
}

// Every value costs memory however short it is in the stream (one byte for a NULL): the number of
// values a stream may bring is limited as well as its bytes.
TEST(JetStream, RefusesMoreValuesThanItsLimit) {
    const QByteArray rows = kHead + "R1:1N\nR1:2N\nR1:3N\n";
    // Limits takes a byte budget and then a value budget. Three rows of two values make 6, so a
    // limit of 6 is still enough.
    Parser roomy(Parser::Limits{1 << 20, 6});
    roomy.feed(rows + "E3\n");
    EXPECT_TRUE(roomy.complete()) << roomy.problem().toStdString();

    // A limit of 5 is one value short, and the parser fails while rows arrive, without waiting for
    // the end record.
    Parser tight(Parser::Limits{1 << 20, 5});
    tight.feed(rows);
    EXPECT_TRUE(tight.failed());

    // Rows without columns cost a row each.
    Parser empty(Parser::Limits{1 << 20, 2});
    // With zero columns each row still counts as one, so three rows exceed a budget of 2.
    empty.feed("VJET1\nT0 1:t\nR\nR\nR\n");
    EXPECT_TRUE(empty.failed());
}

TEST(JetStream, RefusesAValueLongerThanTheRestOfTheStreamMayBe) {
    const QByteArray value(100, 'x');
    const QByteArray stream = kHead + "R1:1" + text(value) + "\nE1\n";
    // A byte budget equal to the stream's exact size still lets the stream complete.
    Parser fits(Parser::Limits{stream.size(), 100});
    fits.feed(stream);
    EXPECT_TRUE(fits.complete()) << fits.problem().toStdString();

    // Refused when the length is read, not once the bytes have come.
    Parser refused(Parser::Limits{kHead.size() + 4 + 50, 100});
    refused.feed(kHead + "R1:1100:");
    EXPECT_TRUE(refused.failed());

    // The budget ends right after "R1:1", so even the short "N\n" that follows goes over it.
    Parser flooded(Parser::Limits{kHead.size() + 4, 100});
    flooded.feed(kHead + "R1:1N\n");
    EXPECT_TRUE(flooded.failed());
}

// Damage of every kind, in the way a fuzzer makes it: bytes overwritten with digits, tags and
// separators, which turn sizes into anything. The parser ends in an error or waits, and whatever it
// has taken holds together; under the sanitizers any allocation from an unchecked size would stop
// the test.
TEST(JetStream, RandomlyDamagedStreamsNeverBreakTheParser) {
    const QByteArray original = sampleTable();
    // Nine and the colon are repeated to weight the draws toward large sizes and separators.
    const char alphabet[] = "0123456789999:: \nNRCTLE-";
    int failed = 0;
    // Fixed seeds make every damaged stream reproducible from the seed named in a failure.
    for (quint32 seed = 1; seed <= 3000; ++seed) {
        QRandomGenerator random(seed);
        QByteArray bytes = original;
        // Between one and four changes per stream.
        const int changes = 1 + static_cast<int>(random.bounded(4));
        for (int i = 0; i < changes; ++i) {
            const qsizetype at = random.bounded(bytes.size());
            // One change in four inserts a run of 1 to 16 nines; the rest overwrite a single byte.
            if (random.bounded(4) == 0) {
                // A run of nines: the largest numbers a size can hold.
                bytes.insert(at, QByteArray(1 + random.bounded(16), '9'));
            } else {
                // The subtraction leaves out the string literal's terminating NUL, so only the
                // listed characters are drawn.
                bytes[at] = alphabet[random.bounded(static_cast<int>(sizeof alphabet) - 1)];
            }
        }
        Parser parser;
        // One random piece size per seed, from 1 up to the whole stream.
        const qsizetype piece = 1 + random.bounded(bytes.size());
        for (qsizetype at = 0; at < bytes.size() && !parser.failed(); at += piece) {
            parser.feed(QByteArrayView(bytes.constData() + at, std::min(piece, bytes.size() - at)));
        }
        failed += parser.failed() ? 1 : 0;
        // Whatever the parser has accepted must stay consistent: every row is as wide as the
        // column list, and there are never more than 256 columns.
        for (const QList<QVariant>& row : parser.rows()) {
            ASSERT_EQ(row.size(), parser.columns().size()) << "seed " << seed;
        }
        ASSERT_LE(parser.columns().size(), 256) << "seed " << seed;
    }
    // More than half of the 3000 damaged streams must end in an error rather than in waiting.
    EXPECT_GT(failed, 1500) << "most damage is seen";
}

// One decodeValue case: a column type code, the raw value bytes and the QVariant expected back.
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

// The type is compared on its own as well, so a value that is equal but of another type does not
// pass.
TEST_P(JetDecodeValue, GivesTheDocumentedType) {
    const QVariant value = jet_stream::decodeValue(GetParam().type, GetParam().text);
    EXPECT_EQ(value.metaType(), GetParam().expected.metaType());
    EXPECT_EQ(value, GetParam().expected);
}

// Undecodable input does not fail. A bad date gives an invalid QDateTime, an unknown type gives
// the raw bytes, and an unparseable number gives its text as a QString.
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
