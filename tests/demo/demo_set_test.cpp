// The demo set made at build time (data/demo) is what the player needs to play it: its archive
// opens through the store with every song of songs.txt, each song's file is found where the player
// looks for it, the two setlists are in order, the settings are read by the codec with the demo's
// folders, and the keyboard pedal is the remembered port.

#include "archive/connection.h"
#include "components/pedals/keyboard_pedal_port.h"
#include "components/real/disk_files.h"
#include "player/playback/mp3_files.h"
#include "player/verify/wav_check.h"
#include "settings/port_choice.h"
#include "settings/settings_codec.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace vandrelo {
namespace {

// Folder of the demo set built for the tests, given to the build as a macro.
const QString kDemo = QStringLiteral(VANDRELO_TEST_DEMO_DIR);

// One line of songs.txt, with only the fields the tests compare.
struct DemoSong {
    QString title;
    QString author;
    int page = 0;
    int bpm = 0;
    bool loop = false;
    QString file;
    QString genre;
    // Position of the song in setlist 1 and setlist 2. A value of 0 or less keeps it out of that
    // setlist.
    int setlist[2] = {0, 0};
};

// The songs as songs.txt lists them.
QList<DemoSong> listedSongs() {
    QFile file(QStringLiteral(VANDRELO_TEST_DEMO_SONGS));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    QList<DemoSong> songs;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) {
            continue;
        }
        const QStringList f = line.split(QLatin1Char('|'));
        // A line must have exactly 13 fields separated by '|'. A line with any other count fails
        // the test and is skipped, so the indexes below never go out of range.
        EXPECT_EQ(f.size(), 13) << line.toStdString();
        if (f.size() != 13) {
            continue;
        }
        // Fields map as 0 title, 1 author, 2 page, 4 tempo, 5 loop flag (any text but "0" is a
        // loop), 6 file, 7 genre, and 10 and 11 the positions in the two setlists.
        songs.append({f[0],
                      f[1],
                      f[2].toInt(),
                      f[4].toInt(),
                      f[5] != QStringLiteral("0"),
                      f[6],
                      f[7],
                      {f[10].toInt(), f[11].toInt()}});
    }
    return songs;
}

// Gives empty bytes for a file that cannot be opened, so callers compare contents instead of
// handling an error.
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Opens the archive through Connection and collects the Titoli field of each row of the given
// record source, in the order the record set yields them.
QStringList titlesOf(const QString& archive, const QString& source) {
    Connection connection;
    connection.setDatabase(archive);
    connection.setRecordSource(source);
    connection.refresh();
    QStringList titles;
    RecordSet& songs = connection.recordSet();
    for (songs.moveFirst(); !songs.atEnd(); songs.moveNext()) {
        titles << songs.field(QStringLiteral("Titoli")).toString();
    }
    return titles;
}

// Reads Sorvanta.ini from the given config folder, starting from a default SettingsRecord. A
// missing file reaches the codec as empty bytes.
SettingsReadResult demoSettings(const QString& config) {
    return readSettings(readAll(config + QStringLiteral("/Sorvanta.ini")), SettingsRecord{});
}

TEST(DemoSet, ListsADozenMp3SongsInThreeGenresAndSomeLoops) {
    const QList<DemoSong> songs = listedSongs();
    QStringList genres;
    int loops = 0;
    for (const DemoSong& song : songs) {
        if (song.loop) {
            ++loops;
        } else if (!genres.contains(song.genre)) {
            genres << song.genre;
        }
    }
    // Loops are counted apart. Both the 12 songs and the 3 genres come from non-loop songs only,
    // because a loop's genre is never looked at.
    EXPECT_EQ(songs.size() - loops, 12);
    EXPECT_EQ(genres.size(), 3);
    EXPECT_GE(loops, 2);
}

TEST(DemoSet, ArchiveOpensThroughTheStoreWithEverySong) {
    const QList<DemoSong> songs = listedSongs();
    Connection connection;
    connection.setDatabase(kDemo + QStringLiteral("/demo.vdr"));
    connection.setRecordSource(QStringLiteral("ListaTitoli"));
    ASSERT_NO_THROW(connection.refresh());
    RecordSet& rows = connection.recordSet();
    ASSERT_EQ(rows.count(), songs.size());
    std::map<QString, DemoSong> byTitle;
    for (const DemoSong& song : songs) {
        byTitle[song.title] = song;
    }
    for (rows.moveFirst(); !rows.atEnd(); rows.moveNext()) {
        const QString title = rows.field(QStringLiteral("Titoli")).toString();
        // Titles link the archive to songs.txt, and byTitle.count is 0 or 1, so every archive
        // title must appear in the list.
        ASSERT_EQ(byTitle.count(title), 1u) << title.toStdString();
        const DemoSong& song = byTitle[title];
        SCOPED_TRACE(title.toStdString());
        EXPECT_EQ(rows.field(QStringLiteral("Autore")).toString(), song.author);
        EXPECT_EQ(rows.field(QStringLiteral("Pagina")).toInt(), song.page);
        // A tempo on every song: the count-in clicks before each one.
        EXPECT_EQ(rows.field(QStringLiteral("BPM")).toInt(), song.bpm);
        EXPECT_GT(song.bpm, 0);
        // The archive stores a loop as -1 and a plain song as 0.
        EXPECT_EQ(rows.field(QStringLiteral("Loop")).toInt(), song.loop ? -1 : 0);
        EXPECT_EQ(rows.field(QStringLiteral("Groove1")).toString(), song.file);
    }
}

