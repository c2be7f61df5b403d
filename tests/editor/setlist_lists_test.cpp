// The setlist editor's lists: its opening, the setlist choice, the filters as second record sets,
// the keys, the refresh AggiornaDBGScal, and what happens when a write fails or the working copy
// was replaced under the window.

#include "common/number_text.h"
#include "editor/editing/archive_commands.h"
#include "tests/editor/setlist_fixture.h"

#include <QFile>

#include <gtest/gtest.h>

namespace vandrelo {
namespace {

using testing::kSongs;
using testing::makeArchive;

const QStringList kAllTitles{"Azzurro",          "Bella ciao", "Caruso", "Diamante",
                             "Emozioni",         "Felicità",   "Gloria", "Il cielo in una stanza",
                             "L'anno che verrà", "Margherita"};

class SetlistLists : public testing::SetlistFixture {};

// Opening has to reset state left over from the main window. It rewrites setlistField from an
// earlier opening ("sca4") to "sca1". It also drops the song begun with beginNewSong, so
// newSongPending is false afterwards.
TEST_F(SetlistLists, OpeningShowsSetlist1AndAbandonsTheSongBegunInTheMainWindow) {
    editor().state().setlistField = QStringLiteral("sca4");  // from an earlier opening
    editing().beginNewSong();
    ASSERT_TRUE(editor().state().newSongPending);
    open();
    EXPECT_EQ(setlistView.entries,
              (QStringList{"ScaBre1", "ScaBre2", "ScaBre3", "ScaBre4", "ScaBre5"}));
    EXPECT_EQ(setlistView.entry, 0);
    EXPECT_EQ(editor().state().setlistField, QStringLiteral("sca1"));
    EXPECT_FALSE(editor().state().newSongPending);
    // Both grids read the working copy, the same file that every command of the window writes.
    for (Connection* list : {&setlists->dtCanzoni(), &setlists->dtScaletta()}) {
        EXPECT_EQ(list->database(), workingCopy());
    }
    // The list sources carry the setlist number: setlist 1 gives SongBreTit1 for the songs and
    // ScaBre1 for the setlist. The choice test checks the same pattern for setlists 1 to 5.
    EXPECT_EQ(setlists->dtCanzoni().recordSource(), QStringLiteral("SongBreTit1"));
    EXPECT_EQ(setlists->dtScaletta().recordSource(), QStringLiteral("ScaBre1"));
    EXPECT_EQ(shownSongs(), kAllTitles);
    EXPECT_TRUE(shownSetlist().isEmpty());
    EXPECT_EQ(setlistView.hidden, QSet<int>{2});
    // Each caption puts the count through signedNumberText, which gives " 10" for 10. That is why
    // "Canzoni totali:" and "Canzoni:" are followed by two spaces.
    EXPECT_EQ(setlistView.lblCanzoni, QStringLiteral("Canzoni totali:  10"));
    EXPECT_EQ(setlistView.songCaption, QStringLiteral("Canzoni:  10"));
    EXPECT_EQ(setlistView.setlistCaption, QStringLiteral("Scaletta:  0"));
    EXPECT_EQ(setlistView.widths, (QMap<QString, int>{{"BPM", 400}, {"Titoli", 1800}}));
    EXPECT_TRUE(dialogs.messages().isEmpty());

    // The main window's next confirmation changes its current song instead of adding one.
    editing().boxEdited(EditBox::Titolo, QStringLiteral("Azzurro (live)"));
    editing().cmdConferma();
    EXPECT_EQ(editor().datSongs().recordSet().count(), kSongs.size());
}

TEST_F(SetlistLists, TheSetlistChoiceShowsThatSetlistAndWritesItsField) {
    open();
    // Setlist 2 is shown by ascending position, so Caruso at 1 comes before Gloria at 2. Every
    // other setlist stays empty.
    setPositions(2, {{"Gloria", 2}, {"Caruso", 1}});
    // Combo index 0 to 4 picks setlist 1 to 5. The editor's field takes the lower-case "sca" form
    // and positionField takes the capitalised "Sca" form; both are checked for each index.
    for (int index = 0; index < 5; ++index) {
        setlists->cmbScaletteClick(index);
        const int setlist = index + 1;
        EXPECT_EQ(editor().state().setlistField, QStringLiteral("sca%1").arg(setlist));
        EXPECT_EQ(setlists->positionField(), QStringLiteral("Sca%1").arg(setlist));
        EXPECT_EQ(setlists->dtScaletta().recordSource(), QStringLiteral("ScaBre%1").arg(setlist));
        EXPECT_EQ(setlists->dtCanzoni().recordSource(),
                  QStringLiteral("SongBreTit%1").arg(setlist));
        EXPECT_EQ(shownSetlist(), setlist == 2 ? (QStringList{"Caruso", "Gloria"}) : QStringList{});
        EXPECT_EQ(setlistView.setlistCaption,
                  setlist == 2 ? QStringLiteral("Scaletta:  2") : QStringLiteral("Scaletta:  0"));
        // The grid is laid out again on every choice, and the title column keeps its 1800 width
        // each time.
        EXPECT_EQ(setlistView.widths.value(QStringLiteral("Titoli")), 1800);
    }
}

TEST_F(SetlistLists, EachFilterShowsItsSongsUntilTheNextRefresh) {
    open();
    const struct {
        SetlistFilter filter;
        QString sql;
        QStringList titles;
    } cases[] = {
        {SetlistFilter::FiltMp3,
         QStringLiteral("SELECT * FROM ListaTitoli WHERE Loop = -1 OR Groove1 = NULL "),
         {"Bella ciao", "Felicità"}},
        {SetlistFilter::FiltWav,
         QStringLiteral("SELECT * FROM ListaTitoli WHERE Loop = 0 AND Len(Groove1) >4"),
         {"Azzurro", "Caruso", "Diamante", "Gloria", "Il cielo in una stanza", "L'anno che verrà",
          "Margherita"}},
        {SetlistFilter::FiltTutti, QStringLiteral("SELECT * FROM ListaTitoli "), kAllTitles},
    };
    // Each filter's SQL is compared as exact text, trailing space included. Clicking the filter
    // then shows only the matching titles; with FiltWav, for example, that is seven of the ten.
    for (const auto& c : cases) {
        EXPECT_EQ(setlists->filterSql(c.filter), c.sql);
        setlists->filterClicked(c.filter);
        EXPECT_EQ(setlistView.filter, c.filter);
        EXPECT_EQ(shownSongs(), c.titles);
        // Every column of ListaTitoli, from a record set of its own: the list's source stays.
        const RecordSet& shown = setlists->dtCanzoni().recordSet();
        for (const char* field : {"Autore", "Pagina", "Groove1", "Loop", "Sca1", "Sca5"}) {
            EXPECT_GE(shown.fieldIndex(QString::fromLatin1(field)), 0) << field;
        }
        EXPECT_EQ(setlists->dtCanzoni().recordSource(), QStringLiteral("SongBreTit1"));
        EXPECT_EQ(setlistView.songCaption,
                  QStringLiteral("Canzoni: ") + signedNumberText(c.titles.size()));
        // The refresh ends it; the button stays selected, and a click on it does nothing.
        setlists->refre();
        EXPECT_EQ(shownSongs(), kAllTitles);
        EXPECT_EQ(setlists->dtCanzoni().recordSet().fieldNames().size(), 5);
        // After refre the button is still the selected filter, but clicking it again does not
        // reapply the filter: the full list stays.
        setlists->filterClicked(c.filter);
        EXPECT_EQ(shownSongs(), kAllTitles);
        EXPECT_EQ(setlists->selectedFilter(), c.filter);
    }
}

TEST_F(SetlistLists, LoopAndMp3SetTheFieldFromTheChosenSetlistTuttiDoesNot) {
    open();
    // Combo index 3 picks setlist 4. Each step below first resets the field to "sca9", so a value
    // left by the previous step cannot pass the check.
    setlists->cmbScaletteClick(3);  // "ScaBre4"
    for (const auto& [filter, field] :
         {std::pair{SetlistFilter::FiltTutti, "sca9"}, std::pair{SetlistFilter::FiltMp3, "sca4"},
          std::pair{SetlistFilter::FiltTutti, "sca9"}, std::pair{SetlistFilter::FiltWav, "sca4"}}) {
        editor().state().setlistField = QStringLiteral("sca9");
        setlists->filterClicked(filter);
        // Tutti leaves the "sca9" put there. Mp3 and Wav both write "sca4", taken from the chosen
        // setlist.
        EXPECT_EQ(editor().state().setlistField, QString::fromLatin1(field));
    }
}

// A letter moves to the first title at or after it, with each letter judged alone, and "Z" finds
// nothing, so the list stays put. A digit moves that many rows forward and stops at the last row.
// Traced: from Azzurro (row 0), '2' lands on Caruso (row 2). From Gloria (row 6), '7' would pass
// Margherita (row 9, the last), so the list stays there.
TEST_F(SetlistLists, LettersSearchOnTheirOwnDigitsMoveForward) {
    open();
    const struct {
        int key;
        const char* current;
    } steps[] = {
        {'C', "Caruso"},           {'A', "Azzurro"},  // not "CA": each letter on its own
        {'Z', "Azzurro"},                             // no title at or after "Z": the list stays
        {'2', "Caruso"},           {97, "Diamante"},  // keypad 1
        {'0', "Diamante"},         {96, "Diamante"},  // keypad 0
        {'G', "Gloria"},                              // three songs below it
        {'7', "Margherita"},       {'1', "Margherita"}, {105, "Margherita"},  // keypad 9
        {'L', "L'anno che verrà"},
    };
    // songGridFocus counts the focus requests. Each key must raise it by exactly one, even a key
    // that leaves the current row where it was.
    int focus = setlistView.songGridFocus;
    for (const auto& step : steps) {
        setlists->keyDown(step.key);
        EXPECT_EQ(currentSong(), QString::fromUtf8(step.current)) << step.key;
        // Every key gives the song grid the focus.
        EXPECT_EQ(setlistView.songGridFocus, ++focus) << step.key;
    }
    setlists->keyDown(40);  // an arrow: only the focus
    EXPECT_EQ(setlistView.songGridFocus, ++focus);
}

// FiltWav shows seven songs, with Gloria at row 3. '9' would pass the end of that shorter list, so
// the list stops on its last row, Margherita.
TEST_F(SetlistLists, TheKeysWorkOnAFilteredList) {
    open();
    setlists->filterClicked(SetlistFilter::FiltWav);
    setlists->keyDown('G');
    EXPECT_EQ(currentSong(), QStringLiteral("Gloria"));
    setlists->keyDown('9');
    EXPECT_EQ(currentSong(), QStringLiteral("Margherita"));
}

TEST_F(SetlistLists, RefreshShowsChangesMadeElsewhereAndKeepsTheCurrentRows) {
    open();
    setPositions(1, {{"Azzurro", 1}, {"Bella ciao", 2}, {"Caruso", 3}});
    chooseSong(QStringLiteral("Emozioni"));
    chooseInSetlist(QStringLiteral("Bella ciao"));
    // Another window wrote the file: a song added to the setlist, the count shown elsewhere.
    {
        // A separate connection writes the working copy, as another window would. Its block ends
        // before refre reads the file.
        SqliteDb db(workingCopy());
        db.exec(QStringLiteral("UPDATE Songs SET Sca1 = 4 WHERE Titoli = 'Gloria'"));
    }
    // songCount is shown as it stands in lblCanzoni, giving "Canzoni totali:  11". songCaption
    // still counts the ten rows actually listed.
    editor().state().songCount = QStringLiteral(" 11");
    setlists->refre();
    EXPECT_EQ(shownSetlist(), (QStringList{"Azzurro", "Bella ciao", "Caruso", "Gloria"}));
    // Reading the lists again keeps the current song and the current setlist row that were chosen
    // before the refresh.
    EXPECT_EQ(currentSong(), QStringLiteral("Emozioni"));
    EXPECT_EQ(currentInSetlist(), QStringLiteral("Bella ciao"));
    EXPECT_EQ(setlistView.setlistCaption, QStringLiteral("Scaletta:  4"));
    EXPECT_EQ(setlistView.songCaption, QStringLiteral("Canzoni:  10"));
    EXPECT_EQ(setlistView.lblCanzoni, QStringLiteral("Canzoni totali:  11"));
}

TEST_F(SetlistLists, ActivationHidesTheThirdColumnAgainAndRefreshes) {
    open();
    // hides counts the requests to hide the setlist's third column; activation must add exactly
    // one.
    const int hides = setlistView.hides;
    {
        SqliteDb db(workingCopy());
        db.exec(QStringLiteral("UPDATE Songs SET Sca1 = 1 WHERE Titoli = 'Diamante'"));
    }
    setlists->filterClicked(SetlistFilter::FiltMp3);
    // Activation also ends the Mp3 filter and reads the setlist again, so Diamante, written from
    // outside the window, now appears.
    setlists->activate();
    EXPECT_EQ(setlistView.hides, hides + 1);
    EXPECT_EQ(shownSetlist(), QStringList{"Diamante"});
    EXPECT_EQ(shownSongs(), kAllTitles);  // the filter ended
}

TEST_F(SetlistLists, TheSongListShowsTheNewPositionsWithoutReadingEverySongAgain) {
    open();
    // The address of the record set is kept so the test can tell an in-place update from a new
    // read.
    const RecordSet* read = &setlists->dtCanzoni().recordSet();
    add(QStringLiteral("Caruso"));
    add(QStringLiteral("Azzurro"));
    // Adding changes the shown rows in place: the record set is the same object, and
    // songRowChanges counts one row change per add.
    EXPECT_EQ(&setlists->dtCanzoni().recordSet(), read);
    EXPECT_EQ(setlistView.songRowChanges, 2);
    const RecordSet& songs = setlists->dtCanzoni().recordSet();
    // The position is read from the shown record set itself, so it reflects what the in-place row
    // change wrote to Sca1.
    const auto position = [&songs](const QString& title) {
        return songs.value(titlesOf(songs).indexOf(title),
                           songs.fieldIndex(QStringLiteral("Sca1")));
    };
    EXPECT_EQ(position(QStringLiteral("Caruso")), 1);
    EXPECT_EQ(position(QStringLiteral("Azzurro")), 2);
    EXPECT_EQ(currentSong(), QStringLiteral("Azzurro"));
    // A song added by another window: the list is read again.
    {
        SqliteDb db(workingCopy());
        db.exec(QStringLiteral("INSERT INTO Songs (Titoli) VALUES ('Zingara')"));
    }
    // A song added from outside forces refre to read a new record set (the address differs). The
    // current song and the setlist order survive that read.
    setlists->refre();
    EXPECT_NE(&setlists->dtCanzoni().recordSet(), read);
    EXPECT_EQ(shownSongs().size(), kSongs.size() + 1);
    EXPECT_EQ(currentSong(), QStringLiteral("Azzurro"));
    EXPECT_EQ(player(), (QStringList{"Caruso", "Azzurro"}));
}

TEST_F(SetlistLists, EsciClosesTheWindowWithoutAQuestion) {
    open();
    setlists->esci();
    EXPECT_TRUE(setlistView.closed);
    EXPECT_TRUE(dialogs.messages().isEmpty());
}

// A statement forced to fail in the middle of a command: a trigger refuses Caruso's position.
TEST_F(SetlistLists, AFailedWriteLeavesTheWholeSetlistAsItWas) {
    open();
    // The gaps 2, 4, 6, 8 mean every command below has to write Caruso's Sca1. Ricalcola renumbers
    // all four rows, Elimina and Inserisci shift the rows after their place, CmdUp exchanges
    // Diamante with Caruso, and Nuova Scl clears everyone. So the trigger aborts each command
    // partway.
    setPositions(1, {{"Azzurro", 2}, {"Bella ciao", 4}, {"Caruso", 6}, {"Diamante", 8}});
    {
        SqliteDb db(workingCopy());
        // RAISE(ABORT) fails the single UPDATE of Caruso. Its message text is expected to reach
        // the user unchanged.
        db.exec(
            QStringLiteral("CREATE TRIGGER Rifiuta BEFORE UPDATE OF Sca1 ON Songs WHEN "
                           "NEW.Titoli = 'Caruso' BEGIN SELECT RAISE(ABORT, 'scrittura "
                           "rifiutata'); END"));
    }
    const QStringList before = allPositions();
    const QStringList shown = shownSetlist();
    const struct {
        const char* name;
        std::function<void()> command;
    } commands[] = {
        {"Ricalcola", [&] { setlists->cmdRicalc(); }},
        {"Elimina",
         [&] {
             chooseInSetlist(QStringLiteral("Azzurro"));
             dialogs.answerNext(MessageAnswer::Ok);
             setlists->cmdCanc();
         }},
        {"Inserisci",
         [&] {
             chooseInSetlist(QStringLiteral("Azzurro"));
             chooseSong(QStringLiteral("Gloria"));
             setlists->cmdIns2();
         }},
        {"CmdUp",
         [&] {
             chooseInSetlist(QStringLiteral("Diamante"));
             setlists->cmdUp();
         }},
        {"Nuova Scl",
         [&] {
             dialogs.answerNext(MessageAnswer::Yes);
             setlists->command1();
         }},
        // A filter shown: the positions go through a connection of the command's own.
        {"Ricalcola beside a filter",
         [&] {
             setlists->filterClicked(SetlistFilter::FiltTutti);
             setlists->cmdRicalc();
         }},
    };
    for (const auto& c : commands) {
        // Clearing the dialogs makes back() the message of this command alone.
        dialogs.clear();
        c.command();
        // Positions equal to the snapshot mean the writes made before Caruso's were undone as
        // well: the command acts as one transaction. No "-journal" file may remain beside the
        // working copy afterwards.
        EXPECT_EQ(allPositions(), before) << c.name;
        EXPECT_EQ(player(), shown) << c.name;
        EXPECT_EQ(shownSetlist(), shown) << c.name;
        // The message starts with a fixed sentence ended by "\r\n", followed by the database's own
        // error text.
        ASSERT_FALSE(dialogs.messages().isEmpty()) << c.name;
        const MessageRequest& told = dialogs.messages().back();
        EXPECT_TRUE(told.text.startsWith(QStringLiteral(
            "La scaletta non è stata modificata: nessuna posizione è stata scritta.\r\n")))
            << c.name << ": " << told.text.toStdString();
        EXPECT_TRUE(told.text.contains(QStringLiteral("scrittura rifiutata"))) << c.name;
        EXPECT_EQ(told.icon, MessageIcon::Exclamation);
        EXPECT_FALSE(QFile::exists(workingCopy() + QStringLiteral("-journal"))) << c.name;
        // The lists stay on the rows the user chose.
        if (QString::fromUtf8(c.name) == QStringLiteral("Inserisci")) {
            EXPECT_EQ(currentSong(), QStringLiteral("Gloria"));
            EXPECT_EQ(currentInSetlist(), QStringLiteral("Azzurro"));
        }
    }
}

TEST_F(SetlistLists, AWorkingCopyReplacedUnderTheWindowIsNeverWrittenThroughTheOldLists) {
    open();
    setPositions(1, {{"Azzurro", 1}});
    // The main window opens another archive: the working copy is replaced by another file.
    const QString other = root.file(QStringLiteral("altra serata.vdr"));
    makeArchive(other, QStringLiteral("Titoli, Loop, Groove1"),
                {QStringLiteral("('Volare', 0, 'volare.mp3')"),
                 QStringLiteral("('Zingara', 0, 'zingara.mp3')")});
    dialogs.chooseFileNext(other);
    editor().commands()->apri();
    ASSERT_EQ(editor().state().archiveFile, other);
    dialogs.clear();
    // Snapshot of the positions as they stand in the new file; the failed command must leave them
    // exactly like this.
    const QStringList replaced = allPositions();

    // The lists still show the old songs: the command writes nothing and they are read anew.
    chooseSong(QStringLiteral("Caruso"));
    setlists->cmdIns();
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_TRUE(dialogs.messages().front().text.contains(QStringLiteral("ripetere il comando")));
    EXPECT_EQ(allPositions(), replaced);
    EXPECT_EQ(shownSongs(), (QStringList{"Volare", "Zingara"}));
    EXPECT_TRUE(shownSetlist().isEmpty());

    // From now on the commands write the archive shown.
    add(QStringLiteral("Zingara"));
    EXPECT_EQ(player(), QStringList{"Zingara"});
}

}  // namespace
}  // namespace vandrelo
