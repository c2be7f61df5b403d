#include "editor/import/mp3_naming.h"

#include "common/text_rules.h"
#include "editor/editing/editor_state.h"
#include "editor/editing/song_boxes.h"

namespace vandrelo {

namespace {

// The first character upper-cased, the others as they are; a character outside the basic plane
// counts as one.
QString upperFirst(const QString& text) {
    if (text.isEmpty()) {
        return text;
    }
    const bool pair =
        text.size() > 1 && text.at(0).isHighSurrogate() && text.at(1).isLowSurrogate();
    const char32_t first =
        pair ? QChar::surrogateToUcs4(text.at(0), text.at(1)) : text.at(0).unicode();
    const char32_t upper = QChar::toUpper(first);
    return QString::fromUcs4(&upper, 1) + text.mid(pair ? 2 : 1);
}

}  // namespace

Mp3NameOptions mp3NameOptions(const EditorState& state) {
    return {state.mp3ReadTags == 1, state.mp3NameOrder, state.mp3NameSeparator};
}

bool isMp3Name(const QString& name) {
    return name.right(3).toUpper() == QStringLiteral("MP3");
}

bool isPlaceholderTag(const QString& text) {
    for (const char* word : {"ntitled", "rack", "raccia"}) {
        if (text.contains(QLatin1String(word), Qt::CaseSensitive)) {
            return true;
        }
    }
    return false;
}

Mp3Song mp3Song(const QString& name, const QString& tagTitle, const QString& tagArtist,
                const Mp3NameOptions& options) {
    // The name without its dot and extension.
    const QString base = name.size() > 4 ? name.left(name.size() - 4) : QString();
    QString title;
    QString author;
    if (options.readTags) {
        title = isPlaceholderTag(tagTitle) ? QStringLiteral(" ") : tagTitle;
        author = isPlaceholderTag(tagArtist) ? QStringLiteral(" ") : tagArtist;
    }
    // An empty separator is no separator, and one of several characters goes whole.
    const qsizetype at =
        options.separator.isEmpty() ? -1 : base.indexOf(options.separator, 0, Qt::CaseSensitive);
    if (at >= 0) {
        const QString first = base.left(at);
        const QString second = base.mid(at + options.separator.size());
        QString& fromFirst = options.authorFirst ? author : title;
        QString& fromSecond = options.authorFirst ? title : author;
        if (isBlank(fromFirst)) {
            fromFirst = first;
        }
        if (isBlank(fromSecond)) {
            fromSecond = second;
        }
    } else {
        if (isBlank(title)) {
            title = base;
        }
        if (isBlank(author)) {
            author = QStringLiteral(" ");
        }
    }
    // Upper-cased before the trimming: a part that begins with a blank keeps its first letter.
    Mp3Song song{trimBlanks(upperFirst(title)), trimBlanks(upperFirst(author)), name};
    if (song.titoli.isEmpty()) {
        // A name that begins or ends with the separator: no song goes without a title.
        song.titoli = trimBlanks(base);
        if (song.titoli.isEmpty()) {
            song.titoli = name;
        }
    }
    return song;
}

}  // namespace vandrelo
