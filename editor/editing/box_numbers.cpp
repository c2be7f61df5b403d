/*
 * Converts between box texts and numbers. parsed() tries the user's locale first and then the C
 * locale, and both public tests share it, so a text passes the numeric test exactly when boxNumber
 * reads a value from it.
 */
#include "editor/editing/box_numbers.h"

#include "common/number_text.h"

namespace vandrelo {

namespace {

std::optional<double> parsed(const QString& text, const QLocale& locale) {
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
        return std::nullopt;
    }
    bool ok = false;
    double value = locale.toDouble(trimmed, &ok);
    // A text that the user's locale rejects is tried once more in the C locale, whose decimal
    // point is ".".
    if (!ok) {
        value = QLocale::c().toDouble(trimmed, &ok);
    }
    return ok ? std::optional<double>(value) : std::nullopt;
}

bool isNumber(const QVariant& value) {
    switch (value.typeId()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::ULongLong:
        case QMetaType::Double:
        case QMetaType::Float:
            return true;
        default:
            return false;
    }
}

}  // namespace

bool passesNumericTest(const QString& text, const QLocale& locale) {
    return parsed(text, locale).has_value();
}

double boxNumber(const QString& text, const QLocale& locale) {
    return parsed(text, locale).value_or(0.0);
}

QString valueText(const QVariant& value, const QLocale& locale) {
    if (value.isNull() || !value.isValid()) {
        return {};
    }
    if (!isNumber(value)) {
        return value.toString();
    }
    // Every "." in numberText's result becomes the locale's decimal point, such as a comma.
    QString text = numberText(value.toDouble());
    text.replace(QLatin1Char('.'), locale.decimalPoint());
    return text;
}

}  // namespace vandrelo
