#pragma once

#include "common/program_value.h"

#include <QByteArray>
#include <QList>

namespace vandrelo {

// The most of a settings file that is ever read. A real file is a few hundred bytes (its longest
// records are folder paths); what lies beyond this is never looked at, so a huge or endless file
// costs no time and no memory.
inline constexpr qsizetype kSettingsReadLimit = 256 * 1024;
// A line longer than this is no record of the file; it is skipped as damaged.
inline constexpr qsizetype kSettingsLineLimit = 32 * 1024;
// Fields after this many are never read, in the file or in a line (the layouts have 48).
inline constexpr qsizetype kSettingsFieldLimit = 1024;
// Lines after this many are never read (the layouts have 18 records).
inline constexpr int kSettingsLineCount = 64;

// The fields of a settings file, in file order. Reading is by fields, not lines: a comma and a
// line end both close a field. A field starting with a double quote is text up to the next double
// quote (commas inside belong to it); #TRUE# and #FALSE# are booleans; a number is read as a
// double (".75" and "1E+20" included); an empty field and an empty line are unset; any other
// field is text with its leading blanks dropped. Bytes that are not valid UTF-8 are read as
// Windows-1252.
QList<ProgramValue> readSettingsFields(const QByteArray& bytes);

// One line of the file with its fields, read as above but within the line: a quote left open
// ends at the line's end.
struct SettingsLine {
    QList<ProgramValue> fields;
    bool tooLong = false;  // no fields were read from it
};

// The first lines of the file, each with its fields. An empty line holds one unset field.
QList<SettingsLine> readSettingsLines(const QByteArray& bytes);

}  // namespace vandrelo
