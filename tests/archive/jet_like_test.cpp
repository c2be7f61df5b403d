/*
 * Checks jetLike against a table of text and pattern pairs. The syntax covered is * for any run, ?
 * for one character and # for one digit. It also covers [..] and [!..] for a set or its
 * complement, ranges included, and [*] for a literal star. Letters are compared without regard to
 * case, accented ones included.
 */
#include "archive/jet_like.h"
#include "tests/support/qt_printers.h"

#include <gtest/gtest.h>

namespace vandrelo {
namespace {

// One row of the table: the text, the pattern and whether jetLike must match them.
struct Case {
    const char* text;
    const char* pattern;
    bool matches;
};

class JetLike : public ::testing::TestWithParam<Case> {};

TEST_P(JetLike, MatchesTheOlderPatternLanguage) {
    const Case& c = GetParam();
    EXPECT_EQ(jetLike(QString::fromUtf8(c.text), QString::fromUtf8(c.pattern)), c.matches)
        << c.text << " LIKE " << c.pattern;
}

// The last case spreads nine stars over thirty letters that hold no c, so the result must be
// false.
INSTANTIATE_TEST_SUITE_P(
    Patterns, JetLike,
    ::testing::Values(
        Case{"Volare", "*lar*", true}, Case{"Volare", "*LAR*", true}, Case{"volare", "V*", true},
        Case{"Volare", "*x*", false}, Case{"", "*", true}, Case{"", "*a*", false},
        Case{"abc", "a?c", true}, Case{"ac", "a?c", false}, Case{"a1c", "a#c", true},
        Case{"abc", "a#c", false}, Case{"bat", "[bc]at", true}, Case{"rat", "[bc]at", false},
        Case{"rat", "[!bc]at", true}, Case{"cat", "[!bc]at", false}, Case{"mat", "[a-n]at", true},
        Case{"zat", "[a-n]at", false}, Case{"a*b", "a[*]b", true}, Case{"axb", "a[*]b", false},
        Case{"50% off", "*%*", true},  // no SQL wildcards: % and _ are plain characters
        Case{"ab", "a_", false}, Case{"L'anno che verrà", "*'anno*", true},
        Case{"PERCHÉ", "*perché*", true}, Case{"È la pioggia", "*è*", true},
        Case{"abc", "[abc", false},  // an unclosed bracket matches nothing
        Case{"aaaaaaaaaaaaaaaaaaaaaaaaaaaaab", "*a*a*a*a*a*a*a*a*a*c", false}));

}  // namespace
}  // namespace vandrelo
