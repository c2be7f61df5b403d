// The setlist editor's commands on a real working copy: what each writes, read back from the
// file and from the player's setlist view on the same file.

#include "common/number_text.h"
#include "tests/editor/setlist_fixture.h"

#include <gtest/gtest.h>

namespace vandrelo {
namespace {

// Shown by cmdIns when no song can be chosen. The whole request is compared, so text, caption,
// icon and buttons must match exactly.
const MessageRequest kChooseSong{
    QStringLiteral("Attenzione! E' necessario selezionare un brano da inserire."),
    QStringLiteral("Brimolta"), MessageIcon::None, MessageButtons::Ok, 0};
// Shown by cmdIns2 on an empty setlist, where there is no row to insert at.
const MessageRequest kUseAggiungi{
    QStringLiteral("Attenzione! Per inserire il primo brano di una scaletta utilizzare il "
                   "pulsante 'Aggiungi'"),
    QStringLiteral("Brimolta"), MessageIcon::None, MessageButtons::Ok, 0};
// Asked by command1 before it empties a setlist that holds songs; only Yes empties it.
const MessageRequest kNewSetlist{
    QStringLiteral("Attenzione! Questa funzione CANCELLERA' l'attuale scaletta per crearne una "
                   "nuova. Continuo?"),
    QStringLiteral("AVVISO"), MessageIcon::Exclamation, MessageButtons::YesNo, 1};

// Names the setlist's current song; the blank after the question mark is part of the compared
// text.
MessageRequest removeQuestion(const QString& title) {
    return {
        QStringLiteral("Vuoi eliminare dalla scaletta il brano ") + title + QStringLiteral("? "),
        QStringLiteral("Elimina: avviso"), MessageIcon::Question, MessageButtons::OkCancel, 0};
}

class SetlistCommands : public testing::SetlistFixture {
protected:
    // open() runs after the fixture's SetUp, which builds the editor and working copy the window
    // works on.
    void SetUp() override {
        SetlistFixture::SetUp();
        open();
    }
    // Setlist 1 holds these songs at positions 1, 2, 3 …
    void fill(const QStringList& titles) {
        QList<std::pair<QString, QVariant>> positions;
        for (int i = 0; i < titles.size(); ++i) {
            positions.push_back({titles.at(i), i + 1});
        }
        setPositions(1, positions);
    }
};

TEST_F(SetlistCommands, AggiungiOnAnEmptySetlistGivesPosition1) {
    add(QStringLiteral("Caruso"));
    EXPECT_EQ(positionsInFile(1), QStringList{"Caruso=1"});
    EXPECT_EQ(player(), QStringList{"Caruso"});
    EXPECT_EQ(shownSetlist(), QStringList{"Caruso"});
    EXPECT_EQ(currentInSetlist(), QStringLiteral("Caruso"));
    // Two blanks before the count: the same form that the removal test builds with
    // signedNumberText.
    EXPECT_EQ(setlistView.setlistCaption, QStringLiteral("Scaletta:  1"));
    EXPECT_TRUE(dialogs.messages().isEmpty());
}

// Aggiungi appends after the highest position, not after the current row: with five songs and
// "Bella ciao" current, "Gloria" gets 6.
TEST_F(SetlistCommands, AggiungiOnASetlistOfFiveGivesPosition6AndMakesItCurrent) {
    fill({"Azzurro", "Bella ciao", "Caruso", "Diamante", "Emozioni"});
    chooseInSetlist(QStringLiteral("Bella ciao"));
    add(QStringLiteral("Gloria"));
    EXPECT_EQ(positionsInFile(1), (QStringList{"Azzurro=1", "Bella ciao=2", "Caruso=3",
                                               "Diamante=4", "Emozioni=5", "Gloria=6"}));
    EXPECT_EQ(player(),
              (QStringList{"Azzurro", "Bella ciao", "Caruso", "Diamante", "Emozioni", "Gloria"}));
    EXPECT_EQ(currentInSetlist(), QStringLiteral("Gloria"));
    // The song list stays on the song added.
    EXPECT_EQ(currentSong(), QStringLiteral("Gloria"));
}

TEST_F(SetlistCommands, AggiungiWithoutASongInTheListTellsToChooseOne) {
    // An archive without songs: nothing can be chosen.
    {
        // The block closes the connection before refre reloads the now empty song list.
        SqliteDb db(workingCopy());
        db.exec(QStringLiteral("DELETE FROM Songs"));
    }
    setlists->refre();
    const QStringList before = allPositions();
    setlists->cmdIns();
    EXPECT_EQ(dialogs.messages(), QList<MessageRequest>{kChooseSong});
    EXPECT_EQ(allPositions(), before);
}

TEST_F(SetlistCommands, InserisciOnAnEmptySetlistShowsItsMessageAndChangesNothing) {
    chooseSong(QStringLiteral("Caruso"));
    const QStringList before = allPositions();
    setlists->cmdIns2();
    EXPECT_EQ(dialogs.messages(), QList<MessageRequest>{kUseAggiungi});
    EXPECT_EQ(allPositions(), before);
    EXPECT_TRUE(player().isEmpty());
}

// Inserisci gives the chosen song the current row's position and moves that row and every later
// one down: Margherita 1, Azzurro 1→2, Caruso 3→4.
TEST_F(SetlistCommands, InserisciAtTheTopMovesEverySongDown) {
    fill({"Azzurro", "Bella ciao", "Caruso"});
    chooseInSetlist(QStringLiteral("Azzurro"));
    chooseSong(QStringLiteral("Margherita"));
    setlists->cmdIns2();
    EXPECT_EQ(positionsInFile(1),
              (QStringList{"Margherita=1", "Azzurro=2", "Bella ciao=3", "Caruso=4"}));
    EXPECT_EQ(player(), (QStringList{"Margherita", "Azzurro", "Bella ciao", "Caruso"}));
    EXPECT_EQ(shownSetlist(), player());
    // The current song stays current: the next song inserted goes right after the first.
    EXPECT_EQ(currentInSetlist(), QStringLiteral("Azzurro"));
    chooseSong(QStringLiteral("Gloria"));
    setlists->cmdIns2();
    EXPECT_EQ(player(), (QStringList{"Margherita", "Gloria", "Azzurro", "Bella ciao", "Caruso"}));
    EXPECT_TRUE(dialogs.messages().isEmpty());
}

TEST_F(SetlistCommands, InserisciInTheMiddleWhateverTheTitlesOrder) {
    // "Azzurro" sorts before "Gloria": the rule does not depend on the order of equal positions.
    fill({"Margherita", "Gloria", "Caruso"});
    chooseInSetlist(QStringLiteral("Gloria"));
    add(QStringLiteral("Azzurro"));  // Aggiungi first, then the same with Inserisci below
    // Aggiungi made Azzurro current, so Gloria is chosen again. Bella ciao takes 2, and Gloria,
    // Caruso and Azzurro move to 3, 4 and 5.
    chooseInSetlist(QStringLiteral("Gloria"));
    chooseSong(QStringLiteral("Bella ciao"));
    setlists->cmdIns2();
    EXPECT_EQ(positionsInFile(1),
              (QStringList{"Margherita=1", "Bella ciao=2", "Gloria=3", "Caruso=4", "Azzurro=5"}));
    EXPECT_EQ(player(), (QStringList{"Margherita", "Bella ciao", "Gloria", "Caruso", "Azzurro"}));
}

TEST_F(SetlistCommands, EliminaAsksAndRenumbers) {
    const struct {
        const char* name;
        QStringList setlist;
        QString removed;
        QStringList after;
        QString current;
    } cases[] = {
        {"the middle of three",
         {"Azzurro", "Bella ciao", "Caruso"},
         "Bella ciao",
         {"Azzurro=1", "Caruso=2"},
         "Caruso"},
        {"the only song", {"Diamante"}, "Diamante", {}, "<none>"},
        {"the last of three",
         {"Azzurro", "Bella ciao", "Caruso"},
         "Caruso",
         {"Azzurro=1", "Bella ciao=2"},
         "Azzurro"},
    };
    for (const auto& c : cases) {
        // The cases share one working copy and fill sets only the songs it names, so every song
        // used is first taken out of setlist 1 with position 0.
        setPositions(1, {{"Azzurro", 0}, {"Bella ciao", 0}, {"Caruso", 0}, {"Diamante", 0}});
        fill(c.setlist);
        chooseInSetlist(c.removed);
        // Only this case's question is compared, and the queued Ok answers it so that the removal
        // goes ahead.
        dialogs.clear();
        dialogs.answerNext(MessageAnswer::Ok);
        // The remaining songs are renumbered from 1. The next song becomes current, the first one
        // when the last was removed, and none when the setlist empties.
        setlists->cmdCanc();
        EXPECT_EQ(dialogs.messages(), QList<MessageRequest>{removeQuestion(c.removed)}) << c.name;
        EXPECT_EQ(positionsInFile(1), c.after) << c.name;
        QStringList titles;
        for (const QString& song : c.after) {
            titles << song.section(QLatin1Char('='), 0, 0);
        }
        EXPECT_EQ(player(), titles) << c.name;
        EXPECT_EQ(currentInSetlist(), c.current) << c.name;
        EXPECT_EQ(setlistView.setlistCaption,
                  QStringLiteral("Scaletta: ") + signedNumberText(c.after.size()))
            << c.name;
    }
}

TEST_F(SetlistCommands, EliminaAnsweredCancelOrOnAnEmptySetlistChangesNothing) {
    setlists->cmdCanc();  // empty: no question
    EXPECT_TRUE(dialogs.messages().isEmpty());
    fill({"Azzurro", "Bella ciao"});
    const QStringList before = allPositions();
    // The question names Azzurro, the current row after fill's refresh; Cancel leaves every
    // setlist as it was.
    dialogs.answerNext(MessageAnswer::Cancel);
    setlists->cmdCanc();
    EXPECT_EQ(dialogs.messages(), QList<MessageRequest>{removeQuestion(QStringLiteral("Azzurro"))});
    EXPECT_EQ(allPositions(), before);
}

TEST_F(SetlistCommands, RicalcolaTurns2559Into1234KeepingTheOrder) {
    // Azzurro and Caruso share 5. The expected order is read from the window and checked against
    // the player's, so the test holds whichever way the tie falls, and Ricalcola must keep that
    // order while writing 1 to 4.
    setPositions(1, {{"Margherita", 2}, {"Azzurro", 5}, {"Caruso", 5}, {"Bella ciao", 9}});
    const QStringList order = shownSetlist();
    EXPECT_EQ(order, player());
    setlists->cmdRicalc();
    EXPECT_EQ(shownSetlist(), order);
    EXPECT_EQ(player(), order);
    QStringList expected;
    for (int i = 0; i < order.size(); ++i) {
        expected << order.at(i) + QLatin1Char('=') + QString::number(i + 1);
    }
    EXPECT_EQ(positionsInFile(1), expected);
    EXPECT_EQ(currentInSetlist(), order.front());
}

TEST_F(SetlistCommands, MovingExchangesNeighboursButNeverPastTheEnds) {
    fill({"Azzurro", "Bella ciao", "Caruso"});
    chooseInSetlist(QStringLiteral("Caruso"));
    // Up swaps the current song with the one above and keeps it current; two presses take Caruso
    // from 3 to 1.
    setlists->cmdUp();
    EXPECT_EQ(player(), (QStringList{"Azzurro", "Caruso", "Bella ciao"}));
    EXPECT_EQ(currentInSetlist(), QStringLiteral("Caruso"));
    setlists->cmdUp();
    EXPECT_EQ(player(), (QStringList{"Caruso", "Azzurro", "Bella ciao"}));
    EXPECT_EQ(positionsInFile(1), (QStringList{"Caruso=1", "Azzurro=2", "Bella ciao=3"}));

    // The first song up and the last down change nothing in the file.
    const QStringList before = allPositions();
    // Caruso is first, so Up writes nothing; Down on Bella ciao, the last song, does the same.
    setlists->cmdUp();
    EXPECT_EQ(allPositions(), before);
    EXPECT_EQ(currentInSetlist(), QStringLiteral("Caruso"));
    chooseInSetlist(QStringLiteral("Bella ciao"));
    setlists->cmdDown();
    EXPECT_EQ(allPositions(), before);

    chooseInSetlist(QStringLiteral("Caruso"));
    setlists->cmdDown();
    EXPECT_EQ(player(), (QStringList{"Azzurro", "Caruso", "Bella ciao"}));
    EXPECT_EQ(currentInSetlist(), QStringLiteral("Caruso"));
    EXPECT_TRUE(dialogs.messages().isEmpty());
}

TEST_F(SetlistCommands, NuovaSclAsksAndEmptiesOnlyThisSetlist) {
    // Setlist 2 holds a song so the test can show that command1 leaves it alone.
    setPositions(2, {{"Gloria", 1}});
    fill({"Azzurro", "Bella ciao"});
    // Answered No: nothing changes.
    const QStringList before = allPositions();
    dialogs.answerNext(MessageAnswer::No);
    setlists->command1();
    EXPECT_EQ(dialogs.messages(), QList<MessageRequest>{kNewSetlist});
    EXPECT_EQ(allPositions(), before);
    EXPECT_EQ(player(), (QStringList{"Azzurro", "Bella ciao"}));
    // Answered Yes: the setlist is empty, the songs and setlist 2 stay.
    dialogs.answerNext(MessageAnswer::Yes);
    setlists->command1();
    EXPECT_TRUE(positionsInFile(1).isEmpty());
    EXPECT_TRUE(player().isEmpty());
    EXPECT_EQ(player(2), QStringList{"Gloria"});
    // The songs themselves stay: the list still shows all of them.
    EXPECT_EQ(shownSongs().size(), testing::kSongs.size());
    EXPECT_EQ(setlistView.setlistCaption, QStringLiteral("Scaletta:  0"));
    // On an empty setlist it asks nothing.
    dialogs.clear();
    setlists->command1();
    EXPECT_TRUE(dialogs.messages().isEmpty());
}

TEST_F(SetlistCommands, ASongAddedAgainFromTuttiMovesToTheEndLeavingAGap) {
    fill({"Azzurro", "Bella ciao", "Caruso"});
    // With Tutti, songs already in the setlist can be added again. Azzurro takes the highest
    // position plus one, 4, and position 1 is left empty.
    setlists->filterClicked(SetlistFilter::FiltTutti);
    add(QStringLiteral("Azzurro"));
    EXPECT_EQ(positionsInFile(1), (QStringList{"Bella ciao=2", "Caruso=3", "Azzurro=4"}));
    EXPECT_EQ(player(), (QStringList{"Bella ciao", "Caruso", "Azzurro"}));
    // Until a removal or "Ricalcola" renumbers.
    setlists->cmdRicalc();
    EXPECT_EQ(positionsInFile(1), (QStringList{"Bella ciao=1", "Caruso=2", "Azzurro=3"}));
}

TEST_F(SetlistCommands, AfterTheLoopFilterAggiungiAddsTheLoopSongAndTheListReturnsWhole) {
    // Shows the songs whose Loop is -1 in kSongs.
    setlists->filterClicked(SetlistFilter::FiltMp3);
    EXPECT_EQ(shownSongs(), (QStringList{"Bella ciao", "Felicità"}));
    add(QStringLiteral("Felicità"));
    EXPECT_EQ(positionsInFile(1), QStringList{"Felicità=1"});
    EXPECT_EQ(player(), QStringList{"Felicità"});
    // After the add, the song list shows every song again, with the added song current.
    EXPECT_EQ(shownSongs().size(), testing::kSongs.size());
    EXPECT_EQ(currentSong(), QStringLiteral("Felicità"));
    // The button stays selected.
    EXPECT_EQ(setlists->selectedFilter(), SetlistFilter::FiltMp3);
}

TEST_F(SetlistCommands, EachCommandWritesTheChosenSetlistOnly) {
    setPositions(3, {{"Azzurro", 1}});
    // Index 2 chooses setlist 3. Caruso takes 2 after Azzurro, and Up moves it to 1.
    setlists->cmbScaletteClick(2);  // "ScaBre3"
    add(QStringLiteral("Caruso"));
    chooseInSetlist(QStringLiteral("Caruso"));
    setlists->cmdUp();
    EXPECT_EQ(player(3), (QStringList{"Caruso", "Azzurro"}));
    EXPECT_EQ(positionsInFile(3), (QStringList{"Caruso=1", "Azzurro=2"}));
    for (int other : {1, 2, 4, 5}) {
        EXPECT_TRUE(player(other).isEmpty()) << other;
    }
}

}  // namespace
}  // namespace vandrelo
