/*
 * Turns the settings file's bytes into a SettingsRecord and back. readSettings skips leading empty
 * lines and, when the first field names 2.5, 2.7 or 2.8, reads record by record from the next
 * line, falling back to the flat field list when the version is on the file's first line and the
 * record reading is incomplete. Without a known version the flat field list must match the
 * fifteen-field old layout; anything else is Damaged, and a version-like first field is kept as
 * the unknown version. writeSettings always produces layout 2.8, with fieldText formatting each
 * field, and folderCaption names a genre folder.
 */
#include "settings/settings_codec.h"

#include "common/number_text.h"
#include "settings/settings_fields.h"
#include "settings/settings_records.h"
#include "settings/settings_values.h"

#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <initializer_list>
#include <optional>

namespace vandrelo {

namespace {

namespace value = settings_value;

// Matched against the text of the first field of a version line; kVersion28 is also the version
// that writeSettings writes.
const QString kVersion25 = QStringLiteral("2.5");
const QString kVersion27 = QStringLiteral("2.7");
const QString kVersion28 = QStringLiteral("2.8");
const QString kTrue = QStringLiteral("#TRUE#");
const QString kFalse = QStringLiteral("#FALSE#");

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

// Each read step returns false when the file ended or the field had the wrong kind; what was
// applied before stays applied.
bool readLoopAndMetronome(FieldCursor& cursor, SettingsRecord& record) {
    const auto loop = cursor.next();
    if (!loop) {
        return false;
    }
    record.loopFolder = value::folder(*loop);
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

// The name is applied before the size is read, so a file that fails at the size still changes the
// font name.
bool readListFont(FieldCursor& cursor, SettingsRecord& record) {
    const auto name = cursor.next();
    if (!name || name->kind() != ProgramValue::Kind::Text) {
        return false;
    }
    record.listFont.name = name->toText();
    const auto sizeField = cursor.next();
    const auto size = sizeField ? value::number(*sizeField) : std::nullopt;
    if (!size) {
        return false;
    }
    record.listFont.size = *size;
    for (bool* target : {&record.listFont.bold, &record.listFont.italic}) {
        const auto field = cursor.next();
        const auto flag = field ? value::boolean(*field) : std::nullopt;
        if (!flag) {
            return false;
        }
        *target = *flag;
    }
    return true;
}

// Each interval is converted by value::interval, whatever its kind; only running out of fields
// stops this step.
bool readIntervals(FieldCursor& cursor, SettingsRecord& record) {
    for (double* target : {&record.pedalIntervalMs, &record.preMuteIntervalMs,
                           &record.bufferIntervalMs, &record.debounceIntervalMs}) {
        const auto value = cursor.next();
        if (!value) {
            return false;
        }
        *target = value::interval(*value);
    }
    return true;
}

// The targets are filled in the order given, which must match the order of the colours in the
// file.
bool readColours(FieldCursor& cursor, std::initializer_list<WinColor*> targets) {
    for (WinColor* target : targets) {
        const auto field = cursor.next();
        const auto colour = field ? value::colour(*field) : std::nullopt;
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
    // Every flag is reset to unset first, so the flags past `count` stay unset: a 2.7 file reads
    // one flag fewer than a 2.8 file and leaves the last one unset.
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
    // mp3FolderSet[i] is false only when the field is an empty text; the folder value is still
    // replaced either way.
    for (std::size_t i = 0; i < kMp3FolderCount; ++i) {
        const auto value = cursor.next();
        if (!value) {
            return false;
        }
        result.record.mp3Folders[i] = value::folder(*value);
        result.mp3FolderSet[i] = !value->isEmptyText();
    }
    return true;
}

bool readWidths(FieldCursor& cursor, SettingsRecord& record, int count) {
    // The widths of a fresh record are the defaults, so a 2.7 file, which carries one width fewer,
    // leaves the last column at its default rather than at the base value.
    record.columnWidth = SettingsRecord().columnWidth;
    for (int i = 0; i < count; ++i) {
        const auto field = cursor.next();
        const auto width = field ? value::number(*field) : std::nullopt;
        if (!width) {
            return false;
        }
        record.columnWidth[static_cast<std::size_t>(i)] = *width;
    }
    return true;
}

bool readVersioned(FieldCursor& cursor, SettingsReadResult& result) {
    SettingsRecord& record = result.record;
    // 2.8 carries every optional flag and width, 2.7 one fewer of each, and 2.5 none, so a 2.5
    // file leaves every flag unset and every width at its default.
    const int flags = result.layout == SettingsLayout::V28   ? kOptionalColumnCount
                      : result.layout == SettingsLayout::V27 ? kOptionalColumnCount - 1
                                                             : 0;
    const int widths = result.layout == SettingsLayout::V28   ? kWidthColumnCount
                       : result.layout == SettingsLayout::V27 ? kWidthColumnCount - 1
                                                              : 0;
    // The version field is skipped unchecked: the caller already chose the layout from it.
    cursor.next();  // the version
    // The steps short-circuit, so the first one that fails stops the reading, while whatever the
    // earlier steps applied stays in the record.
    return readLoopAndMetronome(cursor, record) && readListFont(cursor, record) &&
           readIntervals(cursor, record) &&
           readColours(cursor, {&record.listBack, &record.listFore, &record.stripBack,
                                &record.stripFore}) &&
           readColumnFlags(cursor, record, flags) && readFolders(cursor, result) &&
           readWidths(cursor, record, widths);
}

// Follows the field order that isOldLayout checks: 0 loop folder, 1 to 4 metronome, 5 to 8 font, 9
// to 12 intervals, 13 and 14 list colours. The strip colours, flags, folders and widths keep the
// base values.
bool readOld(FieldCursor& cursor, SettingsRecord& record) {
    return readLoopAndMetronome(cursor, record) && readListFont(cursor, record) &&
           readIntervals(cursor, record) &&
           readColours(cursor, {&record.listBack, &record.listFore});
}

// The first field of a version line, when it names a layout.
std::optional<SettingsLayout> versionLayout(const ProgramValue& first) {
    // A number is accepted as well as a text and compared through its text, so the version may be
    // stored unquoted.
    if (first.kind() != ProgramValue::Kind::Text && first.kind() != ProgramValue::Kind::Number) {
        return std::nullopt;
    }
    const QString version = first.toText();
    if (version == kVersion25) {
        return SettingsLayout::V25;
    }
    if (version == kVersion27) {
        return SettingsLayout::V27;
    }
    if (version == kVersion28) {
        return SettingsLayout::V28;
    }
    return std::nullopt;
}

// "2.9", "3.0": a version, though not one this program knows. The old layout begins with a
// folder, never with such a number.
bool looksLikeVersion(const ProgramValue& first) {
    // Static, so it is compiled once; it allows spaces around the digits, so " 3.0 " counts as a
    // version.
    static const QRegularExpression version(QStringLiteral("^\\s*\\d+\\.\\d+\\s*$"));
    return (first.kind() == ProgramValue::Kind::Text ||
            first.kind() == ProgramValue::Kind::Number) &&
           version.match(first.toText()).hasMatch();
}

// The old layout is its fifteen fields, each of its kind, and nothing after them but empty
// fields: a file that only begins like it is damaged, not old.
bool isOldLayout(const QList<ProgramValue>& fields) {
    using Kind = ProgramValue::Kind;
    constexpr qsizetype kOldFields = 15;
    // Fewer than fifteen fields, or a first field that looks like a version, rules out the old
    // layout before any kind is checked.
    if (fields.size() < kOldFields || looksLikeVersion(fields.first())) {
        return false;
    }
    const auto numberOrUnset = [&](qsizetype i) {
        const Kind kind = fields.at(i).kind();
        return kind == Kind::Number || kind == Kind::Unset;
    };
    // The metronome fields 1 to 4 and the interval fields 9 to 12 may each be a number or unset.
    for (qsizetype i : {1, 2, 3, 4, 9, 10, 11, 12}) {
        if (!numberOrUnset(i)) {
            return false;
        }
    }
    if (fields.at(5).kind() != Kind::Text || fields.at(6).kind() != Kind::Number ||
        fields.at(7).kind() != Kind::Boolean || fields.at(8).kind() != Kind::Boolean ||
        !value::colour(fields.at(13)) || !value::colour(fields.at(14))) {
        return false;
    }
    // Every field past the fifteenth must be unset; a sixteenth field that holds a text makes the
    // file damaged.
    return std::all_of(fields.begin() + kOldFields, fields.end(),
                       [](const ProgramValue& field) { return field.isUnset(); });
}

SettingsReadResult readVersionedFile(const QByteArray& bytes, const QList<SettingsLine>& lines,
                                     qsizetype versionLine, SettingsLayout layout,
                                     const SettingsRecord& base) {
    SettingsReadResult byRecords;
    byRecords.record = base;
    byRecords.layout = layout;
    // Lines are counted from 1 and the records begin on the line after the version, so a version
    // at index 0 gives 2 as the first record's line.
    readSettingsRecords(lines.mid(versionLine + 1), static_cast<int>(versionLine) + 2, byRecords);
    // The flat reading is tried only when the version is on the file's first line, and its result
    // replaces byRecords only when every one of its steps succeeded.
    if (byRecords.complete || versionLine > 0) {
        return byRecords;
    }
    // Fields spread over other lines than the records' own read whole one after the other.
    const QList<ProgramValue> fields = readSettingsFields(bytes);
    SettingsReadResult byFields;
    byFields.record = base;
    byFields.layout = layout;
    FieldCursor cursor(fields);
    return readVersioned(cursor, byFields) ? byFields : byRecords;
}

}  // namespace

SettingsReadResult readSettings(const QByteArray& bytes, const SettingsRecord& base) {
    const QList<SettingsLine> lines = readSettingsLines(bytes);
    // Empty lines before the version are no record.
    qsizetype first = 0;
    // A line holding a single unset field is an empty line.
    while (first < lines.size() && lines.at(first).fields.size() == 1 &&
           lines.at(first).fields.first().isUnset()) {
        ++first;
    }
    // The check that the line has fields keeps first() from being called on an empty list.
    if (first < lines.size() && !lines.at(first).fields.isEmpty()) {
        if (const auto layout = versionLayout(lines.at(first).fields.first())) {
            return readVersionedFile(bytes, lines, first, *layout, base);
        }
    }
    SettingsReadResult result;
    result.record = base;
    const QList<ProgramValue> fields = readSettingsFields(bytes);
    if (isOldLayout(fields)) {
        result.layout = SettingsLayout::Old;
        FieldCursor cursor(fields);
        readOld(cursor, result.record);
        return result;
    }
    result.layout = SettingsLayout::Damaged;
    result.complete = false;
    // The version-like text is kept trimmed, so a first field of " 2.9 " gives "2.9".
    if (!fields.isEmpty() && looksLikeVersion(fields.first())) {
        result.unknownVersion = fields.first().toText().trimmed();
    }
    return result;
}

namespace {

// The file cannot escape a double quote, so one inside a text would end it early when read back;
// nor a line end, which would end the record and shift every later one by a line.
QString fieldText(const ProgramValue& value) {
    // Inside a text, double quotes become single quotes and CR and LF are removed, so Foo "x" is
    // written as "Foo 'x'". An unset value gives no text, which leaves nothing between its commas.
    switch (value.kind()) {
        case ProgramValue::Kind::Text: {
            QString text = value.toText();
            text.replace(QLatin1Char('"'), QLatin1Char('\''));
            text.remove(QLatin1Char('\r'));
            text.remove(QLatin1Char('\n'));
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

QByteArray writeSettings(const SettingsRecord& record) {
    const auto number = [](double value) { return ProgramValue::number(value); };
    const auto boolean = [](bool value) { return ProgramValue::boolean(value); };
    // A colour is written as the number it holds.
    const auto colour = [](WinColor value) { return ProgramValue::number(value.value()); };

    // In order: the version, the loop folder, the metronome, the list font, the intervals, the
    // four colours, the column flags, one record per Mp3 folder, then the widths.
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
    // The column flags are written as they are, unset ones included, all in a single record.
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
        // Commas go only between fields, so a record of one field has none.
        for (qsizetype i = 0; i < fields.size(); ++i) {
            if (i > 0) {
                text += QLatin1Char(',');
            }
            text += fieldText(fields.at(i));
        }
        text += QLatin1String("\r\n");
    }
    // The text is written out as UTF-8.
    return text.toUtf8();
}

// The last character is dropped whatever it is, so "/music/Rock/" becomes "/music/Rock" and then
// "Rock", and "Rock/" gives "Rock". An empty folder gives an empty caption.
QString folderCaption(const QString& folder) {
    if (folder.isEmpty()) {
        return {};
    }
    const QString rest = folder.left(folder.size() - 1);
    const qsizetype separator = rest.lastIndexOf(QLatin1Char('/'));
    return separator < 0 ? rest : rest.mid(separator + 1);
}

}  // namespace vandrelo
