/*
 * Exercises RecordSet through lists opened by the ArchiveFixture. It covers moves with their end
 * and beginning flags, findFirst with at-or-after and equal criteria, and editing, adding and
 * deleting rows. It also covers how values written to number and yes/no fields are converted. Each
 * test starts from seven songs opened through ListaTitoli, in the order Azzurro, Beata te, Bella
 * ciao, È la pioggia, L'anno che verrà, Perché, Volare. Tests check both the RecordSet's view and,
 * through plain SQL, what the archive holds.
 */
#include "archive/archive_error.h"
#include "archive/text_key.h"
#include "tests/archive/archive_fixture.h"

#include <gtest/gtest.h>

namespace vandrelo {
namespace {

using testing::ArchiveFixture;

class RecordSets : public ArchiveFixture {
protected:
    void SetUp() override {
        ArchiveFixture::SetUp();
        // Titles with a capital È, an apostrophe and close prefixes such as Beata and Bella
        // exercise the text ordering.
        for (const char* title : {"Azzurro", "Bella ciao", "Beata te", "È la pioggia",
                                  "L'anno che verrà", "Perché", "Volare"}) {
            addSong(QString::fromUtf8(title),
                    {{"Autore", "Autore di " + QString::fromUtf8(title)}});
        }
        list = open(QStringLiteral("ListaTitoli"));
    }

    // The title of the current row; it throws through field when there is none, as at end.
    QString current() const { return list->recordSet().field(QStringLiteral("Titoli")).toString(); }

