/*
 * Builds a fresh performer setup on disk before each test and starts a Player on it. SetUp copies
 * the template archive into the program folder, then makeArchive creates genre folders of empty
 * MP3 files, gives their durations to both fake media players, and fills a copied user archive
 * with those songs, loops and three special entries; editorRewrites then renumbers the setlist
 * columns and adds or removes one song. The settings file is written last, and only then is the
 * Player constructed and loaded, which must end Ready with no dialog message. The fixed seed keeps
 * the archive the same across runs.
 */
#include "tests/evening/evening_fixture.h"

#include "archive/sqlite_db.h"

#include <QDir>
#include <QFile>

#include <algorithm>

namespace vandrelo::testing {

namespace {

// With kGenres genres the archive holds kGenres times 9 MP3 songs, 7 loops and three special
// songs, and editorRewrites draws setlist ids from all of them.
constexpr int kMp3PerGenre = 9;
constexpr int kLoops = 7;
constexpr int kSetlists = 5;

// Builds an SQL string literal: wraps the text in single quotes and doubles each quote inside, so
// it's becomes 'it''s'.
QString quoted(const QString& text) {
    return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QStringLiteral("''")) +
           QLatin1Char('\'');
}

}  // namespace

// The genre must lie between 0 and 2, the size of the table.
QString EveningFixture::genreName(int genre) {
    static const char* const names[] = {"Rock", "Pop", "Liscio"};
    return QString::fromLatin1(names[genre]);
}

void EveningFixture::SetUp() {
    const QString program = root.file(QStringLiteral("programma"));
    QDir().mkpath(program);
    // QFile::copy fails when the target already exists, so this assertion needs a fresh root for
    // each test.
    ASSERT_TRUE(QFile::copy(QStringLiteral(VANDRELO_TEST_TEMPLATE),
                            QDir(program).filePath(QStringLiteral("vuoto.vdr"))));
    makeArchive();
    writeSettings();
    // The Player is created only after the archive and settings file are on disk, since load reads
    // them.
    player_ = std::make_unique<Player>(
        devices_,
        PlayerFolders{program, root.file(QStringLiteral("share")), root.file(QStringLiteral("bin")),
                      root.file(QStringLiteral("utente"))},
        settingsFile_, view);
    ASSERT_EQ(player_->load(), Player::Start::Ready);
    ASSERT_TRUE(dialogs.messages().isEmpty());
}

void EveningFixture::makeArchive() {
    std::mt19937 random(7);  // the archive is the same whatever the evening's seed
    const QStringList authors = {"Vasco", "Mina", "Dalla", "Battisti", "Pausini", "Casadei"};
    // For genre 0 and i = 4: title Rock 04, groove1 rock04.mp3, groove2 coro4.mp3 (every fourth
    // song), and since 4 is not a multiple of 3 a tempo from 70 to 179.
    for (int genre = 0; genre < kGenres; ++genre) {
        const QString folder = root.file(genreName(genre));
        QDir().mkpath(folder);
        for (int i = 1; i <= kMp3PerGenre; ++i) {
            EveningSong song;
            song.title = QStringLiteral("%1 %2").arg(genreName(genre)).arg(i, 2, 10, QChar('0'));
            song.groove1 = QStringLiteral("%1%2.mp3")
                               .arg(genreName(genre).toLower())
                               .arg(i, 2, 10, QChar('0'));
            song.groove2 = i % 4 == 0 ? QStringLiteral("coro%1.mp3").arg(i) : QString();
            // Every third song has tempo 0 and draws no number here, so the seed's sequence
            // depends on the order of these draws; moving them changes every song after.
            song.bpm = i % 3 == 0 ? 0 : 70 + static_cast<int>(random() % 110);
            song.path = QDir(folder).filePath(song.groove1);
            // Lengths run from 45 to 284 seconds.
            song.seconds = 45 + static_cast<int>(random() % 240);
            QFile(song.path).open(QIODevice::WriteOnly);  // the fake players never read it
            mediaPlayer1.setDuration(song.path, song.seconds);
            mediaPlayer2.setDuration(song.path, song.seconds);
            songs << song;
        }
    }
    for (int i = 1; i <= kLoops; ++i) {
        EveningSong song;
        song.title = QStringLiteral("Loop %1").arg(i, 2, 10, QChar('0'));
        // The single %1 appears twice and both take i, e.g. LP3 giro3.wav; loops get no file or
        // duration and tempos from 90 to 150.
        song.groove1 = QStringLiteral("LP%1 giro%1.wav").arg(i);
        song.loop = true;
        song.bpm = 80 + 10 * i;
        songs << song;
    }
    // A groove1 of one space, the same filler the insert below writes for an empty groove2; Solo
    // voce has tempo 0, Parlato 100.
    songs << EveningSong{QStringLiteral("Solo voce"), QStringLiteral(" "), {}, false, 0, {}, 0};
    songs << EveningSong{QStringLiteral("Parlato"), QStringLiteral(" "), {}, false, 100, {}, 0};
    // Named in the archive, but never copied to the computer.
    songs << EveningSong{
        QStringLiteral("Dimenticata"), QStringLiteral("dimenticata.mp3"), {}, false, 120, {}, 0};

    userArchive = root.file(QStringLiteral("serata.vdr"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(VANDRELO_TEST_TEMPLATE), userArchive));
    // Owner read and write are set on the copy so SqliteDb can open and change it whatever
    // permissions the template carried.
    QFile::setPermissions(userArchive, QFile::ReadOwner | QFile::WriteOwner);
    {
        SqliteDb db(userArchive);
        for (int i = 0; i < songs.size(); ++i) {
            const EveningSong& song = songs.at(i);
            // Pagina is the 1-based row index, authors repeat cyclically, and Loop is -1 for loop
            // songs and 0 otherwise.
            db.exec(
                QStringLiteral("INSERT INTO Songs (Titoli, Autore, Pagina, BPM, Groove1, Groove2, "
                               "Loop) VALUES (%1, %2, %3, %4, %5, %6, %7)")
                    .arg(quoted(song.title), quoted(authors.at(i % authors.size())))
                    .arg(i + 1)
                    .arg(song.bpm)
                    .arg(quoted(song.groove1),
                         quoted(song.groove2.isEmpty() ? QStringLiteral(" ") : song.groove2))
                    .arg(song.loop ? -1 : 0));
        }
    }
    editorRewrites(random);
}