TEST(DemoSet, EverySongsFileIsWhereThePlayerLooksForIt) {
    const SettingsReadResult settings = demoSettings(kDemo + QStringLiteral("/config"));
    const DiskFiles files;
    for (const DemoSong& song : listedSongs()) {
        SCOPED_TRACE(song.file.toStdString());
        if (song.loop) {
            // The loop folder, then a subfolder named after the file's first three letters.
            const QString path = settings.record.loopFolder.toText() + song.file.left(3) +
                                 QLatin1Char('/') + song.file;
            // The lookup must find the loop under the loop folder, in the subfolder named after
            // its first three letters, and give back the file name itself.
            EXPECT_EQ(files.lookup(path), song.file);
            // A format the verification accepts.
            const WavFinding finding = judgeWav(path, readWavHeader(path));
            EXPECT_EQ(finding.fault, WavFault::None);
            EXPECT_TRUE(finding.message.isEmpty()) << finding.message.toStdString();
        } else {
            // A plain song goes through findMp3 with the demo's settings. It must come out in the
            // demo's mp3/ folder, under the song's genre.
            const std::optional<QString> found = findMp3(files, settings.record, song.file);
            ASSERT_TRUE(found.has_value());
            EXPECT_EQ(*found,
                      kDemo + QStringLiteral("/mp3/") + song.genre + QLatin1Char('/') + song.file);
            // More than 10000 bytes shows the MP3 is more than an empty or near-empty file.
            EXPECT_GT(QFileInfo(*found).size(), 10'000);
        }
    }
}

TEST(DemoSet, TwoSetlistsInTheirOrder) {
    const QList<DemoSong> songs = listedSongs();
    // For each of the two setlists, the expected titles are the songs with a positive position
    // there, sorted by that position. Scaletta1 or Scaletta2 in the archive must list exactly
    // those titles in that order, and each setlist must hold at least 4.
    for (int setlist = 0; setlist < 2; ++setlist) {
        QList<DemoSong> listed;
        std::copy_if(songs.begin(), songs.end(), std::back_inserter(listed),
                     [setlist](const DemoSong& song) { return song.setlist[setlist] > 0; });
        std::sort(listed.begin(), listed.end(), [setlist](const DemoSong& a, const DemoSong& b) {
            return a.setlist[setlist] < b.setlist[setlist];
        });
        QStringList expected;
        for (const DemoSong& song : listed) {
            expected << song.title;
        }
        EXPECT_GE(expected.size(), 4);
        EXPECT_EQ(titlesOf(kDemo + QStringLiteral("/demo.vdr"),
                           QStringLiteral("Scaletta%1").arg(setlist + 1)),
                  expected);
    }
    // Scaletta3 to Scaletta5 must give no titles.
    for (int setlist = 3; setlist <= 5; ++setlist) {
        EXPECT_TRUE(
            titlesOf(kDemo + QStringLiteral("/demo.vdr"), QStringLiteral("Scaletta%1").arg(setlist))
                .isEmpty());
    }
}

// The player starts in avvio/, where it takes the archive it finds first as its template.
TEST(DemoSet, StartFolderHoldsTheDemoArchive) {
    // The start archive in avvio/ must be byte for byte the demo archive.
    EXPECT_EQ(readAll(kDemo + QStringLiteral("/avvio/vuoto.vdr")),
              readAll(kDemo + QStringLiteral("/demo.vdr")));
}

struct SettingsCase {
    const char* config;
    QString demoFolder;
};

TEST(DemoSet, SettingsAreReadByTheCodecWithTheDemoFoldersAndTheKeyboardPedal) {
    // config names the demo folder in the build tree, and config-installato names the demo under
    // the data folder. The same checks run against each root.
    const SettingsCase cases[] = {
        {"config", kDemo},
        {"config-installato", QStringLiteral(VANDRELO_TEST_DATA_DIR) + QStringLiteral("/demo")},
    };
    for (const SettingsCase& c : cases) {
        SCOPED_TRACE(c.config);
        const QString config = kDemo + QLatin1Char('/') + QLatin1String(c.config);
        const SettingsReadResult read = demoSettings(config);
        EXPECT_EQ(read.layout, SettingsLayout::V28);
        EXPECT_TRUE(read.complete);
        // Folders are stored with a trailing slash.
        EXPECT_EQ(read.record.loopFolder.toText(), c.demoFolder + QStringLiteral("/lavoro/"));
        const QStringList genres = {QStringLiteral("Pop"), QStringLiteral("Rock"),
                                    QStringLiteral("Liscio")};
        // The first three MP3 folders are Pop, Rock and Liscio, in that order, each captioned with
        // its own last folder name. Every later slot up to kMp3FolderCount must be unset.
        for (int i = 0; i < kMp3FolderCount; ++i) {
            const ProgramValue& folder = read.record.mp3Folders.at(static_cast<size_t>(i));
            if (i < genres.size()) {
                EXPECT_EQ(folder.toText(),
                          c.demoFolder + QStringLiteral("/mp3/") + genres[i] + QLatin1Char('/'));
                EXPECT_EQ(folderCaption(folder.toText()), genres[i]);
            } else {
                EXPECT_TRUE(folder.isUnset()) << i;
            }
        }
        // The count-in clicks.
        EXPECT_EQ(read.record.metroOn.toNumber(), 1.0);
        EXPECT_EQ(read.record.metroBeats.toNumber(), 4.0);
        // PortChoice reads the remembered pedal port from the same config folder, and the demo
        // must choose the keyboard pedal.
        EXPECT_EQ(PortChoice(config).read().port, KeyboardPedalPort::name());
    }
}

}  // namespace
}  // namespace vandrelo