    std::unique_ptr<Connection> list;
};

// Position 0 is the first row, not the beginning. atBeginning turns true only after moving before
// the first row, and atEnd only after moving past the last; in either place, field throws.
TEST_F(RecordSets, MovesReportEndAndBeginning) {
    RecordSet& set = list->recordSet();
    EXPECT_EQ(set.count(), 7);
    EXPECT_EQ(set.position(), 0);
    EXPECT_FALSE(set.atBeginning());
    set.moveLast();
    EXPECT_EQ(current(), QStringLiteral("Volare"));
    set.moveNext();
    EXPECT_TRUE(set.atEnd());
    EXPECT_FALSE(set.atBeginning());
    EXPECT_THROW(set.field(QStringLiteral("Titoli")), ArchiveError);
    set.moveFirst();
    set.movePrevious();
    EXPECT_TRUE(set.atBeginning());
    set.moveFirst();
    // move is relative: three rows on from Azzurro is È la pioggia.
    set.move(3);
    EXPECT_EQ(current(), QStringLiteral("È la pioggia"));
    set.move(10);  // past the last row: at end
    EXPECT_TRUE(set.atEnd());
    set.setPosition(5);
    EXPECT_EQ(current(), QStringLiteral("Perché"));
    EXPECT_EQ(set.position(), 5);
}

// The comparison ignores case and accents and sorts È with E. C lands on È la pioggia because no
// title starts with C or D, and the empty text lands on the first row.
TEST_F(RecordSets, FindFirstLandsOnTheFirstRowAtOrAfterTheText) {
    struct Case {
        const char* typed;
        const char* lands;
    };
    const Case cases[] = {
        {"B", "Beata te"},          {"BEA", "Beata te"},      {"BEL", "Bella ciao"},
        {"E", "È la pioggia"},      {"è la", "È la pioggia"}, {"PERCHE", "Perché"},
        {"L'", "L'anno che verrà"}, {"C", "È la pioggia"},    {"", "Azzurro"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(list->recordSet().findFirst(
            Criterion::atLeast(QStringLiteral("Titoli"), QString::fromUtf8(c.typed))))
            << c.typed;
        EXPECT_EQ(current(), QString::fromUtf8(c.lands)) << c.typed;
    }
}

// A failed findFirst, whether at-or-after or equal, leaves the position where it was, here 2.
TEST_F(RecordSets, FindFirstWithoutAMatchDoesNotMove) {
    list->recordSet().setPosition(2);
    EXPECT_FALSE(list->recordSet().findFirst(
        Criterion::atLeast(QStringLiteral("Titoli"), QStringLiteral("Z"))));
    EXPECT_EQ(list->recordSet().position(), 2);
    EXPECT_FALSE(list->recordSet().findFirst(
        Criterion::equal(QStringLiteral("Titoli"), QStringLiteral("Nessuna"))));
    EXPECT_EQ(list->recordSet().position(), 2);
}

// The field name is matched in any letter case too.
TEST_F(RecordSets, EqualityIgnoresCaseAndTakesApostrophesAsTheyAre) {
    ASSERT_TRUE(list->recordSet().findFirst(
        Criterion::equal(QStringLiteral("titoli"), QStringLiteral("l'ANNO CHE VERRÀ"))));
    EXPECT_EQ(current(), QStringLiteral("L'anno che verrà"));
}

// Each title leads back to its own row only because all seven are distinct; findFirst takes the
// first row at or after the text.
TEST_F(RecordSets, EveryTitleIsFoundByItsOwnTextInTheListsOrder) {
    RecordSet& set = list->recordSet();
    for (int r = 0; r < set.count(); ++r) {
        const QString title = set.value(r, set.fieldIndex(QStringLiteral("Titoli"))).toString();
        ASSERT_TRUE(set.findFirst(Criterion::atLeast(QStringLiteral("Titoli"), title)));
        EXPECT_EQ(set.position(), r) << title.toStdString();
    }
}

// The first row in the list's own order whose title is at or after a text, worked out here one
// row after the other.
int firstAtOrAfter(const RecordSet& set, const QString& text) {
    const int column = set.fieldIndex(QStringLiteral("Titoli"));
    for (int r = 0; r < set.count(); ++r) {
        const QVariant title = set.value(r, column);
        // Untitled rows are skipped, so a title search never lands on them; -1 means no row
        // qualifies.
        if (!title.isNull() && compareTextKeys(title.toString(), text) >= 0) {
            return r;
        }
    }
    return -1;
}

// A search of a list in title order halves it; any other list is searched row by row: both land
// where a search row by row lands, also on a list an edit has put out of order, on untitled
// rows and on a list of another order.
TEST_F(RecordSets, FindFirstLandsWhereARowByRowSearchLandsInEveryList) {
    addSong(QString());  // no title: first in the title list, never found by a title
    addSong(QStringLiteral("zucchero"));
    struct Case {
        const char* name;
        const char* source;
        int edited;  // a row whose title an edit changes first; -1 for none
    };
    const Case cases[] = {
        {"title order", "ListaTitoli", -1},
        {"author order", "ListaAutore", -1},
        {"title order, an edit out of place", "ListaTitoli", 3},
        {"a chosen order", "SELECT * FROM Songs ORDER BY Id DESC", -1},
    };
    // The empty text, single letters, prefixes in other letter case or without accents, and texts
    // meant to fall past the titles, so that both hits and misses occur.
    const char* const typed[] = {"",  "A",      "b",  "BEL", "È",     "e la p",    "L'",
                                 "M", "PERCHÉ", "Pz", "V",   "ZUCCH", "zucchero!", "~"};
    for (const Case& c : cases) {
        auto source = open(QString::fromLatin1(c.source));
        RecordSet& set = source->recordSet();
        // The edit reaches the archive while the row keeps its place in the loaded list, so the
        // title list is out of order when the searches run.
        if (c.edited >= 0) {
            set.setPosition(c.edited);
            set.beginEdit();
            set.setField(QStringLiteral("Titoli"), QStringLiteral("Zanzara"));
            set.save();
        }
        for (const char* text : typed) {
            const QString wanted = QString::fromUtf8(text);
            const int expected = firstAtOrAfter(set, wanted);
            // Starting from row 1 each time shows that a miss leaves the position unchanged.
            set.setPosition(1);
            const bool found = set.findFirst(Criterion::atLeast(QStringLiteral("Titoli"), wanted));
            EXPECT_EQ(found, expected >= 0) << c.name << ": " << text;
            EXPECT_EQ(set.position(), found ? expected : 1) << c.name << ": " << text;
        }
    }
}

// Field names work in any case, and a number text is converted. A true value is stored as -1,
// which the SQL read of Temp, its second column, shows.
TEST_F(RecordSets, FieldNamesInAnyLetterCaseReachTheSameFields) {
    RecordSet& set = list->recordSet();
    EXPECT_EQ(set.field(QStringLiteral("TITOLI")), set.field(QStringLiteral("Titoli")));
    set.beginEdit();
    set.setField(QStringLiteral("sca1"), 3);
    set.setField(QStringLiteral("bpm"), QStringLiteral("120.5"));
    set.setField(QStringLiteral("temp"), true);
    set.save();
    EXPECT_EQ(set.field(QStringLiteral("Sca1")).toInt(), 3);
    EXPECT_DOUBLE_EQ(set.field(QStringLiteral("Bpm")).toDouble(), 120.5);
    EXPECT_EQ(column(QStringLiteral("SELECT Sca1, Temp FROM Songs WHERE Titoli = 'Azzurro'"), 1),
              QStringList{"-1"});
}

// Row 1 is Beata te. Its title and Loop change, the row keeps position 1 after save, and Loop
// written as 1 reads back as -1.
TEST_F(RecordSets, EditIsWrittenAndShownInPlace) {
    RecordSet& set = list->recordSet();
    set.setPosition(1);
    set.beginEdit();
    set.setField(QStringLiteral("Titoli"), QStringLiteral("Bella ciao (live)"));
    set.setField(QStringLiteral("Loop"), 1);
    EXPECT_EQ(current(), QStringLiteral("Bella ciao (live)"));  // read back while editing
    set.save();
    EXPECT_EQ(set.position(), 1);
    EXPECT_EQ(current(), QStringLiteral("Bella ciao (live)"));
    EXPECT_EQ(set.field(QStringLiteral("Loop")).toInt(), -1);  // the archive keeps -1
    EXPECT_EQ(column(QStringLiteral("SELECT Titoli FROM Songs WHERE Loop = -1")),
              QStringList{"Bella ciao (live)"});
}

// The new row is inserted on save and appended to the loaded list while the current row stays at
// 2. moveToLastChanged reaches it, and only refresh moves it to its place in title order, first.
TEST_F(RecordSets, NewRowGoesToTheArchiveAndShowsAtTheEndUntilRefresh) {
    RecordSet& set = list->recordSet();
    set.setPosition(2);
    set.beginNew();
    set.setField(QStringLiteral("Titoli"), QStringLiteral("Albachiara"));
    set.setField(QStringLiteral("Pagina"), QStringLiteral("12"));
    set.save();
    EXPECT_EQ(set.count(), 8);
    EXPECT_EQ(set.position(), 2);  // the current row does not change
    EXPECT_EQ(titles(set).back(), QStringLiteral("Albachiara"));
    set.moveToLastChanged();
    EXPECT_EQ(current(), QStringLiteral("Albachiara"));
    // Empty values of a new row are the table's: a blank, 0, false.
    EXPECT_EQ(set.field(QStringLiteral("Autore")).toString(), QStringLiteral(" "));
    EXPECT_EQ(set.field(QStringLiteral("Pagina")).toInt(), 12);
    EXPECT_EQ(set.field(QStringLiteral("Loop")).toInt(), 0);
    list->refresh();
    EXPECT_EQ(titles(list->recordSet()).front(), QStringLiteral("Albachiara"));
}

// After a new row is saved, an empty list stays at end; the new row is reached only through
// moveToLastChanged.
TEST_F(RecordSets, NewRowInAnEmptyListLeavesItAtEnd) {
    sql(QStringLiteral("DELETE FROM Songs"));
    list->refresh();
    RecordSet& set = list->recordSet();
    set.beginNew();
    set.setField(QStringLiteral("Titoli"), QStringLiteral("Primo"));
    set.save();
    EXPECT_EQ(set.count(), 1);
    EXPECT_TRUE(set.atEnd());
    set.moveToLastChanged();
    EXPECT_EQ(current(), QStringLiteral("Primo"));
}

// Neither change reaches the archive: moveNext drops the edit and refresh drops the new row, so no
// title beginning with M or N is stored.
TEST_F(RecordSets, RefreshDropsAPendingEditAndMovingDropsIt) {
    RecordSet& set = list->recordSet();
    set.beginEdit();
    set.setField(QStringLiteral("Titoli"), QStringLiteral("Mai salvato"));
    set.moveNext();
    EXPECT_EQ(set.editMode(), RecordSet::EditMode::None);
    list->recordSet().beginNew();
    list->recordSet().setField(QStringLiteral("Titoli"), QStringLiteral("Nemmeno questo"));
    list->refresh();
    EXPECT_EQ(list->recordSet().editMode(), RecordSet::EditMode::None);
    EXPECT_EQ(list->recordSet().count(), 7);
    EXPECT_EQ(column(QStringLiteral(
                  "SELECT COUNT(*) FROM Songs WHERE Titoli LIKE 'M%' OR Titoli LIKE 'N%'")),
              QStringList{"0"});
}

// After deleteRow there is no current row until the next move, which lands on the row that
// followed the deleted one. Deleting the last row and moving on reaches the end.
TEST_F(RecordSets, DeleteRemovesTheRowAndTheNextMoveReachesTheFollowingOne) {
    RecordSet& set = list->recordSet();
    set.setPosition(2);  // Bella ciao
    set.deleteRow();
    EXPECT_EQ(set.count(), 6);
    EXPECT_THROW(set.field(QStringLiteral("Titoli")), ArchiveError);
    set.moveNext();
    EXPECT_EQ(current(), QStringLiteral("È la pioggia"));
    EXPECT_EQ(column(QStringLiteral("SELECT COUNT(*) FROM Songs")), QStringList{"6"});
    set.moveLast();
    set.deleteRow();
    set.moveNext();
    EXPECT_TRUE(set.atEnd());
}

// With the only song deleted and the list refreshed, the empty list is both at end and at
// beginning.
TEST_F(RecordSets, DeletingTheOnlySongEmptiesTheList) {
    sql(QStringLiteral("DELETE FROM Songs WHERE Titoli <> 'Volare'"));
    list->refresh();
    list->recordSet().deleteRow();
    list->refresh();
    EXPECT_TRUE(list->recordSet().atEnd());
    EXPECT_TRUE(list->recordSet().atBeginning());
}

// Number fields trim the blanks around a number and refuse text that is no number with
// ArchiveError. An empty text leaves the field null, and setting Colore to 1 is refused as well.
TEST_F(RecordSets, NumberFieldsTakeNumberTextsAndRefuseOthers) {
    RecordSet& set = list->recordSet();
    set.beginEdit();
    set.setField(QStringLiteral("Pagina"), QStringLiteral(" 42 "));
    EXPECT_THROW(set.setField(QStringLiteral("BPM"), QStringLiteral("veloce")), ArchiveError);
    set.setField(QStringLiteral("Sca4"), QString());  // an empty text leaves the field empty
    set.save();
    EXPECT_EQ(set.field(QStringLiteral("Pagina")).toInt(), 42);
    EXPECT_TRUE(set.field(QStringLiteral("Sca4")).isNull());
    set.beginEdit();
    EXPECT_THROW(set.setField(QStringLiteral("Colore"), 1), ArchiveError);
}

// A list of titles alone, with no key column, cannot be changed: beginEdit and deleteRow throw.
TEST_F(RecordSets, ListsWithoutTheKeyCannotBeChanged) {
    auto plain = open(QStringLiteral("SELECT Titoli FROM Songs"));
    EXPECT_FALSE(plain->recordSet().isUpdatable());
    EXPECT_THROW(plain->recordSet().beginEdit(), ArchiveError);
    EXPECT_THROW(plain->recordSet().deleteRow(), ArchiveError);
}

// Past the last row there is no current row, so editing, deleting and setting a field all throw.
TEST_F(RecordSets, EditingWithoutACurrentRowIsRefused) {
    list->recordSet().moveLast();
    list->recordSet().moveNext();
    EXPECT_THROW(list->recordSet().beginEdit(), ArchiveError);
    EXPECT_THROW(list->recordSet().deleteRow(), ArchiveError);
    EXPECT_THROW(list->recordSet().setField(QStringLiteral("Titoli"), QStringLiteral("x")),
                 ArchiveError);
}

}  // namespace
}  // namespace vandrelo
