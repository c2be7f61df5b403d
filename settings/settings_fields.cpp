#include "settings/settings_fields.h"

#include <QStringDecoder>

#include <charconv>
#include <optional>
#include <string>
#include <system_error>

namespace vandrelo {

namespace {

const QString kTrue = QStringLiteral("#TRUE#");
const QString kFalse = QStringLiteral("#FALSE#");

// Older files were written by a Windows program in its ANSI code page; newer ones are UTF-8.
// Stateless, so that a sequence cut short at the end of the file counts as invalid UTF-8.
QString decodeBytes(const QByteArray& bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (!utf8.hasError()) {
        return text;
    }
    QStringDecoder ansi("windows-1252", QStringDecoder::Flag::Stateless);
    if (ansi.isValid()) {
        return ansi.decode(bytes);
    }
    // Without ICU the code page is unknown to Qt; Latin-1 agrees with it on every letter.
    return QString::fromLatin1(bytes);
}

bool isLineEnd(QChar c) {
    return c == QLatin1Char('\r') || c == QLatin1Char('\n');
}
bool isFieldEnd(QChar c) {
    return c == QLatin1Char(',') || isLineEnd(c);
}

// The whole of `text` must be a decimal number: a stray letter makes the field a text, so a
// path such as "2.8/Rock" is never taken for a number.
std::optional<double> wholeNumber(const QString& text) {
    qsizetype i = 0;
    const qsizetype n = text.size();
    bool negative = false;
    if (i < n && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-'))) {
        negative = text.at(i) == QLatin1Char('-');
        ++i;
    }
    auto isDigit = [&](qsizetype k) {
        return k < n && text.at(k).unicode() >= '0' && text.at(k).unicode() <= '9';
    };
    const qsizetype start = i;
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
        return std::nullopt;
    }
    if (i < n && (text.at(i) == QLatin1Char('e') || text.at(i) == QLatin1Char('E'))) {
        ++i;
        if (i < n && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-'))) {
            ++i;
        }
        if (!isDigit(i)) {
            return std::nullopt;
        }
        while (isDigit(i)) {
            ++i;
        }
    }
    if (i != n) {
        return std::nullopt;
    }
    // The sign was taken above: from_chars refuses a leading "+".
    const std::string ascii = text.mid(start).toStdString();
    double value = 0.0;
    const auto [end, error] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
    if (error != std::errc() || end != ascii.data() + ascii.size()) {
        return std::nullopt;  // out of the range of a double
    }
    return negative ? -value : value;
}

ProgramValue unquotedField(const QString& raw) {
    qsizetype first = 0;
    while (first < raw.size() && raw.at(first) == QLatin1Char(' ')) {
        ++first;
    }
    const QString text = raw.mid(first);
    qsizetype last = text.size();
    while (last > 0 && text.at(last - 1) == QLatin1Char(' ')) {
        --last;
    }
    const QString core = text.left(last);
    if (core.isEmpty()) {
        return {};
    }
    if (core == kTrue) {
        return ProgramValue::boolean(true);
    }
    if (core == kFalse) {
        return ProgramValue::boolean(false);
    }
    if (const auto number = wholeNumber(core)) {
        return ProgramValue::number(*number);
    }
    return ProgramValue::text(text);
}

// The fields of one line, from `pos` to `end`.
QList<ProgramValue> lineFields(const QString& text, qsizetype pos, qsizetype end) {
    QList<ProgramValue> fields;
    for (;;) {
        qsizetype start = pos;
        while (start < end && text.at(start) == QLatin1Char(' ')) {
            ++start;
        }
        if (start < end && text.at(start) == QLatin1Char('"')) {
            qsizetype close = text.indexOf(QLatin1Char('"'), start + 1);
            if (close < 0 || close > end) {
                close = end;
            }
            fields.append(ProgramValue::text(text.mid(start + 1, close - start - 1)));
            pos = close < end ? close + 1 : end;
            while (pos < end && text.at(pos) != QLatin1Char(',')) {
                ++pos;
            }
        } else {
            qsizetype stop = pos;
            while (stop < end && text.at(stop) != QLatin1Char(',')) {
                ++stop;
            }
            fields.append(unquotedField(text.mid(pos, stop - pos)));
            pos = stop;
        }
        if (pos >= end) {
            return fields;
        }
        ++pos;  // the comma opens one more field
    }
}

}  // namespace

QList<ProgramValue> readSettingsFields(const QByteArray& bytes) {
    const QString text = decodeBytes(bytes.left(kSettingsReadLimit));
    const qsizetype n = text.size();
    QList<ProgramValue> fields;
    qsizetype pos = 0;
    // A comma always opens one more field, even at the end of the file; a line end does not.
    bool fieldPending = false;
    while ((pos < n || fieldPending) && fields.size() < kSettingsFieldLimit) {
        fieldPending = false;
        qsizetype start = pos;
        while (start < n && text.at(start) == QLatin1Char(' ')) {
            ++start;
        }
        if (start < n && text.at(start) == QLatin1Char('"')) {
            qsizetype close = text.indexOf(QLatin1Char('"'), start + 1);
            if (close < 0) {
                close = n;  // an unclosed quote runs to the end of the file
            }
            fields.append(ProgramValue::text(text.mid(start + 1, close - start - 1)));
            pos = close < n ? close + 1 : n;
            while (pos < n && !isFieldEnd(text.at(pos))) {
                ++pos;
            }
        } else {
            qsizetype end = pos;
            while (end < n && !isFieldEnd(text.at(end))) {
                ++end;
            }
            fields.append(unquotedField(text.mid(pos, end - pos)));
            pos = end;
        }
        if (pos >= n) {
            break;
        }
        if (text.at(pos) == QLatin1Char(',')) {
            ++pos;
            fieldPending = true;
        } else if (text.at(pos) == QLatin1Char('\r')) {
            ++pos;
            if (pos < n && text.at(pos) == QLatin1Char('\n')) {
                ++pos;
            }
        } else {
            ++pos;  // a bare LF
        }
    }
    return fields;
}

QList<SettingsLine> readSettingsLines(const QByteArray& bytes) {
    const QString text = decodeBytes(bytes.left(kSettingsReadLimit));
    const qsizetype n = text.size();
    QList<SettingsLine> lines;
    qsizetype pos = 0;
    while (pos < n && lines.size() < kSettingsLineCount) {
        qsizetype end = pos;
        while (end < n && !isLineEnd(text.at(end))) {
            ++end;
        }
        SettingsLine line;
        if (end - pos > kSettingsLineLimit ||
            QStringView(text).mid(pos, end - pos).count(QLatin1Char(',')) >= kSettingsFieldLimit) {
            line.tooLong = true;
        } else {
            line.fields = lineFields(text, pos, end);
        }
        lines.append(line);
        pos = end;
        if (pos < n && text.at(pos) == QLatin1Char('\r')) {
            ++pos;
        }
        if (pos < n && text.at(pos) == QLatin1Char('\n') &&
            (pos == end || text.at(pos - 1) == QLatin1Char('\r'))) {
            ++pos;
        }
    }
    return lines;
}

}  // namespace vandrelo
