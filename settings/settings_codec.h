#pragma once

#include "common/program_value.h"
#include "settings/settings_record.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace vandrelo {

// The fields of a settings file, in file order. Reading is by fields, not lines: a comma and a
// line end both close a field. A field starting with a double quote is text up to the next double
// quote (commas inside belong to it); #TRUE# and #FALSE# are booleans; a number is read as a
// double (".75" and "1E+20" included); an empty field and an empty line are unset; any other
// field is text with its leading blanks dropped. Bytes that are not valid UTF-8 are read as
// Windows-1252.
QList<ProgramValue> readSettingsFields(const QByteArray& bytes);

enum class SettingsLayout { V25, V27, V28, Old };

struct SettingsReadResult {
    SettingsLayout layout = SettingsLayout::Old;
    // The base record with every value the file gave applied to it.
    SettingsRecord record;
    // False when the file ended early or a field had the wrong kind: the values before it were
    // applied, the rest kept the base record's values.
    bool complete = true;
    // Whether any Mp3 folder was set by the file (folder i set: mp3FolderSet[i]).
    std::array<bool, kMp3FolderCount> mp3FolderSet{};
};

// Reads a file in layout 2.5, 2.7 or 2.8 (chosen by its first field) onto `base`. Any other first
// field means the old layout, which this reads as the upgrade does: loop folder, metronome, list
// font, the four intervals and the list's two colours. The widths are reset to their defaults
// before a 2.7 or 2.8 file replaces them, as the file's layout decides.
SettingsReadResult readSettings(const QByteArray& bytes, const SettingsRecord& base);

// The file in layout 2.8, byte for byte: 18 records ended by CR LF, fields separated by single
// commas, texts in double quotes, whole numbers without a decimal point, booleans as #TRUE# and
// #FALSE#, unset values as nothing.
QByteArray writeSettings(const SettingsRecord& record);

// The caption of a genre folder: its last character (the closing separator) dropped, then what
// follows the last separator of the rest, or all of it when it has none.
QString folderCaption(const QString& folder);

}  // namespace vandrelo
