/*
 * Checks the value type the settings use: an unset value, a number, a text or a boolean, each
 * converted to text, to a number and to a truth value.
 */
#include "common/program_value.h"
#include "tests/support/qt_printers.h"

#include <gtest/gtest.h>

namespace vandrelo {
namespace {

TEST(ProgramValue, UnsetPrintsEmptyCountsAsZeroAndHidesAColumn) {
    const ProgramValue unset;
    EXPECT_TRUE(unset.isUnset());
    EXPECT_EQ(unset.toText(), QString());
    EXPECT_EQ(unset.toNumber(), 0.0);
    EXPECT_TRUE(unset.isEmptyText());
    EXPECT_FALSE(unset.isTrue());
}

TEST(ProgramValue, KindsConvertAsTheSettingsUseThem) {
    struct Case {
        ProgramValue value;
        QString text;
        double number;
        bool shows;
    };
    // True converts to the number -1 and False to 0; a text converts to its leading number, so
    // 40ms gives 40, and zero or empty text is not true.
    const Case cases[] = {
        {ProgramValue::number(-1), QStringLiteral("-1"), -1, true},
        {ProgramValue::number(0), QStringLiteral("0"), 0, false},
        {ProgramValue::number(9.75), QStringLiteral("9.75"), 9.75, true},
        {ProgramValue::text(QStringLiteral("40ms")), QStringLiteral("40ms"), 40, true},
        {ProgramValue::text(QString()), QString(), 0, false},
        {ProgramValue::boolean(true), QStringLiteral("True"), -1, true},
        {ProgramValue::boolean(false), QStringLiteral("False"), 0, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.value.toText(), c.text);
        EXPECT_EQ(c.value.toNumber(), c.number) << c.text.toStdString();
        EXPECT_EQ(c.value.isTrue(), c.shows) << c.text.toStdString();
    }
}

TEST(ProgramValue, EmptyTextAndUnsetAreBothEmptyButDistinct) {
    EXPECT_TRUE(ProgramValue::text(QString()).isEmptyText());
    EXPECT_FALSE(ProgramValue::text(QStringLiteral("D:/")).isEmptyText());
    EXPECT_FALSE(ProgramValue::text(QString()).isUnset());
    // Equality compares the kind too, so unset and empty text differ although both read as empty.
    EXPECT_NE(ProgramValue(), ProgramValue::text(QString()));
}

}  // namespace
}  // namespace vandrelo