void EveningFixture::editorRewrites(std::mt19937& random) {
    SqliteDb db(userArchive);
    // The setlist rewrites and the Bis change run inside one transaction, committed at the end.
    db.exec(QStringLiteral("BEGIN"));
    // Each setlist: a dozen songs or so in a new order; one of them sometimes empty.
    for (int list = 1; list <= kSetlists; ++list) {
        const QString column = QStringLiteral("Sca%1").arg(list);
        // Clearing the column first leaves 0 on every song not given a position below.
        db.exec(QStringLiteral("UPDATE Songs SET %1 = 0").arg(column));
        // About one list in eight gets size 0 and stays empty; otherwise it takes 6 to 17 songs,
        // the second draw happening only when the first is not a multiple of 8.
        const int size = random() % 8 == 0 ? 0 : 6 + static_cast<int>(random() % 12);
        QList<int> ids;
        for (int id = 1; id <= songs.size(); ++id) {
            ids << id;
        }
        std::shuffle(ids.begin(), ids.end(), random);
        // Positions 1 to size go to the first ids of the shuffle, so no song appears twice in one
        // list; the bound on ids.size() caps a size larger than the song count.
        for (int position = 1; position <= size && position <= ids.size(); ++position) {
            db.exec(QStringLiteral("UPDATE Songs SET %1 = %2 WHERE Id = %3")
                        .arg(column)
                        .arg(position)
                        .arg(ids.at(position - 1)));
        }
    }
    // A song added at the end of the evening's rehearsal, or taken out again.
    if (random() % 2 == 0) {
        // Half the time the archive gains a Bis row with only title, author and groove1 set; the
        // delete in the other branch has no Bis row to match in a new archive.
        db.exec(
            QStringLiteral("INSERT INTO Songs (Titoli, Autore, Groove1) VALUES "
                           "('Bis', 'Tutti', 'rock01.mp3')"));
    } else {
        db.exec(QStringLiteral("DELETE FROM Songs WHERE Titoli = 'Bis'"));
    }
    db.exec(QStringLiteral("COMMIT"));
}

void EveningFixture::writeSettings() {
    // The settings file of a performer: a loop folder, three genre folders.
    QStringList lines = {QStringLiteral("\"2.8\""),
                         QStringLiteral("\"%1/\"").arg(root.file(QStringLiteral("lavoro"))),
                         QStringLiteral("5000,50,1,4"),
                         QStringLiteral("\"Arial\",10,#FALSE#,#FALSE#"),
                         QStringLiteral("40,200,700,500"),
                         QStringLiteral("12648447,-2147483641,16377542,-2147483641"),
                         QStringLiteral("-1,-1,-1,0,0,0,-1")};
    // Ten genre lines follow the fixed header: the first kGenres name a folder with a trailing
    // slash, the rest are empty lines.
    for (int genre = 0; genre < 10; ++genre) {
        lines << (genre < kGenres ? QStringLiteral("\"%1/\"").arg(root.file(genreName(genre)))
                                  : QString());
    }
    lines << QStringLiteral("170,55,41,40,40,100,100,100");
    QDir().mkpath(root.file(QStringLiteral("config")));
    QFile out(settingsFile_.path());
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    // Lines are joined with CRLF, end with one more, and are written as UTF-8.
    out.write((lines.join(QStringLiteral("\r\n")) + "\r\n").toUtf8());
}

}  // namespace vandrelo::testing
