#include "common/number_text.h"

#include <cmath>

namespace vandrelo {

QString numberText(double value) {
    if (!std::isfinite(value)) {
        return QStringLiteral("0");
    }
    if (value == 0.0) {
        return QStringLiteral("0");  // also for -0.0
    }
    QString text = QString::number(value, 'g', 15);
    // Qt writes "1e+20"; the archive and settings texts have always used a capital E.
    text.replace(QLatin1Char('e'), QLatin1Char('E'));
    return text;
}

QString signedNumberText(double value) {
    const QString text = numberText(value);
    return text.startsWith(QLatin1Char('-')) ? text : QLatin1Char(' ') + text;
}

}  // namespace vandrelo
