#include "common/text_rules.h"

#include <cmath>
#include <cstdlib>
#include <string>

namespace vandrelo {

bool isBlank(const QString& text) {
    // QString::compare orders by UTF-16 code unit, the character-code order the rule asks for.
    return QString::compare(text, QStringLiteral(" "), Qt::CaseSensitive) <= 0;
}

QString criterionText(const QString& text) {
    QString trimmed = text;
    qsizetype begin = 0;
    qsizetype end = trimmed.size();
    // Only blanks are trimmed, as the archive's criteria have always done; tabs and other
    // white space belong to the value.
    while (begin < end && trimmed.at(begin) == QLatin1Char(' ')) {
        ++begin;
    }
    while (end > begin && trimmed.at(end - 1) == QLatin1Char(' ')) {
        --end;
    }
    trimmed = trimmed.mid(begin, end - begin);
    trimmed.replace(QLatin1Char('\''), QStringLiteral("''"));
    return trimmed;
}

double leadingNumber(const QString& text) {
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && text.at(i) == QLatin1Char(' ')) {
        ++i;
    }
    const qsizetype start = i;
    auto isDigit = [&](qsizetype k) {
        return k < n && text.at(k).unicode() >= '0' && text.at(k).unicode() <= '9';
    };

    if (i < n && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-'))) {
        ++i;
    }
    qsizetype digits = 0;
    while (isDigit(i)) {
        ++i;
        ++digits;
    }
    if (i < n && text.at(i) == QLatin1Char('.')) {
        ++i;
        while (isDigit(i)) {
            ++i;
            ++digits;
        }
    }
    if (digits == 0) {
        return 0.0;
    }
    qsizetype end = i;
    // An exponent counts only when at least one digit follows it; "12E" is 12.
    if (i < n && (text.at(i) == QLatin1Char('e') || text.at(i) == QLatin1Char('E'))) {
        qsizetype k = i + 1;
        if (k < n && (text.at(k) == QLatin1Char('+') || text.at(k) == QLatin1Char('-'))) {
            ++k;
        }
        if (isDigit(k)) {
            while (isDigit(k)) {
                ++k;
            }
            end = k;
        }
    }
    const std::string number = text.mid(start, end - start).toStdString();
    const double value = std::strtod(number.c_str(), nullptr);
    return std::isfinite(value) ? value : 0.0;
}

}  // namespace vandrelo
