#include "editor/import/duplicate_index.h"

#include "archive/record_set.h"
#include "archive/song.h"
#include "editor/editing/song_boxes.h"

namespace vandrelo {

QString DuplicateIndex::titleKey(const QString& title) {
    QString key;
    key.reserve(title.size());
    const qsizetype size = title.size();
    for (qsizetype i = 0; i < size; ++i) {
        char32_t c = title.at(i).unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < size && title.at(i + 1).isLowSurrogate()) {
            c = QChar::surrogateToUcs4(title.at(i), title.at(i + 1));
            ++i;
        }
        // The simple folding of one character, as the comparison without letter case uses it.
        const char32_t folded = QChar::toCaseFolded(c);
        if (QChar::requiresSurrogates(folded)) {
            key += QChar(QChar::highSurrogate(folded));
            key += QChar(QChar::lowSurrogate(folded));
        } else {
            key += QChar(static_cast<char16_t>(folded));
        }
    }
    return key;
}

QString DuplicateIndex::grooveKey(const QVariant& groove1) {
    return groove1.isNull() ? QString() : trimBlanks(groove1.toString());
}

void DuplicateIndex::addAll(const RecordSet& songs) {
    const int title = songs.fieldIndex(song_field::kTitoli);
    const int groove = songs.fieldIndex(song_field::kGroove1);
    if (title < 0) {
        return;
    }
    songs_.reserve(songs.count());
    for (int row = 0; row < songs.count(); ++row) {
        add(songs.value(row, title), groove < 0 ? QVariant() : songs.value(row, groove));
    }
}

void DuplicateIndex::add(const QVariant& titoli, const QVariant& groove1) {
    if (titoli.isNull()) {
        return;  // a song without a title is found by no search of a title
    }
    songs_[titleKey(titoli.toString())].append(grooveKey(groove1));
}

bool DuplicateIndex::contains(const QVariant& titoli, const QVariant& groove1) const {
    const auto found = songs_.constFind(titleKey(trimBlanks(titoli.toString())));
    return found != songs_.cend() && found->contains(grooveKey(groove1));
}

}  // namespace vandrelo
