/*
 * Builds the sort key for titles and authors and compares two keys. The key lowers A–Z and
 * replaces each listed accented letter with its base letter, using a 64-entry table built once
 * from the two parallel strings. Comparison encodes both keys in UTF-8 and compares the bytes.
 */
#include "archive/text_key.h"

#include <QByteArray>

#include <algorithm>
#include <array>
#include <cstring>

namespace vandrelo {

const QString& foldedLetters() {
    static const QString letters =
        QStringLiteral("àáâãäåÀÁÂÃÄÅèéêëÈÉÊËìíîïÌÍÎÏòóôõöøÒÓÔÕÖØùúûüÙÚÛÜçÇñÑýÿÝ");
    return letters;
}

const QString& foldedInto() {
    static const QString bases =
        QStringLiteral("aaaaaaaaaaaaeeeeeeeeiiiiiiiioooooooooooouuuuuuuuccnnyyy");
    return bases;
}

namespace {

// The folded letters all lie in U+00C0 … U+00FF: what each of those becomes, 0 for itself.
struct FoldTable {
    FoldTable() {
        const QString& letters = foldedLetters();
        const QString& bases = foldedInto();
        for (qsizetype i = 0; i < letters.size(); ++i) {
            // Each letter indexes the table by its offset from U+00C0.
            into.at(letters.at(i).unicode() - 0xC0) = bases.at(i).unicode();
        }
    }
    std::array<char16_t, 0x40> into{};
};

}  // namespace

QString textKey(const QString& text) {
    static const FoldTable table;
    QString key = text;
    for (QChar& c : key) {
        const char16_t u = c.unicode();
        if (u >= 'A' && u <= 'Z') {
            c = QChar(u + ('a' - 'A'));  // SQLite's lower() folds these and nothing else
        } else if (u >= 0xC0 && u <= 0xFF) {
            // For example, É (U+00C9) sits at offset 9 and becomes 'e'; a code in the range that
            // is not listed keeps 0 and stays as it is.
            const char16_t base = table.into.at(u - 0xC0);
            if (base != 0) {
                c = QChar(base);
            }
        }
    }
    return key;
}

int compareTextKeys(const QString& a, const QString& b) {
    const QByteArray x = textKey(a).toUtf8();
    const QByteArray y = textKey(b).toUtf8();
    const int common = std::memcmp(x.constData(), y.constData(),
                                   static_cast<size_t>(std::min(x.size(), y.size())));
    if (common != 0) {
        return common;
    }
    // With equal common bytes the shorter key comes first, so "ab" sorts before "abc".
    return x.size() < y.size() ? -1 : (x.size() > y.size() ? 1 : 0);
}

}  // namespace vandrelo
