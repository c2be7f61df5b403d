/*
 * Exercises a running player's song list against a small user archive. It covers opening by drop
 * or by the Open dialog, the alphabetical and setlist views with their Tappo cover, the loop, MP3
 * and genre filters, search, type-ahead and key commands. The SongLists fixture writes settings
 * whose first genre folder is a Rock folder, copies the template archive to a user file and
 * inserts six songs. It creates audio files for only some of those songs, then loads the player
 * without opening the archive. Tests open it through openArchive and read the shown titles from
 * the first list's record set, while view records what the player displays.
 */
#include "archive/sqlite_db.h"
#include "player/songlist/key_commands.h"
#include "tests/player/player_fixture.h"

#include <QFile>

#include <gtest/gtest.h>

namespace vandrelo {
namespace {

using testing::PlayerFixture;
using testing::TempFolder;

// Builds settings in the layout that follows the 2.8 version record. rock fills the first folder
// record, and the folder records after it stay blank.
QByteArray settingsFile28(const QString& rock) {
    return QStringLiteral(
               "\"2.8\"\r\n\"/loop/"
               "\"\r\n5000,50,1,4\r\n\"Arial\",10,#FALSE#,#FALSE#\r\n40,200,700,500\r\n"
               "12648447,-2147483641,16377542,-2147483641\r\n-1,-1,-1,0,0,0,-1\r\n\"%"
               "1\"\r\n\r\n\r\n\r\n\r\n"
               "\r\n\r\n\r\n\r\n\r\n170,55,41,40,40,100,100,100\r\n")
        .arg(rock)
        .toUtf8();
}

// A running player with a user's archive of a few songs on disk, not yet opened.
class SongLists : public PlayerFixture {
protected:
    void SetUp() override {
        PlayerFixture::SetUp();
        rock = root.file(QStringLiteral("Rock")) + "/";
        QDir().mkpath(rock);
        writeSettings(settingsFile28(rock));
        userArchive = root.file(QStringLiteral("concerto.vdr"));
        // The archive starts as a copy of the template, so it already has the Songs table the
        // inserts below need.
        ASSERT_TRUE(QFile::copy(testing::templatePath(), userArchive));
        // Owner read and write, so later SqliteDb writes to this file can succeed whatever
        // permissions the copy came with.
        QFile::setPermissions(userArchive, QFile::ReadOwner | QFile::WriteOwner);
        SqliteDb db(userArchive);
        // Each song feeds a filter. Only Bella ciao has Loop -1, and four grooves end in .mp3, one
        // in upper case. Sca2 puts Bella ciao, Azzurro and L'anno che verrà in setlist 2 in that
        // order, while 0 and NULL leave a song out. Senza audio has only a blank groove.
        db.exec(QStringLiteral(
            "INSERT INTO Songs (Titoli, Autore, Pagina, Capotasto, Groove1, Loop, Sca2) VALUES "
            "('Azzurro', 'Celentano', 12, 'II', 'azzurro.mp3', 0, 2),"
            "('Bella ciao', 'Popolare', 0, ' ', 'BEL bella.wav', -1, 1),"
            "('Rosso', 'rossi', 3, ' ', 'rosso.MP3', 0, NULL),"
            "('Roma', 'Venditti', 4, ' ', 'roma.mp3', 0, 0),"
            "('L''anno che verrà', 'Dalla', 5, ' ', 'anno.mp3', 0, 3),"
            "('Senza audio', 'Nessuno', 0, ' ', ' ', 0, 0)"));
        // Only three audio files exist. roma.mp3 is absent and rosso.mp3 differs in case from its
        // groove, so the Rock genre filter finds two songs.
        QFile(rock + "azzurro.mp3").open(QIODevice::WriteOnly);
        QFile(rock + "rosso.mp3").open(QIODevice::WriteOnly);  // differs from "rosso.MP3" in case
        QFile(rock + "anno.mp3").open(QIODevice::WriteOnly);
        // The archive is not opened here; each test opens it when it needs to.
        ASSERT_EQ(player().load(), Player::Start::Ready);
    }

    void openArchive() { player().archiveOpening().drop({userArchive}); }
    QStringList titles() const {
        // player() is not const, hence the cast. Titles are read in record-set order, which is the
        // order the list shows.
        return titlesOf(const_cast<SongLists*>(this)->player().songList().data1());
    }
    static QStringList titlesOf(Connection& connection) {
        QStringList values;
        const RecordSet& set = connection.recordSet();
        for (int r = 0; r < set.count(); ++r) {
            values << set.value(r, set.fieldIndex(QStringLiteral("Titoli"))).toString();
        }
        return values;
    }
    // Sends a raw key code to the key handler and returns whether the handler consumed it.
    bool key(int code, int modifiers = 0) { return player().keys().keyDown(code, modifiers); }

