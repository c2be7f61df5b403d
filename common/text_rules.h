#pragma once

#include <QString>

namespace vandrelo {

// A text is blank when, compared character by character by code, it is not greater than a single
// blank: the empty text, " " itself, and any text whose first character is a control character.
bool isBlank(const QString& text);

// A value placed between the apostrophes of a search criterion: trimmed of blanks at both ends,
// with every apostrophe doubled so that it cannot end the quoted text early.
QString criterionText(const QString& text);

// The number a text begins with: leading blanks skipped, then the longest prefix that forms a
// decimal number (optional sign, digits, at most one "." as decimal point, optional exponent).
// A text that does not begin with a number gives 0.
double leadingNumber(const QString& text);

}  // namespace vandrelo
