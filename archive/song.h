#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace vandrelo {

// Field names of table Songs, in the table's order. The store matches them without regard to
// letter case ("titoli", "sca1" reach the same fields).
namespace song_field {
inline const QString kTitoli = QStringLiteral("Titoli");
inline const QString kAutore = QStringLiteral("Autore");
inline const QString kPagina = QStringLiteral("Pagina");
inline const QString kCapotasto = QStringLiteral("Capotasto");
inline const QString kBpm = QStringLiteral("BPM");
inline const QString kGroove1 = QStringLiteral("Groove1");
inline const QString kGroove2 = QStringLiteral("Groove2");
inline const QString kLoop = QStringLiteral("Loop");
inline const QString kNote = QStringLiteral("Note");
inline const QString kTemp = QStringLiteral("Temp");
QString sca(int setlist);  // "Sca1" … "Sca5"
QStringList all();
}  // namespace song_field

inline constexpr int kSetlistCount = 5;

// One row of table Songs. Empty texts are stored as a single blank, empty numbers as 0; a title
// is never blank when the editor writes it, but rows from elsewhere may have none.
struct Song {
    std::optional<QString> titoli;
    QString autore = QStringLiteral(" ");
    double pagina = 0.0;
    QString capotasto = QStringLiteral(" ");
    double bpm = 0.0;
    QString groove1 = QStringLiteral(" ");
    QString groove2 = QStringLiteral(" ");
    bool loop = false;
    QString note = QStringLiteral(" ");
    bool temp = false;
    // Position in setlists 1 … 5; 0 or no value means not in that setlist.
    std::optional<double> sca[kSetlistCount] = {0.0, 0.0, 0.0, 0.0, 0.0};

    bool isLoopSong() const { return loop; }
    // An MP3 song: not a loop and a file name longer than 4 characters.
    bool isMp3Song() const { return !loop && groove1.size() > 4; }
    // 1-based setlist number; true when the song has a position greater than 0 in it.
    bool inSetlist(int setlist) const;
};

}  // namespace vandrelo
