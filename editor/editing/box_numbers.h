#pragma once

#include <QLocale>
#include <QString>
#include <QVariant>

namespace vandrelo {

// The numbers of the edit boxes, in the user's locale: a box shows a stored number with the
// locale's decimal separator, and the page and tempo boxes take what the locale reads as a
// number.

// The numeric test of the page and tempo boxes: blanks around the number are allowed, the empty
// text is not. A number in the locale's form passes, and so does one with "." as the decimal
// point, which the tempo is read with anyway.
bool passesNumericTest(const QString& text, const QLocale& locale);

// The number a box that passed the numeric test holds; 0 for one that did not.
double boxNumber(const QString& text, const QLocale& locale);

// A stored value as a box shows it: texts as they are, numbers in plain decimals with the
// locale's decimal separator (never a group separator), nothing as the empty text.
QString valueText(const QVariant& value, const QLocale& locale);

}  // namespace vandrelo