    QString rock;
    QString userArchive;
};

TEST_F(SongLists, OpeningByDropShowsTheArchiveAndUncoversTheFilters) {
    EXPECT_TRUE(view.tappoVisible);
    // A name not ending in vdr is skipped, so the text file in the drop is ignored and the archive
    // after it opens.
    player().archiveOpening().drop({root.file(QStringLiteral("note.txt")), userArchive});
    EXPECT_EQ(titles(), (QStringList{"Azzurro", "Bella ciao", "L'anno che verrà", "Roma", "Rosso",
                                     "Senza audio"}));
    EXPECT_EQ(view.songCount, QStringLiteral("Songs: 6"));
    EXPECT_EQ(view.caption, QStringLiteral("Sorvanta - concerto.vdr"));
    EXPECT_FALSE(view.tappoVisible);
    EXPECT_EQ(player().values().archivePath, userArchive);
    // The user's file is never written.
    EXPECT_NE(player().songList().data1().database(), userArchive);
}

TEST_F(SongLists, DroppedNamesAreTakenByTheirLastThreeLetters) {
    // Only the last three letters of the whole path count, compared without case. No dot is
    // needed, and a vdr folder earlier in the path does not count.
    EXPECT_TRUE(ArchiveOpening::isArchiveName(QStringLiteral("/a/b/serata.VDR")));
    EXPECT_TRUE(ArchiveOpening::isArchiveName(QStringLiteral("/a/b/serata.vdr")));
    EXPECT_TRUE(ArchiveOpening::isArchiveName(QStringLiteral("/a/b/seratavdr")));
    EXPECT_FALSE(ArchiveOpening::isArchiveName(QStringLiteral("/a/b/serata.mdb")));
    EXPECT_FALSE(ArchiveOpening::isArchiveName(QStringLiteral("/a/vdr/serata")));
}

TEST_F(SongLists, OpeningKeepsTheViewAndAggiornaReloadsOnlyAnExistingFile) {
    // Before any archive is open, Aggiorna leaves the list empty.
    player().archiveOpening().aggiorna();  // nothing opened yet
    EXPECT_EQ(titles(), QStringList{});
    // A view chosen before opening survives the open. Setlist 2 orders its songs by their Sca2
    // number.
    player().songList().selectView(3);  // setlist 2
    openArchive();
    EXPECT_EQ(titles(), (QStringList{"Bella ciao", "Azzurro", "L'anno che verrà"}));
    {
        // Writing to the user's file and calling Aggiorna shows the change. Roma joins with number
        // 3 and is listed after L'anno che verrà, which has the same number.
        SqliteDb db(userArchive);
        db.exec(QStringLiteral("UPDATE Songs SET Sca2 = 3 WHERE Titoli = 'Roma'"));
    }
    view.tappoVisible = true;
    player().archiveOpening().aggiorna();
    EXPECT_EQ(titles(), (QStringList{"Bella ciao", "Azzurro", "L'anno che verrà", "Roma"}));
    EXPECT_TRUE(view.tappoVisible);  // "Aggiorna" leaves it as it was
    // With the file gone, Aggiorna keeps the four rows already shown.
    QFile::remove(userArchive);
    player().archiveOpening().aggiorna();
    EXPECT_EQ(titles().size(), 4);
}

TEST_F(SongLists, AFileThatIsNotAnArchiveIsRefusedAndTheListStays) {
    openArchive();
    // The file has the right suffix but is not a database. Once the Open dialog picks it, it is
    // refused, and the six titles and the caption stay those of concerto.vdr.
    const QString bogus = root.write(QStringLiteral("finto.vdr"), "questo non è un archivio");
    dialogs.chooseFileNext(bogus);
    player().archiveOpening().apri();
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_EQ(dialogs.messages().front().title, QStringLiteral("Vandrelo"));
    EXPECT_TRUE(dialogs.messages().front().text.contains(QStringLiteral("non è un archivio")));
    EXPECT_EQ(titles().size(), 6);
    EXPECT_EQ(view.caption, QStringLiteral("Sorvanta - concerto.vdr"));
    EXPECT_EQ(dialogs.fileDialogs().front().filter,
              QStringLiteral("Music Vandrelo (*.vdr) | *.vdr"));
    EXPECT_EQ(dialogs.fileDialogs().front().defaultSuffix, QStringLiteral("vdr"));
}

TEST_F(SongLists, ViewsAndTheirTappoRule) {
    player().songList().selectView(1);  // before any archive: Tappo stays
    EXPECT_TRUE(view.tappoVisible);
    key(118);  // F7 hides it whatever
    EXPECT_FALSE(view.tappoVisible);
    openArchive();
    key(113);  // F2: setlist 2
    // Entry 3 is Scaletta 2. With an archive open, a setlist view shows the Tappo and an
    // alphabetical view hides it.
    EXPECT_EQ(view.shownEntry, 3);
    EXPECT_TRUE(view.tappoVisible);
    EXPECT_EQ(titles(), (QStringList{"Bella ciao", "Azzurro", "L'anno che verrà"}));
    player().songList().selectView(1);
    EXPECT_FALSE(view.tappoVisible);
    EXPECT_EQ(titles().front(), QStringLiteral("Azzurro"));  // Celentano comes first
}

TEST_F(SongLists, RowDisplayShowsTheCurrentRowAndKeepsItsLabelsOnAnEmptyList) {
    openArchive();
    // Moving the record set updates the row labels by itself, showing Azzurro's page 12 and capo
    // II as stored.
    player().songList().data1().recordSet().setPosition(0);
    EXPECT_EQ(view.rowLabels.value(RowLabel::Tit), QStringLiteral("Azzurro"));
    EXPECT_EQ(view.rowLabels.value(RowLabel::Aut), QStringLiteral("Celentano"));
    EXPECT_EQ(view.rowLabels.value(RowLabel::Pag), QStringLiteral("12"));
    EXPECT_EQ(view.rowLabels.value(RowLabel::Cap), QStringLiteral("II"));
    player().songList().data1().recordSet().setPosition(1);
    EXPECT_EQ(view.rowLabels.value(RowLabel::Pag), QString());  // page 0
    EXPECT_EQ(view.rowLabels.value(RowLabel::Cap), QStringLiteral(" "));
    key(112);  // setlist 1 … then one that is empty
    key(116);
    EXPECT_EQ(titles(), QStringList{});
    EXPECT_EQ(view.songCount, QStringLiteral("Songs: 0"));
    // With no current row, the labels keep the last song shown instead of clearing.
    EXPECT_EQ(view.rowLabels.value(RowLabel::Tit), QStringLiteral("Bella ciao"));
}

TEST_F(SongLists, OldestSettingsHideEveryOptionalColumn) {
    // Empty flags for every column, as the oldest settings give, hide every optional column while
    // Titoli and Note stay shown.
    player().settings().columnShown.fill(ProgramValue());
    player().songList().aggiornaDBG();
    for (const ColumnLayout& column : view.layouts.value(Grid::List)) {
        const bool optional =
            QStringList{"Pagina", "Capotasto", "BPM", "Loop", "Groove1", "Groove2", "Autore"}
                .contains(column.field);
        if (optional) {
            EXPECT_FALSE(column.visible) << column.field.toStdString();
        }
        if (column.field == QStringLiteral("Titoli") || column.field == QStringLiteral("Note")) {
            EXPECT_TRUE(column.visible);
        }
    }
}

TEST_F(SongLists, ResizingAColumnResizesTheStripToo) {
    openArchive();
    // The second list must show ListaTitoli so that its strip grid has a Titoli column to check.
    player().songList().data2().setRecordSource(QStringLiteral("ListaTitoli"));
    player().songList().columnsResized(
        {{QStringLiteral("Titoli"), 222}, {QStringLiteral("Autore"), 77}});
    // Titoli's width goes to the first slot of columnWidth and Autore's to the eighth.
    EXPECT_EQ(player().settings().columnWidth.at(0), 222);
    EXPECT_EQ(player().settings().columnWidth.at(7), 77);
    bool found = false;
    for (const ColumnLayout& column : view.layouts.value(Grid::Strip)) {
        if (column.field == QStringLiteral("Titoli")) {
            EXPECT_EQ(column.width, 222);
            found = true;
        }
    }
    EXPECT_TRUE(found);
}

TEST_F(SongLists, TypeAheadBuildsATextWithinTwoSeconds) {
    openArchive();
    auto current = [&] {
        return player().songList().data1().recordSet().field(QStringLiteral("Titoli")).toString();
    };
    // Letters build a prefix while each key comes at most 2 s after the last, and the list jumps
    // to the first title at or after that prefix. R finds Roma and RO still finds Roma. ROS finds
    // Rosso. After 2.5 s the text restarts at B, which finds Bella ciao.
    clock.setTimeOfDay(1000.0);
    key('R');
    EXPECT_EQ(current(), QStringLiteral("Roma"));
    time.advance(1000);
    key('O');
    time.advance(2000);  // exactly 2 s: still appends
    key('S');
    EXPECT_EQ(current(), QStringLiteral("Rosso"));
    time.advance(2500);
    key('B');
    EXPECT_EQ(current(), QStringLiteral("Bella ciao"));
    // Half a second before midnight, so the next key's time of day wraps to a smaller value.
    clock.setTimeOfDay(86399.5);
    key('L');
    EXPECT_EQ(current(), QStringLiteral("L'anno che verrà"));
    time.advance(1000);  // past midnight: the difference is negative, so the letter is appended
    key('A');            // "LA", not "A": the first title at or after it is Roma
    EXPECT_EQ(current(), QStringLiteral("Roma"));
    key(112);  // a setlist view: letters do nothing
    key('R');
    // Position stays 0 because in a setlist view a letter selects nothing.
    EXPECT_EQ(player().songList().data1().recordSet().position(), 0);
}

TEST_F(SongLists, KeysSelectFiltersAndOnlyEnterIsConsumed) {
    openArchive();
    int prepared = 0, entered = 0, disconnected = 0, stopped = 0, countIns = 0, abouts = 0;
    QList<std::pair<bool, bool>> volumes;
    // Each action only counts its calls, so the test sees what the keys trigger without running
    // playback.
    player().keys().setActions(
        KeyActions{[&] { ++prepared; }, [&] { ++entered; }, [&] { ++disconnected; },
                   [&] { ++stopped; }, [&] { ++countIns; }, [&] { ++abouts; },
                   [&](bool plus, bool modifier) { volumes << std::make_pair(plus, modifier); }});
    // Code 13 returns true and 27 returns false; the other presses' return values are not checked.
    EXPECT_TRUE(key(13));
    EXPECT_FALSE(key(27));
    key(121);
    key(32);
    key(220);
    key(226);
    key(45);
    key(107);
    key(189, 1);
    // The nine presses give seven action calls, with the count-in called twice, plus two volume
    // calls. One volume call has plus and no modifier, the other no plus with modifier 1. Only the
    // totals are checked, not which key fired which.
    EXPECT_EQ((std::array<int, 6>{prepared, entered, disconnected, stopped, countIns, abouts}),
              (std::array<int, 6>{1, 1, 1, 1, 2, 1}));
    EXPECT_EQ(volumes, (QList<std::pair<bool, bool>>{{true, false}, {false, true}}));

    key(122);  // F11: loop songs
    EXPECT_EQ(view.filterSelection, FilterButton::VisLoop);
    // Only Bella ciao has Loop -1.
    EXPECT_EQ(titles(), QStringList{"Bella ciao"});
    key(123);  // F12: MP3 songs
    // The .mp3 ending matches without case, so rosso.MP3 counts, while the wav and the blank
    // groove do not.
    EXPECT_EQ(titles(), (QStringList{"Azzurro", "L'anno che verrà", "Roma", "Rosso"}));
    key(120);  // F9: everything
    EXPECT_EQ(titles().size(), 6);
    key('0');  // genre folder 0, main block
    // Genre filter 0 is the Rock folder. It keeps songs whose groove file exists there under the
    // exact same name.
    EXPECT_EQ(view.filterSelection, genreFilter(0));
    EXPECT_EQ(titles(), (QStringList{"Azzurro", "L'anno che verrà"}));  // not "Rosso": case differs
    key(96);                                                            // the same on the keypad
    EXPECT_EQ(titles().size(), 2);
    const int focusBefore = view.focusCount;
    key(200);  // a key without a command still gives the list the focus
    EXPECT_EQ(view.focusCount, focusBefore + 1);
}

TEST_F(SongLists, TwoGenreFiltersInARowRecomputeEveryMark) {
    openArchive();
    // Each filter recomputes every mark, so the second filter finds nothing instead of keeping the
    // first one's two songs.
    player().songList().clickFilter(genreFilter(0));
    EXPECT_EQ(titles().size(), 2);
    player().songList().clickFilter(genreFilter(1));  // unconfigured: nothing found
    EXPECT_EQ(titles(), QStringList{});
}

TEST_F(SongLists, SearchIsABoundPatternOverTitleAndAuthor) {
    openArchive();
    struct Case {
        const char* typed;
        QStringList found;
    };
    // Matching ignores case and covers the author as well as the title. ? and [..] work as
    // patterns, a lone apostrophe is matched as plain text, and empty text shows every song.
    const Case cases[] = {
        {"ros", {"Rosso"}},
        {"ROS", {"Rosso"}},
        {"", {"Azzurro", "Bella ciao", "L'anno che verrà", "Roma", "Rosso", "Senza audio"}},
        {"'", {"L'anno che verrà"}},
        {"r?ss", {"Rosso"}},
        {"[bc]ella", {"Bella ciao"}},
        {"dalla", {"L'anno che verrà"}},
        {"zzz", {}},
    };
    for (const Case& c : cases) {
        player().songList().cerca(QString::fromUtf8(c.typed));
        EXPECT_EQ(titles(), c.found) << c.typed;
    }
    // A search clears the filter selection, and the Tutto filter brings all six songs back.
    EXPECT_EQ(view.filterSelection, FilterButton::None);
    player().songList().clickFilter(FilterButton::VisTutto);
    EXPECT_EQ(titles().size(), 6);
}

}  // namespace
}  // namespace vandrelo
