/*
 * Turns the lines that follow a settings file's version line into SettingsRecord values for the
 * three older layouts. layoutShapes lists the records a layout expects, in file order. alignLines
 * scores every line against every record with matchCost and finds the cheapest in-order pairing by
 * dynamic programming. readSettingsRecords then hands each paired line to applyRecord, and lists
 * every missing record and every unreadable field in result.problems. The costs decide only which
 * line is which record, while applyRecord's own conversions decide what is stored.
 */
#include "settings/settings_records.h"

#include "settings/settings_values.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <vector>

namespace vandrelo {

namespace {

namespace value = settings_value;

// How one field is judged when a line is scored; fieldCost gives each rule its cost.
enum class Rule { Folder, AsRead, Interval, FontName, FontSize, Boolean, Colour, Flag, Width };

// Which part of SettingsRecord a record fills; applyRecord switches on it.
enum class Target { Loop, Metronome, Font, Intervals, Colours, Flags, Folder, Widths };

// One expected record. rules holds one entry per field, so its size is the number of fields the
// line should have; fieldNames are the names reported for fields that cannot be read, and name is
// the record's name in problems.
struct Shape {
    Target target;
    QString name;
    QList<Rule> rules;
    QStringList fieldNames;
    int index = 0;  // the folder's number
};

// In the order of the flags, and of the widths after Titoli; each layout takes a prefix of it with
// first().
const QStringList kFlagNames = {QStringLiteral("Pagina"),  QStringLiteral("Capotasto"),
                                QStringLiteral("BPM"),     QStringLiteral("Loop"),
                                QStringLiteral("Groove1"), QStringLiteral("Groove2"),
                                QStringLiteral("Autore")};

// Layout 2.8 has seven flags, 2.7 six (no Autore), and any other layout none, in which case
// neither the flags nor the widths record is listed. That gives 17 records for 2.8 and 2.7 (five
// fixed ones, flags, ten MP3 folders, widths) and 15 otherwise.
QList<Shape> layoutShapes(SettingsLayout layout) {
    const int flags = layout == SettingsLayout::V28   ? kOptionalColumnCount
                      : layout == SettingsLayout::V27 ? kOptionalColumnCount - 1
                                                      : 0;
    QList<Shape> shapes = {
        {Target::Loop, QStringLiteral("cartella dei loop"), {Rule::Folder}, {}},
        {Target::Metronome,
         QStringLiteral("metronomo"),
         QList<Rule>(4, Rule::AsRead),
         {QStringLiteral("frequenza"), QStringLiteral("durata"), QStringLiteral("audio"),
          QStringLiteral("quarti")}},
        {Target::Font,
         QStringLiteral("carattere dell'elenco"),
         {Rule::FontName, Rule::FontSize, Rule::Boolean, Rule::Boolean},
         {QStringLiteral("nome"), QStringLiteral("dimensione"), QStringLiteral("grassetto"),
          QStringLiteral("corsivo")}},
        {Target::Intervals,
         QStringLiteral("intervalli"),
         QList<Rule>(4, Rule::Interval),
         {QStringLiteral("Risposta pedale"), QStringLiteral("PreMute"), QStringLiteral("Buffer"),
          QStringLiteral("Antirimbalzo")}},
        {Target::Colours,
         QStringLiteral("colori"),
         QList<Rule>(4, Rule::Colour),
         {QStringLiteral("sfondo dell'elenco"), QStringLiteral("testo dell'elenco"),
          QStringLiteral("sfondo della striscia"), QStringLiteral("testo della striscia")}},
    };
    if (flags > 0) {
        shapes.append({Target::Flags, QStringLiteral("colonne visibili"),
                       QList<Rule>(flags, Rule::Flag), kFlagNames.first(flags)});
    }
    // Each MP3 folder record carries its number in Shape::index, which applyRecord uses to pick
    // the array slot.
    for (int i = 0; i < kMp3FolderCount; ++i) {
        shapes.append(
            {Target::Folder, QStringLiteral("cartella MP3 (%1)").arg(i), {Rule::Folder}, {}, i});
    }
    // One width more than flags, for Titoli first: a 2.7 file gives seven widths, so Autore's
    // width keeps its default.
    if (flags > 0) {
        shapes.append({Target::Widths, QStringLiteral("larghezze delle colonne"),
                       QList<Rule>(flags + 1, Rule::Width),
                       QStringList{QStringLiteral("Titoli")} + kFlagNames.first(flags)});
    }
    return shapes;
}

// How little a value looks like what a rule expects, in tenths: 0 is a value of the kind the
// program writes there, 10 one of another kind. The costs only choose which line is which record;
// reading then applies the rules themselves.
int fieldCost(Rule rule, const ProgramValue& field) {
    const ProgramValue::Kind kind = field.kind();
    const auto number = value::number(field);
    const auto within = [&](double low, double high) {
        return number && *number >= low && *number <= high;
    };
    switch (rule) {
        case Rule::Folder:
            return kind == ProgramValue::Kind::Text || kind == ProgramValue::Kind::Unset ? 0 : 5;
        case Rule::AsRead:
            return number || kind == ProgramValue::Kind::Unset ? 0 : 10;
        case Rule::Interval:
            // An interval outside 0..1e6 costs only 4 when it is still a number, since interval()
            // reads any value through its text; unset costs 5.
            return within(0, 1e6) ? 0 : number ? 4 : kind == ProgramValue::Kind::Unset ? 5 : 10;
        case Rule::FontName:
            return kind == ProgramValue::Kind::Text ? 0 : 10;
        case Rule::FontSize:
            return within(0.5, 1000) ? 0 : number ? 4 : 10;
        case Rule::Boolean:
            return kind == ProgramValue::Kind::Boolean ? 0 : 10;
        case Rule::Colour: {
            // A plain colour has nothing above its blue byte; a system colour is one of a few.
            const auto colour = value::colour(field);
            if (!colour) {
                return 10;
            }
            // Example: 16377542 lies within 0..0xFFFFFF and costs 0; a negative value costs 0 only
            // when WinColor reports it as a system colour with an index below 64, and 4 otherwise.
            const bool plain = colour->value() >= 0 && colour->value() <= 0xFFFFFF;
            return plain || (colour->isSystem() && colour->systemIndex() < 64) ? 0 : 4;
        }
        case Rule::Flag:
            // Flags are written as -1 or 0, and an unset flag hides its column, so all three cost
            // nothing.
            return within(-1, 0) || kind == ProgramValue::Kind::Unset ? 0 : number ? 4 : 10;
        case Rule::Width:
            return within(0, 1e5) ? 0 : number ? 4 : 10;
    }
    return 10;
}

// These weigh against fieldCost's tenths: a missing field or a missing record counts as much as
// one field of the wrong kind.
constexpr int kMissingField = 10;
constexpr int kMissingRecord = 10;
constexpr int kExtraEmptyLine = 2;
// Two wrong fields cost 20, less than a skipped record plus an extra line (10 + 11 = 21); three
// cost 30, more than that.
constexpr int kExtraLine = 11;  // a line with two damaged fields is still its record
// Far above the 21 of counting the line as extra and the record as missing, so a line that was too
// long is never paired with a record.
constexpr int kUnreadableLine = 1000;

// A line with nothing on it reads as a single unset field.
bool isEmptyLine(const SettingsLine& line) {
    return !line.tooLong && line.fields.size() == 1 && line.fields.first().isUnset();
}

int matchCost(const SettingsLine& line, const Shape& shape) {
    if (line.tooLong) {
        return kUnreadableLine;
    }
    int cost = 0;
    const qsizetype count = std::max(line.fields.size(), shape.rules.size());
    for (qsizetype i = 0; i < count; ++i) {
        if (i >= line.fields.size() || i >= shape.rules.size()) {
            cost += kMissingField;
        } else {
            cost += fieldCost(shape.rules.at(i), line.fields.at(i));
        }
    }
    return cost;
}

int extraLineCost(const SettingsLine& line) {
    return isEmptyLine(line) ? kExtraEmptyLine : kExtraLine;
}

// For each record, the line it was matched to, or -1 when it is missing. The cheapest alignment
// of the lines with the records (every line is a record or one too many, every record a line or
// missing); of equally cheap ones, the one that takes a missing record to be a late one (a file cut
// short) and a line too many to be an early one (an empty line slipped in after a record).
QList<int> alignLines(const QList<SettingsLine>& lines, const QList<Shape>& shapes) {
    const auto n = static_cast<std::size_t>(lines.size());
    const auto m = static_cast<std::size_t>(shapes.size());
    // Half of int's maximum, so that adding a cost to a cell not yet reached cannot overflow.
    constexpr int kInfinite = std::numeric_limits<int>::max() / 2;
    std::vector<std::vector<int>> cost(n + 1, std::vector<int>(m + 1, kInfinite));
    // match[i][j] is the cost of reading line i as record j, worked out once for the table below.
    std::vector<std::vector<int>> match(n, std::vector<int>(m, 0));
    for (std::size_t i = 0; i < n; ++i) {
        for (std::size_t j = 0; j < m; ++j) {
            match[i][j] = matchCost(lines.at(static_cast<qsizetype>(i)),
                                    shapes.at(static_cast<qsizetype>(j)));
        }
    }
    // cost[i][j] is the cheapest way to account for the first i lines and the first j records.
    // Each cell takes the least of pairing line i-1 with record j-1, counting line i-1 as extra,
    // and counting record j-1 as missing; going row by row, those three cells are final before
    // they are used.
    cost[0][0] = 0;
    for (std::size_t i = 0; i <= n; ++i) {
        for (std::size_t j = 0; j <= m; ++j) {
            int best = cost[i][j];
            if (i > 0 && j > 0) {
                best = std::min(best, cost[i - 1][j - 1] + match[i - 1][j - 1]);
            }
            if (i > 0) {
                best = std::min(
                    best, cost[i - 1][j] + extraLineCost(lines.at(static_cast<qsizetype>(i - 1))));
            }
            if (j > 0) {
                best = std::min(best, cost[i][j - 1] + kMissingRecord);
            }
            cost[i][j] = best;
        }
    }
    // Walks back from the last cell, taking only a step that reproduces the stored cost. Trying a
    // missing record first, then a pair, then an extra line, places missing records as late and
    // extra lines as early as equal costs allow.
    QList<int> lineOf(static_cast<qsizetype>(m), -1);
    std::size_t i = n;
    std::size_t j = m;
    while (i > 0 || j > 0) {
        if (j > 0 && cost[i][j] == cost[i][j - 1] + kMissingRecord) {
            --j;
        } else if (i > 0 && j > 0 && cost[i][j] == cost[i - 1][j - 1] + match[i - 1][j - 1]) {
            // Only paired steps fill lineOf; records that were skipped keep -1.
            lineOf[static_cast<qsizetype>(j - 1)] = static_cast<int>(i - 1);
            --i;
            --j;
        } else {
            --i;
        }
    }
    return lineOf;
}

// Applies one record's fields; returns the names of those that could not be read.
QStringList applyRecord(const Shape& shape, const QList<ProgramValue>& fields,
                        SettingsReadResult& result) {
    // Writes straight onto result.record, so a field that is missing or cannot be read keeps
    // whatever value the record already held.
    SettingsRecord& record = result.record;
    QStringList unread;
    // Field i converted by `convert`, or nothing (and its name listed) when it is missing or of
    // the wrong kind.
    const auto take = [&](qsizetype i, auto convert) -> decltype(convert(ProgramValue())) {
        const auto converted =
            i < fields.size() ? convert(fields.at(i)) : decltype(convert(ProgramValue()))();
        if (!converted) {
            unread << shape.fieldNames.value(i);
        }
        return converted;
    };
    // Never fails, so metronome and flag fields are listed only when the line is too short for
    // them.
    const auto asRead = [](const ProgramValue& v) { return std::optional<ProgramValue>(v); };
    const auto text = [](const ProgramValue& v) {
        return v.kind() == ProgramValue::Kind::Text ? std::optional<QString>(v.toText())
                                                    : std::nullopt;
    };
    // Never fails either, for the same reason.
    const auto interval = [](const ProgramValue& v) {
        return std::optional<double>(value::interval(v));
    };
    switch (shape.target) {
        case Target::Loop:
            // Folder records read only the first field, so any further fields on the line are
            // ignored.
            record.loopFolder = value::folder(fields.first());
            break;
        case Target::Folder: {
            const auto index = static_cast<std::size_t>(shape.index);
            record.mp3Folders.at(index) = value::folder(fields.first());
            // Marks whether the file named this folder; an empty text counts as not named.
            result.mp3FolderSet.at(index) = !fields.first().isEmptyText();
            break;
        }
        case Target::Metronome: {
            ProgramValue* targets[] = {&record.metroFreq, &record.metroLength, &record.metroOn,
                                       &record.metroBeats};
            for (qsizetype i = 0; i < 4; ++i) {
                if (const auto v = take(i, asRead)) {
                    *targets[i] = *v;
                }
            }
            break;
        }
        case Target::Font:
            if (const auto name = take(0, text)) {
                record.listFont.name = *name;
            }
            // value::number accepts any number, so a size outside the 0.5..1000 that fieldCost
            // prefers is still stored.
            if (const auto size = take(1, value::number)) {
                record.listFont.size = *size;
            }
            if (const auto bold = take(2, value::boolean)) {
                record.listFont.bold = *bold;
            }
            if (const auto italic = take(3, value::boolean)) {
                record.listFont.italic = *italic;
            }
            break;
        case Target::Intervals: {
            double* targets[] = {&record.pedalIntervalMs, &record.preMuteIntervalMs,
                                 &record.bufferIntervalMs, &record.debounceIntervalMs};
            for (qsizetype i = 0; i < 4; ++i) {
                if (const auto v = take(i, interval)) {
                    *targets[i] = *v;
                }
            }
            break;
        }
        case Target::Colours: {
            WinColor* targets[] = {&record.listBack, &record.listFore, &record.stripBack,
                                   &record.stripFore};
            for (qsizetype i = 0; i < 4; ++i) {
                if (const auto colour = take(i, value::colour)) {
                    *targets[i] = *colour;
                }
            }
            break;
        }
        case Target::Flags:
            // rules.size() is the layout's flag count, so in a 2.7 file Autore keeps the value
            // readSettingsRecords gave it.
            for (qsizetype i = 0; i < shape.rules.size(); ++i) {
                if (const auto v = take(i, asRead)) {
                    record.columnShown.at(static_cast<std::size_t>(i)) = *v;
                }
            }
            break;
        case Target::Widths:
            for (qsizetype i = 0; i < shape.rules.size(); ++i) {
                if (const auto width = take(i, value::number)) {
                    record.columnWidth.at(static_cast<std::size_t>(i)) = *width;
                }
            }
            break;
    }
    return unread;
}

}  // namespace

void readSettingsRecords(const QList<SettingsLine>& lines, int firstLine,
                         SettingsReadResult& result) {
    const QList<Shape> shapes = layoutShapes(result.layout);
    // What the layout itself says of the flags and widths it does not carry, and of those the
    // file leaves out: hidden columns, default widths.
    result.record.columnShown.fill(ProgramValue());
    // The widths start from a default record's values, which is all a 2.5 file gets, since it
    // carries no widths record.
    result.record.columnWidth = SettingsRecord().columnWidth;

    const QList<int> lineOf = alignLines(lines, shapes);
    for (qsizetype j = 0; j < shapes.size(); ++j) {
        const Shape& shape = shapes.at(j);
        const int line = lineOf.at(j);
        if (line < 0) {
            result.problems.append({0, shape.name, {}});
            continue;
        }
        const QStringList unread = applyRecord(shape, lines.at(line).fields, result);
        if (!unread.isEmpty()) {
            // line is an index into lines, so adding firstLine gives the file's own line number.
            result.problems.append({firstLine + line, shape.name, unread});
        }
    }
    // Complete only when no record was missing and every field could be read.
    result.complete = result.problems.isEmpty();
}

}  // namespace vandrelo
