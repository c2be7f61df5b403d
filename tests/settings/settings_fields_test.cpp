/*
 * Table-driven tests for readSettingsFields, which turns a settings file's raw bytes into one flat
 * list of ProgramValue fields. Each FieldsCase pairs input bytes with the list they must produce,
 * and a single parameterized test compares the two. Together the cases fix the rules for quoting,
 * booleans, numbers, empty fields, the three kinds of line end and the decoding of bytes into
 * text.
 */
#include "settings/settings_fields.h"
#include "tests/settings/settings_test_support.h"

#include <gtest/gtest.h>

namespace vandrelo {
namespace {

using testing::boolean;
using testing::number;
using testing::text;

// The name also becomes the generated test name through the lambda at the end of the suite, so it
// must be a valid identifier and unique among the cases.
struct FieldsCase {
    const char* name;
    QByteArray bytes;
    QList<ProgramValue> fields;
};

// Prints only the case name, so a failing case is named by gtest without dumping its raw bytes.
void PrintTo(const FieldsCase& c, std::ostream* out) {
    *out << c.name;
}

class SettingsFields : public ::testing::TestWithParam<FieldsCase> {};

TEST_P(SettingsFields, SplitsAtCommasAndLineEnds) {
    EXPECT_EQ(readSettingsFields(GetParam().bytes), GetParam().fields);
}

// A default-constructed value, used as the expected result of every empty field.
const ProgramValue kUnset;

// An empty file yields no fields, but a lone line end yields one unset field, and so does a
// trailing comma even at the very end of the file. The AnsiBytes and Utf8Bytes cases expect the
// same text, so valid UTF-8 is kept as it is and other bytes are converted. A multibyte sequence
// cut short falls back to that other conversion.
INSTANTIATE_TEST_SUITE_P(
    Tokens, SettingsFields,
    ::testing::Values(
        FieldsCase{"EmptyFile", QByteArray(), {}},
        FieldsCase{"QuotedTextKeepsItsCommas",
                   QByteArray("\"Rock, Pop\",\"a\"\r\n"),
                   {text("Rock, Pop"), text("a")}},
        FieldsCase{"EmptyQuotedTextIsTextNotUnset", QByteArray("\"\"\r\n"), {text("")}},
        FieldsCase{"AfterTheClosingQuoteIsIgnored",
                   QByteArray("\"Roc\"k x,7\r\n"),
                   {text("Roc"), number(7)}},
        FieldsCase{"QuotedTextSpansLineEnds", QByteArray("\"a\r\nb\"\r\n"), {text("a\r\nb")}},
        FieldsCase{"UnclosedQuoteRunsToTheEnd", QByteArray("\"a,b\r\n"), {text("a,b\r\n")}},
        FieldsCase{"Booleans", QByteArray("#TRUE#,#FALSE#\r\n"), {boolean(true), boolean(false)}},
        FieldsCase{"BooleansOnlyInCapitals",
                   QByteArray("#true#,#False#,TRUE\r\n"),
                   {text("#true#"), text("#False#"), text("TRUE")}},
        FieldsCase{"Numbers",
                   QByteArray(".75,1E+20,-1,+3,5000,-0.5,2e-3\r\n"),
                   {number(0.75), number(1e20), number(-1), number(3), number(5000), number(-0.5),
                    number(0.002)}},
        FieldsCase{"NumberWithTrailingLettersIsText",
                   QByteArray("12abc,1E,1.2.3,-\r\n"),
                   {text("12abc"), text("1E"), text("1.2.3"), text("-")}},
        FieldsCase{
            "EmptyFieldsAreUnset", QByteArray("a,,b,\r\n"), {text("a"), kUnset, text("b"), kUnset}},
        FieldsCase{"CommaAtTheEndOfTheFileOpensAField", QByteArray("a,"), {text("a"), kUnset}},
        FieldsCase{"EmptyLineIsOneUnsetField",
                   QByteArray("a\r\n\r\n\r\nb\r\n"),
                   {text("a"), kUnset, kUnset, text("b")}},
        FieldsCase{"OnlyALineEnd", QByteArray("\r\n"), {kUnset}},
        FieldsCase{"LastLineWithoutLineEnd", QByteArray("a\r\nb"), {text("a"), text("b")}},
        FieldsCase{"LeadingBlanksDropped",
                   QByteArray("   Rock ,  12, \"x\",   \r\n"),
                   {text("Rock "), number(12), text("x"), kUnset}},
        FieldsCase{
            "BareLineFeeds", QByteArray("a\n\nb,1\n"), {text("a"), kUnset, text("b"), number(1)}},
        FieldsCase{"BareCarriageReturns",
                   QByteArray("a\r\rb,1\r"),
                   {text("a"), kUnset, text("b"), number(1)}},
        FieldsCase{"AnsiBytes",
                   QByteArray("\"Perch\xe8\",\x80\r\n"),
                   {text("Perch\xc3\xa8"), text("\xe2\x82\xac")}},
        FieldsCase{"Utf8Bytes",
                   QByteArray("\"Perch\xc3\xa8\",\xe2\x82\xac\r\n"),
                   {text("Perch\xc3\xa8"), text("\xe2\x82\xac")}},
        FieldsCase{"Utf8CutShortIsAnsi", QByteArray("\"a\xc3\""), {text("a\xc3\x83")}}),
    [](const ::testing::TestParamInfo<FieldsCase>& info) { return info.param.name; });

}  // namespace
}  // namespace vandrelo
