#include "editor/editing/song_boxes.h"

#include "archive/record_set.h"
#include "archive/song.h"
#include "common/text_rules.h"
#include "components/user_dialogs.h"
#include "editor/editing/box_numbers.h"

namespace vandrelo {

QString trimBlanks(const QString& text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin) == QLatin1Char(' ')) {
        ++begin;
    }
    while (end > begin && text.at(end - 1) == QLatin1Char(' ')) {
        --end;
    }
    return text.mid(begin, end - begin);
}

bool isBlankEntry(const QString& box) {
    return isBlank(box) || isBlank(trimBlanks(box));
}

QString textOrBlank(const QString& box) {
    return isBlankEntry(box) ? QStringLiteral(" ") : trimBlanks(box);
}

const std::array<BoxField, 7>& rowBoxFields() {
    static const std::array<BoxField, 7> fields{{
        {EditBox::Autore, song_field::kAutore},
        {EditBox::Pag, song_field::kPagina},
        {EditBox::Capot, song_field::kCapotasto},
        {EditBox::Note, song_field::kNote},
        {EditBox::Groove1, song_field::kGroove1},
        {EditBox::Groove2, song_field::kGroove2},
        {EditBox::Bpm, song_field::kBpm},
    }};
    return fields;
}

QString shownValue(const QVariant& value, const QLocale& locale) {
    const QString text = valueText(value, locale);
    return isBlank(text) ? QStringLiteral(" ") : text;
}

void writeSongBoxes(RecordSet& set, const BoxTexts& boxes, bool loop, const QLocale& locale,
                    UserDialogs& dialogs) {
    const auto box = [&boxes](EditBox which) -> const QString& {
        return boxes.at(static_cast<size_t>(which));
    };
    const QString& title = box(EditBox::Titolo);
    if (isBlankEntry(title)) {
        dialogs.beep();  // and the title is not written; the rest of the song is
    } else {
        set.setField(song_field::kTitoli, trimBlanks(title));
    }
    set.setField(song_field::kAutore, textOrBlank(box(EditBox::Autore)));
    const QString& page = box(EditBox::Pag);
    set.setField(song_field::kPagina, isBlankEntry(page) ? 0.0 : boxNumber(page, locale));
    set.setField(song_field::kCapotasto, textOrBlank(box(EditBox::Capot)));
    set.setField(song_field::kNote, textOrBlank(box(EditBox::Note)));
    set.setField(song_field::kGroove1, textOrBlank(box(EditBox::Groove1)));
    set.setField(song_field::kGroove2, textOrBlank(box(EditBox::Groove2)));
    const QString& tempo = box(EditBox::Bpm);
    set.setField(song_field::kBpm, isBlankEntry(tempo) ? 0.0 : leadingNumber(tempo));
    set.setField(song_field::kLoop, loop ? 1 : 0);
}

}  // namespace vandrelo
