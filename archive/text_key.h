#pragma once

#include <QString>

namespace vandrelo {

// The key the archive orders titles and authors by: letter case and the accents of Latin letters
// folded away, so that "È la pioggia" sorts among the E. The archive computes the same key in its
// generated columns with SQLite's own functions; the two must agree character for character, and
// keys compare byte by byte in UTF-8, as SQLite compares them.
QString textKey(const QString& text);

// <0, 0, >0 as the archive's order puts `a` before, beside or after `b`.
int compareTextKeys(const QString& a, const QString& b);

// The accented letters the key folds, and the letters they become, position by position.
const QString& foldedLetters();
const QString& foldedInto();

}  // namespace vandrelo
