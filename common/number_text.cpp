#include "common/number_text.h"

#include <cmath>

namespace vandrelo {

namespace {

QString numberText(double value, int digits) {
    if (!std::isfinite(value)) {
        return QStringLiteral("0");
    }
    if (value == 0.0) {
        return QStringLiteral("0");  // also for -0.0
    }
    QString text = QString::number(value, 'g', digits);
    // Qt writes "1e+20"; the archive and settings texts have always used a capital E.
    text.replace(QLatin1Char('e'), QLatin1Char('E'));
    return text;
}

QString withSign(const QString& text) {
    return text.startsWith(QLatin1Char('-')) ? text : QLatin1Char(' ') + text;
}

}  // namespace

QString numberText(double value) {
    return numberText(value, 15);
}

QString signedNumberText(double value) {
    return withSign(numberText(value, 15));
}

QString signedSingleText(float value) {
    return withSign(numberText(static_cast<double>(value), 7));
}

}  // namespace vandrelo
