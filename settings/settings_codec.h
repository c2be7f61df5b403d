#pragma once

#include "common/program_value.h"
#include "settings/settings_record.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace vandrelo {

enum class SettingsLayout { V25, V27, V28, Old, Damaged };

// A record of the file that could not be read, in whole or in part.
struct SettingsProblem {
    int line = 0;        // its line in the file, counted from 1; 0 when the record is missing
    QString record;      // what the record holds, in Italian ("carattere dell'elenco")
    QStringList fields;  // the fields that could not be read; empty when the record is missing
    bool operator==(const SettingsProblem&) const = default;
};

struct SettingsReadResult {
    SettingsLayout layout = SettingsLayout::Damaged;
    // The base record with every value the file gave applied to it.
    SettingsRecord record;
    // False when a record was missing or a field could not be read: those kept the base record's
    // values, every other record was read.
    bool complete = true;
    QList<SettingsProblem> problems;
    // Whether any Mp3 folder was set by the file (folder i set: mp3FolderSet[i]).
    std::array<bool, kMp3FolderCount> mp3FolderSet{};
    // A damaged file whose first field looks like a version number holds it here ("2.9").
    QString unknownVersion;
};

// Reads a file in layout 2.5, 2.7 or 2.8 (chosen by its first field) onto `base`, record by record:
// a record that cannot be read, a field of the wrong kind, a line too many or too few costs only
// what it holds. The widths are reset to their defaults before a 2.7 or 2.8 file replaces them,
// and the flags a layout does not carry hide their columns.
//
// A file without a version whose fields are exactly those of the old layout (loop folder,
// metronome, list font, the four intervals and the list's two colours) is read as the upgrade
// reads it. Anything else (an empty file, other bytes, a version this program does not know) is
// damaged: nothing is read from it.
SettingsReadResult readSettings(const QByteArray& bytes, const SettingsRecord& base);

// The file in layout 2.8, byte for byte: 18 records ended by CR LF, fields separated by single
// commas, texts in double quotes, whole numbers without a decimal point, booleans as #TRUE# and
// #FALSE#, unset values as nothing.
QByteArray writeSettings(const SettingsRecord& record);

// The caption of a genre folder: its last character (the closing separator) dropped, then what
// follows the last separator of the rest, or all of it when it has none.
QString folderCaption(const QString& folder);

}  // namespace vandrelo
