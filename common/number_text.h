#pragma once

#include <QString>

namespace vandrelo {

// A number as plain decimal text: "-" when negative, "." as decimal point, no leading zero
// dropped, whole numbers without a decimal point, at most 15 significant digits; very large or
// very small magnitudes use an exponent ("1E+20").
QString numberText(double value);

// The conversion the counts and logs use: the plain text with one leading blank when the number
// is not negative (" 12", "-3").
QString signedNumberText(double value);

// The same for a single-precision value, which has 7 significant digits (" 40.00002").
QString signedSingleText(float value);

}  // namespace vandrelo
