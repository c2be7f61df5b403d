#pragma once

#include <QHash>
#include <QString>
#include <QVariant>

namespace vandrelo {

class RecordSet;

// The songs of an archive as the merge's "Evita doppioni" tells them apart: by title, compared as
// the store's "Titoli = ..." criterion compares it (without regard to letter case, accents
// counting), and by the audio file Groove1, trimmed of blanks at both ends and compared exactly,
// letter case included; an empty Groove1 (null, empty or blanks) matches another empty one.
//
// The merge asks once per imported song: a search of the archive's list for each would read the
// whole list each time, so the titles are kept folded in a table, and each song merged is added.
class DuplicateIndex {
public:
    // Every song of a list, by its fields "Titoli" and "Groove1".
    void addAll(const RecordSet& songs);
    void add(const QVariant& titoli, const QVariant& groove1);
    // Whether a song with this title (trimmed of blanks, as the merge searches it) and this audio
    // file is already there. A null title is searched as the empty text.
    bool contains(const QVariant& titoli, const QVariant& groove1) const;
    bool isEmpty() const { return songs_.isEmpty(); }

    // The title as the store's equality sees it: every character folded as a comparison without
    // regard to letter case folds it.
    static QString titleKey(const QString& title);
    static QString grooveKey(const QVariant& groove1);

private:
    // Folded title → the audio files of the songs with that title.
    QHash<QString, QList<QString>> songs_;
};

}  // namespace vandrelo
