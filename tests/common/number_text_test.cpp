/*
 * Checks how numbers become text: numberText writes the shortest form without trailing zeros,
 * signedNumberText puts a blank where a minus sign would go, and signedSingleText keeps the seven
 * significant digits a float carries.
 */
#include "common/number_text.h"
#include "tests/support/qt_printers.h"

#include <gtest/gtest.h>

namespace vandrelo {
namespace {

struct Case {
    double value;
    QString plain;
    QString signedText;
};

class NumberText : public ::testing::TestWithParam<Case> {};

TEST_P(NumberText, WritesPlainAndWithLeadingBlank) {
    EXPECT_EQ(numberText(GetParam().value), GetParam().plain);
    EXPECT_EQ(signedNumberText(GetParam().value), GetParam().signedText);
}

// Negative zero prints as plain 0 with the blank, and 1e20 switches to an exponent form with a
// capital E.
INSTANTIATE_TEST_SUITE_P(
    Numbers, NumberText,
    ::testing::Values(Case{12, QStringLiteral("12"), QStringLiteral(" 12")},
                      Case{0, QStringLiteral("0"), QStringLiteral(" 0")},
                      Case{-0.0, QStringLiteral("0"), QStringLiteral(" 0")},
                      Case{-3, QStringLiteral("-3"), QStringLiteral("-3")},
                      Case{5000, QStringLiteral("5000"), QStringLiteral(" 5000")},
                      Case{120.5, QStringLiteral("120.5"), QStringLiteral(" 120.5")},
                      Case{9.75, QStringLiteral("9.75"), QStringLiteral(" 9.75")},
                      Case{0.1, QStringLiteral("0.1"), QStringLiteral(" 0.1")},
                      Case{-2147483641, QStringLiteral("-2147483641"),
                           QStringLiteral("-2147483641")},
                      Case{1e20, QStringLiteral("1E+20"), QStringLiteral(" 1E+20")}));

TEST(CountLabel, ShowsTwoBlanksBeforeTheDigits) {
    // The label's own trailing blank plus the sign blank give the two blanks.
    EXPECT_EQ(QStringLiteral("Canzoni: ") + signedNumberText(12), QStringLiteral("Canzoni:  12"));
}

TEST(SingleText, KeepsTheSevenDigitsASinglePrecisionValueHas) {
    // 40 ms measured between two single-precision times of day late in the day.
    const float late = 80000.04f;
    const float earlier = 80000.0f;
    // 80000.04f rounds to 80000.0390625 because floats near 80000 are spaced 1/128 apart, so the
    // difference is 39.0625 ms, not 40.
    EXPECT_EQ(signedSingleText(1000.0f * (late - earlier)), QStringLiteral(" 39.0625"));
    EXPECT_EQ(signedSingleText(1.0f / 3.0f), QStringLiteral(" 0.3333333"));
    EXPECT_EQ(signedSingleText(-12.5f), QStringLiteral("-12.5"));
    EXPECT_EQ(signedSingleText(0.0f), QStringLiteral(" 0"));
}

}  // namespace
}  // namespace vandrelo
