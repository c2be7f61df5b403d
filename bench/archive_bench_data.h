/*
 * Builds a repeatable test archive and a matching genre folder. Random is the only source of
 * choices, so what it produces depends only on the seed and on how many draws are made, and in
 * what order. generateSongs draws every song and then the five setlists. fillArchive writes those
 * songs into an archive made from the template. makeGenreFolder uses the same songs and its own
 * generator, seeded with the same value, to write placeholder files under the songs' MP3 names. It
 * also counts how many of those files match a song exactly and how many match only when letter
 * case is ignored.
 */
#pragma once

// A synthetic song archive for bench_archive: Italian and English titles and authors with the
// accents and apostrophes real archives have, MP3 songs, loop songs and songs without audio, and
// five populated setlists. Everything comes from one fixed seed, so every run measures the same
// archive.

#include "archive/sqlite_db.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QString>
#include <QStringList>

#include <sqlite3.h>

#include <cstdint>
#include <vector>

namespace bench {

// A small generator of our own: the standard distributions differ between library versions,
// which would change the archive from one machine to the next.
class Random {
public:
    explicit Random(std::uint64_t seed) : state_(seed) {}
    // Each call moves the state by a fixed step and then mixes a copy of it with shifts, xors and
    // multiplies. The sequence therefore depends only on the seed and on the number of calls made
    // so far.
    std::uint64_t next() {
        state_ += 0x9E3779B97F4A7C15ULL;
        std::uint64_t z = state_;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // n must be positive; the result lies in 0 … n-1. For example, below(26) gives one of 26
    // values.
    int below(int n) { return static_cast<int>(next() % static_cast<std::uint64_t>(n)); }
    // Both ends are included: between(1, 7) calls below(7) and adds 1, which gives 1 … 7.
    int between(int low, int high) { return low + below(high - low + 1); }
    // True when a draw in 0 … 99 is under percent, so chance(12) holds for about 12 draws in 100.
    bool chance(int percent) { return below(100) < percent; }
    // The list must not be empty: below(0) would divide by zero.
    const QString& pick(const QStringList& list) { return list.at(below(list.size())); }

private:
    std::uint64_t state_;
};

// One row of Songs, with every value already in the form it is bound to its column.
struct GeneratedSong {
    QString titoli;
    QString autore;
    int pagina = 0;
    // Text columns with nothing in them hold a single space, not an empty string. The bench's
    // count of songs without audio looks for Groove1 = ' '.
    QString capotasto = QStringLiteral(" ");
    int bpm = 0;
    QString groove1 = QStringLiteral(" ");
    // 0 for MP3 songs and songs without audio; -1 for loop songs.
    int loop = 0;
    QString note = QStringLiteral(" ");
    // The song's position in setlists 1 to 5, bound to Sca1 … Sca5; 0 when the song is not in that
    // setlist.
    int sca[5] = {0, 0, 0, 0, 0};
};

inline QStringList utf8List(std::initializer_list<const char*> words) {
    QStringList list;
    for (const char* word : words) {
        list << QString::fromUtf8(word);
    }
    return list;
}

// Changes only the first character, so "città vuota" becomes "Città vuota"; an empty string is
// returned as it is.
inline QString capitalized(QString text) {
    if (!text.isEmpty()) {
        text[0] = text.at(0).toUpper();
    }
    return text;
}

inline QString italianTitle(Random& random) {
    static const QStringList nouns = utf8List(
        {"amore",   "cuore",    "notte",    "sole",      "mare",     "vita",      "sogno",
         "cielo",   "luna",     "stelle",   "tempo",     "vento",    "pioggia",   "strada",
         "città",   "casa",     "canzone",  "estate",    "inverno",  "primavera", "domani",
         "libertà", "verità",   "felicità", "nostalgia", "ragazza",  "occhi",     "mani",
         "parole",  "silenzio", "fuoco",    "terra",     "luce",     "ombra",     "viaggio",
         "ritorno", "addio",    "festa",    "chitarra",  "montagna", "finestra",  "zucchero",
         "zingara", "mattino",  "sera",     "bambino",   "paese",    "anima",     "anno",
         "uomo",    "isola",    "autunno",  "emozioni",  "età",      "universo",  "madre"});
    static const QStringList adjectives =
        utf8List({"bella",   "dolce",  "grande",   "piccolo", "nuovo",    "ultimo", "primo",
                  "lontano", "vicino", "insieme",  "solo",    "azzurro",  "rosso",  "nero",
                  "bianco",  "blu",    "perduto",  "d'oro",   "infinito", "mio",    "tuo",
                  "nostro",  "amaro",  "speciale", "lì",      "sincero",  "già",    "così"});
    static const QStringList vowelNouns =
        utf8List({"anno", "amore", "uomo", "isola", "autunno", "estate", "anima", "età", "universo",
                  "ultima notte", "ora", "aria", "emozione", "inverno", "ombra", "ultimo bacio"});
    static const QStringList fixed = utf8List(
        {"L'anno che verrà", "È la pioggia che va", "Perché", "Più bella cosa", "Città vuota",
         "Perché no", "Ma che freddo fa", "Margherita", "Marinella", "Mare mare", "Zum zum zum",
         "Zucchero filato", "Èssere o non essere", "Ancora tu", "Almeno tu nell'universo"});
    // Cases 0 to 6 each take one draw in ten. The default takes draws 7 to 9, so about three
    // titles in ten have the "Noun adjective" form.
    switch (random.below(10)) {
        case 0:
            return random.pick(fixed);
        case 1:
            return QStringLiteral("L'") + random.pick(vowelNouns) + QStringLiteral(" che verrà");
        case 2:
            return QStringLiteral("È la ") + random.pick(nouns);
        case 3:
            return QStringLiteral("Perché ") + random.pick(nouns) + QLatin1Char(' ') +
                   random.pick(adjectives);
        case 4:
            return capitalized(random.pick(nouns)) + QStringLiteral(" di ") + random.pick(nouns);
        case 5:
            return capitalized(random.pick(nouns)) + QStringLiteral(" e ") + random.pick(nouns);
        case 6:
            return QStringLiteral("Ma ") + random.pick(nouns) + QLatin1Char(' ') +
                   random.pick(adjectives);
        default:
            return capitalized(random.pick(nouns)) + QLatin1Char(' ') + random.pick(adjectives);
    }
}

inline QString englishTitle(Random& random) {
    static const QStringList words =
        utf8List({"love",    "night",   "heart",     "dream",  "rain",    "fire",     "road",
                  "home",    "light",   "time",      "river",  "song",    "blue",     "dancing",
                  "crazy",   "sweet",   "summer",    "angel",  "shadow",  "wild",     "lonely",
                  "highway", "moon",    "star",      "baby",   "tears",   "broken",   "golden",
                  "forever", "tonight", "yesterday", "yellow", "young",   "zero",     "zombie",
                  "magic",   "mama",    "man",       "money",  "morning", "midnight", "memories"});
    // Cases 0 to 3 each take one draw in six; draws 4 and 5 fall to the default two-word title.
    switch (random.below(6)) {
        case 0:
            return QStringLiteral("The ") + capitalized(random.pick(words)) +
                   QStringLiteral(" of ") + capitalized(random.pick(words));
        case 1:
            return capitalized(random.pick(words)) + QStringLiteral(" in the ") +
                   capitalized(random.pick(words));
        case 2:
            return QStringLiteral("Don't ") + random.pick(words) + QStringLiteral(" me");
        case 3:
            return QStringLiteral("I'm ") + random.pick(words);
        default:
            return capitalized(random.pick(words)) + QLatin1Char(' ') +
                   capitalized(random.pick(words));
    }
}

inline QString author(Random& random) {
    static const QStringList first =
        utf8List({"Lucio",     "Fabrizio", "Francesco", "Gianna", "Niccolò", "Mina",     "Renato",
                  "Antonello", "Vasco",    "Laura",     "Franco", "Adriano", "Fiorella", "Nicolò",
                  "Zélia",     "Paul",     "John",      "Aretha", "Bruce",   "Joni",     "Élodie"});
    static const QStringList last = utf8List(
        {"Dalla",    "De André",  "De Gregori", "Nannini",   "Fabi",    "Battisti", "Venditti",
         "Rossi",    "Pausini",   "Battiato",   "Celentano", "Mannoia", "Fossati",  "Ruggeri",
         "Jannacci", "D'Alessio", "Mengoni",    "McCartney", "Lennon",  "Franklin", "Springsteen",
         "Mitchell", "Zucchero",  "Mäkelä",     "Nuñez",     "Curaçao", "O'Connor", "Müller"});
    static const QStringList bands =
        utf8List({"Pooh", "Nomadi", "Matia Bazar", "Ricchi e Poveri", "Négramaro", "Modà",
                  "Litfiba", "Subsonica", "Måneskin", "The Beatles", "Queen", "Eagles"});
    // About 12 authors in 100 are bands; the rest are a first name and a last name.
    if (random.chance(12)) {
        return random.pick(bands);
    }
    return random.pick(first) + QLatin1Char(' ') + random.pick(last);
}

inline QString loopFileName(Random& random) {
    static const QStringList styles = utf8List({"ballad", "rock", "slow", "shuffle", "valzer",
                                                "tango", "bossa", "disco", "liscio", "swing"});
    QString prefix;
    // Three random capital letters, then a style and a number from 1 to 40, for example "KQB
    // tango17.wav".
    for (int i = 0; i < 3; ++i) {
        prefix += QChar(u'A' + random.below(26));
    }
    return prefix + QLatin1Char(' ') + random.pick(styles) +
           QString::number(random.between(1, 40)) + QStringLiteral(".wav");
}

// Songs in Id order. About 60 % MP3 songs, 25 % loop songs, 15 % without audio.
inline std::vector<GeneratedSong> generateSongs(int count, std::uint64_t seed) {
    Random random(seed);
    std::vector<GeneratedSong> songs;
    songs.reserve(static_cast<size_t>(count));
    QSet<QString> mp3Names;
    for (int i = 0; i < count; ++i) {
        GeneratedSong song;
        song.titoli = random.chance(70) ? italianTitle(random) : englishTitle(random);
        song.autore = author(random);
        song.pagina = random.chance(5) ? 0 : random.between(1, 950);
        if (random.chance(20)) {
            song.capotasto = QString::number(random.between(1, 7));
        }
        song.bpm = random.chance(10) ? 0 : random.between(60, 190);
        if (random.chance(8)) {
            song.note = QStringLiteral("Tonalità: ") + QChar(u'A' + random.below(7));
        }
        // A draw of 0 to 59 gives an MP3 song and 60 to 84 a loop song; 85 to 99 keeps the
        // single-space Groove1, meaning no audio.
        const int kind = random.below(100);
        if (kind < 60) {
            QString name =
                random.chance(30) ? song.autore + QStringLiteral(" - ") + song.titoli : song.titoli;
            // Archives name each MP3 once; repeats of a title get a take number.
            QString file = name + QStringLiteral(".mp3");
            // If "Mare mare.mp3" is taken, the next song with that name gets "Mare mare (2).mp3",
            // and the one after it "(3)".
            for (int take = 2; mp3Names.contains(file); ++take) {
                file = name + QStringLiteral(" (%1).mp3").arg(take);
            }
            mp3Names.insert(file);
            song.groove1 = file;
        } else if (kind < 85) {
            song.loop = -1;
            song.groove1 = loopFileName(random);
        }
        // Every draw above comes in a fixed order for each song, so adding or moving one draw
        // changes every song after it.
        songs.push_back(std::move(song));
    }
    // Setlists: distinct songs with positions 1 … n, an occasional gap left by a removed song.
    const int sizes[5] = {50, 120, 200, 80, 150};
    for (int s = 0; s < 5; ++s) {
        QSet<int> taken;
        int position = 0;
        // Duplicate picks are skipped, so the loop ends only when count is at least the setlist's
        // size (200 at most).
        while (taken.size() < sizes[s]) {
            const int index = random.below(count);
            if (taken.contains(index)) {
                continue;
            }
            taken.insert(index);
            // Positions mostly go up by 1; about one time in ten they jump by 2 or 3, which leaves
            // a gap.
            position += random.chance(10) ? random.between(2, 3) : 1;
            songs[static_cast<size_t>(index)].sca[s] = position;
        }
    }
    return songs;
}

// Fills an archive made from the template, in one transaction. One statement prepared once: on
// this schema a prepare costs far more than the insert itself.
inline void fillArchive(const QString& path, const std::vector<GeneratedSong>& songs) {
    vandrelo::SqliteDb db(path);
    db.exec(QStringLiteral("BEGIN"));
    sqlite3_stmt* insert = nullptr;
    const char* sql =
        "INSERT INTO Songs (Titoli, Autore, Pagina, Capotasto, BPM, Groove1, Groove2, Loop, Note, "
        "Temp, Sca1, Sca2, Sca3, Sca4, Sca5) VALUES (?, ?, ?, ?, ?, ?, ' ', ?, ?, 0, ?, ?, ?, ?, "
        "?)";
    // One statement is prepared for all rows and rebound for each one.
    if (sqlite3_prepare_v2(db.handle(), sql, -1, &insert, nullptr) != SQLITE_OK) {
        db.fail(QStringLiteral("insert"));
    }
    const auto text = [&](int index, const QString& value) {
        // The bytes are freed when the lambda returns. SQLITE_TRANSIENT makes SQLite take its own
        // copy before that.
        const QByteArray bytes = value.toUtf8();
        sqlite3_bind_text(insert, index, bytes.constData(), static_cast<int>(bytes.size()),
                          SQLITE_TRANSIENT);
    };
    for (const GeneratedSong& song : songs) {
        text(1, song.titoli);
        text(2, song.autore);
        sqlite3_bind_int(insert, 3, song.pagina);
        text(4, song.capotasto);
        sqlite3_bind_int(insert, 5, song.bpm);
        text(6, song.groove1);
        sqlite3_bind_int(insert, 7, song.loop);
        text(8, song.note);
        // Parameters 9 to 13 hold Sca1 to Sca5, in the same order as the column list.
        for (int s = 0; s < 5; ++s) {
            sqlite3_bind_int(insert, 9 + s, song.sca[s]);
        }
        if (sqlite3_step(insert) != SQLITE_DONE) {
            sqlite3_finalize(insert);
            db.fail(QStringLiteral("insert"));
        }
        // The reset lets the same statement run again; every parameter is bound afresh on the next
        // pass.
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    // All rows are committed together; this single transaction keeps 20,000 inserts from each
    // paying for its own commit.
    db.exec(QStringLiteral("COMMIT"));
}

struct GenreFolder {
    int files = 0;
    int songsPresent = 0;  // MP3 songs whose file is in the folder under its exact name
    int caseVariants = 0;  // MP3 songs present only with other letter case: not a match
};

// A genre folder of `total` small files: about half the archive's MP3 files, a few of them only
// with a different letter case, the rest other music.
inline GenreFolder makeGenreFolder(const QString& folder, const std::vector<GeneratedSong>& songs,
                                   int total, std::uint64_t seed) {
    Random random(seed);
    QDir().mkpath(folder);
    GenreFolder made;
    auto write = [&](const QString& name) {
        QFile file(QDir(folder).filePath(name));
        // NewOnly refuses a name that already exists, so a file is never written or counted twice.
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            file.write("ID3", 3);
            ++made.files;
            return true;
        }
        return false;
    };
    for (const GeneratedSong& song : songs) {
        // Only MP3 songs get files. Loop songs and the single-space Groove1 are skipped, and
        // nothing more is added once total is reached.
        if (song.loop != 0 || song.groove1.size() <= 4 || made.files >= total) {
            continue;
        }
        const int roll = random.below(100);
        // About half of the MP3 songs are written under their exact name. About three in a hundred
        // are written only in capitals, which should count as no match.
        if (roll < 50) {
            made.songsPresent += write(song.groove1) ? 1 : 0;
        } else if (roll < 53) {
            made.caseVariants += write(song.groove1.toUpper()) ? 1 : 0;
        }
    }
    // The rest of the folder is filled with zero-padded names such as "Altro genere 00042.mp3"
    // until there are total files.
    for (int i = 0; made.files < total; ++i) {
        write(QStringLiteral("Altro genere %1.mp3").arg(i, 5, 10, QLatin1Char('0')));
    }
    return made;
}

}  // namespace bench
