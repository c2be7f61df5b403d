/*
 * Checks three text helpers: isBlank, true when a text sorts no higher than a single blank;
 * criterionText, which trims surrounding blanks and doubles each apostrophe for use inside a
 * quoted criterion; and leadingNumber, which reads the longest number at the start of a text and
 * gives 0 when there is none.
 */
#include "common/text_rules.h"
#include "tests/support/qt_printers.h"

#include <gtest/gtest.h>

namespace vandrelo {
namespace {

struct BlankCase {
    QString text;
    bool blank;
};

class BlankText : public ::testing::TestWithParam<BlankCase> {};

// The rule is sort order, not whether the text is whitespace: a single blank is blank, but two
// blanks are not.
TEST_P(BlankText, IsNotGreaterThanASingleBlank) {
    EXPECT_EQ(isBlank(GetParam().text), GetParam().blank) << GetParam().text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Texts, BlankText,
    ::testing::Values(BlankCase{QString(), true}, BlankCase{QStringLiteral(""), true},
                      BlankCase{QStringLiteral(" "), true},
                      // A control character first sorts below the blank, whatever follows.
                      BlankCase{QStringLiteral("\tRock"), true},
                      BlankCase{QStringLiteral("\x01Z"), true},
                      // Two blanks sort after one.
                      BlankCase{QStringLiteral("  "), false},
                      BlankCase{QStringLiteral(" a"), false}, BlankCase{QStringLiteral("a"), false},
                      BlankCase{QStringLiteral("0"), false},
                      BlankCase{QStringLiteral("È"), false}));

struct CriterionCase {
    QString typed;
    QString quoted;
};

class CriterionTextCase : public ::testing::TestWithParam<CriterionCase> {};

TEST_P(CriterionTextCase, TrimsBlanksAndDoublesApostrophes) {
    EXPECT_EQ(criterionText(GetParam().typed), GetParam().quoted);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, CriterionTextCase,
    ::testing::Values(
        CriterionCase{QStringLiteral("  Volare  "), QStringLiteral("Volare")},
        CriterionCase{QStringLiteral("L'anno che verrà"), QStringLiteral("L''anno che verrà")},
        CriterionCase{QStringLiteral(" ' "), QStringLiteral("''")},
        CriterionCase{QStringLiteral("''"), QStringLiteral("''''")},
        // An attempt to close the quote early stays inside the value.
        CriterionCase{QStringLiteral("x' OR '1'='1"), QStringLiteral("x'' OR ''1''=''1")},
        CriterionCase{QString(), QString()}));

struct NumberCase {
    QString text;
    double value;
};

class LeadingNumber : public ::testing::TestWithParam<NumberCase> {};

TEST_P(LeadingNumber, ReadsTheLongestNumberPrefix) {
    EXPECT_DOUBLE_EQ(leadingNumber(GetParam().text), GetParam().value)
        << GetParam().text.toStdString();
}

// Leading spaces are skipped but a tab is not; an exponent counts only when digits follow it, so
// 12E and 12e+ give 12; a comma ends the number; and a value too large for a double, such as
// 1e999, gives 0.
INSTANTIATE_TEST_SUITE_P(
    Texts, LeadingNumber,
    ::testing::Values(
        NumberCase{QStringLiteral("40"), 40}, NumberCase{QStringLiteral("  700ms"), 700},
        NumberCase{QStringLiteral(".75"), 0.75}, NumberCase{QStringLiteral("-12.5x"), -12.5},
        NumberCase{QStringLiteral("+3"), 3}, NumberCase{QStringLiteral("1E+20"), 1e20},
        NumberCase{QStringLiteral("2e3"), 2000}, NumberCase{QStringLiteral("12E"), 12},
        NumberCase{QStringLiteral("12e+"), 12}, NumberCase{QStringLiteral("120,5"), 120},
        NumberCase{QStringLiteral("1.2.3"), 1.2}, NumberCase{QStringLiteral("abc"), 0},
        NumberCase{QStringLiteral("-"), 0}, NumberCase{QStringLiteral("."), 0},
        NumberCase{QString(), 0}, NumberCase{QStringLiteral("\t5"), 0},
        NumberCase{QStringLiteral("1e999"), 0}));

}  // namespace
}  // namespace vandrelo
