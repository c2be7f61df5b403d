#include "settings/settings_codec.h"

#include "common/number_text.h"
#include "common/text_rules.h"

#include <QStringDecoder>

#include <array>
#include <charconv>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <system_error>

namespace vandrelo {

namespace {

const QString kVersion25 = QStringLiteral("2.5");
const QString kVersion27 = QStringLiteral("2.7");
const QString kVersion28 = QStringLiteral("2.8");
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

// Takes the fields of the file one at a time; the end of the list is the end of the file.
class FieldCursor {
public:
    explicit FieldCursor(const QList<ProgramValue>& fields) : fields_(fields) {}
    std::optional<ProgramValue> next() {
        if (index_ >= fields_.size()) {
            return std::nullopt;
        }
        return fields_.at(index_++);
    }

private:
    const QList<ProgramValue>& fields_;
    qsizetype index_ = 0;
};

// A folder keeps its text; a number or boolean in its place becomes its text, unset stays unset.
ProgramValue folderValue(const ProgramValue& value) {
    if (value.kind() == ProgramValue::Kind::Number || value.kind() == ProgramValue::Kind::Boolean) {
        return ProgramValue::text(value.toText());
    }
    return value;
}

std::optional<double> numberOf(const ProgramValue& value) {
    if (value.kind() != ProgramValue::Kind::Number) {
        return std::nullopt;
    }
    return value.toNumber();
}

std::optional<bool> booleanOf(const ProgramValue& value) {
    if (value.kind() != ProgramValue::Kind::Boolean) {
        return std::nullopt;
    }
    return value.isTrue();
}

// Colours were written by a program whose long integers are signed; the unsigned form of the same
// bits is taken too, since some tools write system colours that way.
std::optional<WinColor> colourOf(const ProgramValue& value) {
    const auto number = numberOf(value);
    if (!number || *number < -2147483648.0 || *number > 4294967295.0 ||
        *number != static_cast<double>(static_cast<std::int64_t>(*number))) {
        return std::nullopt;
    }
    const auto bits = static_cast<std::uint32_t>(static_cast<std::int64_t>(*number));
    return WinColor(static_cast<std::int32_t>(bits));
}

// The intervals have always been read through their text, so whatever kind the file holds gives
// a number.
double intervalOf(const ProgramValue& value) {
    return leadingNumber(value.toText());
}

// Each read step returns false when the file ended or the field had the wrong kind; what was
// applied before stays applied.
bool readLoopAndMetronome(FieldCursor& cursor, SettingsRecord& record) {
    const auto loop = cursor.next();
    if (!loop) {
        return false;
    }
    record.loopFolder = folderValue(*loop);
    for (ProgramValue* target :
         {&record.metroFreq, &record.metroLength, &record.metroOn, &record.metroBeats}) {
        const auto value = cursor.next();
        if (!value) {
            return false;
        }
        *target = *value;
    }
    return true;
}

bool readListFont(FieldCursor& cursor, SettingsRecord& record) {
    const auto name = cursor.next();
    if (!name || name->kind() != ProgramValue::Kind::Text) {
        return false;
    }
    record.listFont.name = name->toText();
    const auto sizeField = cursor.next();
    const auto size = sizeField ? numberOf(*sizeField) : std::nullopt;
    if (!size) {
        return false;
    }
    record.listFont.size = *size;
    for (bool* target : {&record.listFont.bold, &record.listFont.italic}) {
        const auto field = cursor.next();
        const auto flag = field ? booleanOf(*field) : std::nullopt;
        if (!flag) {
            return false;
        }
        *target = *flag;
    }
    return true;
}

bool readIntervals(FieldCursor& cursor, SettingsRecord& record) {
    for (double* target : {&record.pedalIntervalMs, &record.preMuteIntervalMs,
                           &record.bufferIntervalMs, &record.debounceIntervalMs}) {
        const auto value = cursor.next();
        if (!value) {
            return false;
        }
        *target = intervalOf(*value);
    }
    return true;
}

bool readColours(FieldCursor& cursor, std::initializer_list<WinColor*> targets) {
    for (WinColor* target : targets) {
        const auto field = cursor.next();
        const auto colour = field ? colourOf(*field) : std::nullopt;
        if (!colour) {
            return false;
        }
        *target = *colour;
    }
    return true;
}

// The flags and widths a layout does not carry are given by the layout itself (hidden columns,
// default widths), so they are reset as soon as the reader reaches them.
bool readColumnFlags(FieldCursor& cursor, SettingsRecord& record, int count) {
    record.columnShown.fill(ProgramValue());
    for (int i = 0; i < count; ++i) {
        const auto value = cursor.next();
        if (!value) {
            return false;
        }
        record.columnShown[static_cast<std::size_t>(i)] = *value;
    }
    return true;
}

bool readFolders(FieldCursor& cursor, SettingsReadResult& result) {
    for (std::size_t i = 0; i < kMp3FolderCount; ++i) {
        const auto value = cursor.next();
        if (!value) {
            return false;
        }
        result.record.mp3Folders[i] = folderValue(*value);
        result.mp3FolderSet[i] = !value->isEmptyText();
    }
    return true;
}

bool readWidths(FieldCursor& cursor, SettingsRecord& record, int count) {
    record.columnWidth = SettingsRecord().columnWidth;
    for (int i = 0; i < count; ++i) {
        const auto field = cursor.next();
        const auto width = field ? numberOf(*field) : std::nullopt;
        if (!width) {
            return false;
        }
        record.columnWidth[static_cast<std::size_t>(i)] = *width;
    }
    return true;
}

bool readVersioned(FieldCursor& cursor, SettingsReadResult& result) {
    SettingsRecord& record = result.record;
    const int flags = result.layout == SettingsLayout::V28   ? kOptionalColumnCount
                      : result.layout == SettingsLayout::V27 ? kOptionalColumnCount - 1
                                                             : 0;
    const int widths = result.layout == SettingsLayout::V28   ? kWidthColumnCount
                       : result.layout == SettingsLayout::V27 ? kWidthColumnCount - 1
                                                              : 0;
    cursor.next();  // the version
    return readLoopAndMetronome(cursor, record) && readListFont(cursor, record) &&
           readIntervals(cursor, record) &&
           readColours(cursor, {&record.listBack, &record.listFore, &record.stripBack,
                                &record.stripFore}) &&
           readColumnFlags(cursor, record, flags) && readFolders(cursor, result) &&
           readWidths(cursor, record, widths);
}

bool readOld(FieldCursor& cursor, SettingsRecord& record) {
    return readLoopAndMetronome(cursor, record) && readListFont(cursor, record) &&
           readIntervals(cursor, record) &&
           readColours(cursor, {&record.listBack, &record.listFore});
}

SettingsLayout layoutOf(const QList<ProgramValue>& fields) {
    if (fields.isEmpty() || fields.first().kind() != ProgramValue::Kind::Text) {
        return SettingsLayout::Old;
    }
    const QString version = fields.first().toText();
    if (version == kVersion25) {
        return SettingsLayout::V25;
    }
    if (version == kVersion27) {
        return SettingsLayout::V27;
    }
    if (version == kVersion28) {
        return SettingsLayout::V28;
    }
    return SettingsLayout::Old;
}

// The file cannot escape a double quote, so one inside a text would end it early when read back.
QString fieldText(const ProgramValue& value) {
    switch (value.kind()) {
        case ProgramValue::Kind::Text: {
            QString text = value.toText();
            text.replace(QLatin1Char('"'), QLatin1Char('\''));
            return QLatin1Char('"') + text + QLatin1Char('"');
        }
        case ProgramValue::Kind::Number:
            return numberText(value.toNumber());
        case ProgramValue::Kind::Boolean:
            return value.isTrue() ? kTrue : kFalse;
        case ProgramValue::Kind::Unset:
            break;
    }
    return {};
}

}  // namespace

QList<ProgramValue> readSettingsFields(const QByteArray& bytes) {
    const QString text = decodeBytes(bytes);
    const qsizetype n = text.size();
    QList<ProgramValue> fields;
    qsizetype pos = 0;
    // A comma always opens one more field, even at the end of the file; a line end does not.
    bool fieldPending = false;
    while (pos < n || fieldPending) {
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

SettingsReadResult readSettings(const QByteArray& bytes, const SettingsRecord& base) {
    const QList<ProgramValue> fields = readSettingsFields(bytes);
    SettingsReadResult result;
    result.record = base;
    result.layout = layoutOf(fields);
    FieldCursor cursor(fields);
    result.complete = result.layout == SettingsLayout::Old ? readOld(cursor, result.record)
                                                           : readVersioned(cursor, result);
    return result;
}

QByteArray writeSettings(const SettingsRecord& record) {
    const auto number = [](double value) { return ProgramValue::number(value); };
    const auto boolean = [](bool value) { return ProgramValue::boolean(value); };
    const auto colour = [](WinColor value) { return ProgramValue::number(value.value()); };

    QList<QList<ProgramValue>> records;
    records.append({ProgramValue::text(kVersion28)});
    records.append({record.loopFolder});
    records.append({record.metroFreq, record.metroLength, record.metroOn, record.metroBeats});
    records.append({ProgramValue::text(record.listFont.name), number(record.listFont.size),
                    boolean(record.listFont.bold), boolean(record.listFont.italic)});
    records.append({number(record.pedalIntervalMs), number(record.preMuteIntervalMs),
                    number(record.bufferIntervalMs), number(record.debounceIntervalMs)});
    records.append({colour(record.listBack), colour(record.listFore), colour(record.stripBack),
                    colour(record.stripFore)});
    records.append(QList<ProgramValue>(record.columnShown.begin(), record.columnShown.end()));
    for (const ProgramValue& folder : record.mp3Folders) {
        records.append({folder});
    }
    QList<ProgramValue> widths;
    for (double width : record.columnWidth) {
        widths.append(number(width));
    }
    records.append(widths);

    QString text;
    for (const QList<ProgramValue>& fields : records) {
        for (qsizetype i = 0; i < fields.size(); ++i) {
            if (i > 0) {
                text += QLatin1Char(',');
            }
            text += fieldText(fields.at(i));
        }
        text += QLatin1String("\r\n");
    }
    return text.toUtf8();
}

QString folderCaption(const QString& folder) {
    if (folder.isEmpty()) {
        return {};
    }
    const QString rest = folder.left(folder.size() - 1);
    const qsizetype separator = rest.lastIndexOf(QLatin1Char('/'));
    return separator < 0 ? rest : rest.mid(separator + 1);
}

}  // namespace vandrelo
