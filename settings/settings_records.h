#pragma once

#include "settings/settings_codec.h"
#include "settings/settings_fields.h"

namespace vandrelo {

// Reads the lines that follow the version line of a file of layout 2.5, 2.7 or 2.8 onto
// result.record. The lines are matched to the layout's records by what they hold, so that an
// empty line too many, a record left out or a field of the wrong kind costs only that record or
// field; each one is listed in result.problems. `firstLine` is the file's line number (from 1) of
// lines.first().
void readSettingsRecords(const QList<SettingsLine>& lines, int firstLine,
                         SettingsReadResult& result);

}  // namespace vandrelo
