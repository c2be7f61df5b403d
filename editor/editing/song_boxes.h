#pragma once

#include "editor/editing/editor_view.h"

#include <QLocale>
#include <QString>
#include <QVariant>

#include <array>

namespace vandrelo {

class RecordSet;
class UserDialogs;

// The rules of the frame "Editing dati ", shared by the windows that edit a song in boxes (the
// main window and the import window): what a box shows for a stored value and what a confirmed
// box writes.

using BoxTexts = std::array<QString, kEditBoxCount>;

// Blanks at both ends go, and nothing else: tabs and other white space belong to the text.
QString trimBlanks(const QString& text);

// The blank test of a box as typed; a box of blanks only counts as blank too, since what it
// would write, trimmed, is the empty text: never a title nor any other text of a song.
bool isBlankEntry(const QString& box);

// A text field as written: a blank box is stored as a single blank, never empty.
QString textOrBlank(const QString& box);

// The boxes filled from the fields of a row, in the order of the row change (the title apart).
struct BoxField {
    EditBox box;
    const QString& field;
};
const std::array<BoxField, 7>& rowBoxFields();

// What a box shows for a stored value: its text when greater than " ", " " otherwise (a null
// value included).
QString shownValue(const QVariant& value, const QLocale& locale);

// Writes the boxes into the row being edited or added on `set`, in the order of the confirmation.
// A blank title beeps and is not written; the rest of the song is. Throws ArchiveError.
void writeSongBoxes(RecordSet& set, const BoxTexts& boxes, bool loop, const QLocale& locale,
                    UserDialogs& dialogs);

}  // namespace vandrelo
