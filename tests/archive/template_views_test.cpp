/*
 * Checks the views of the empty template and of an archive holding six songs, each read through a
 * connection that the fixture opens on the archive. With no songs, every list must be empty and
 * stand at both ends at once, and the main lists must carry the columns the windows read and stay
 * updatable. FilledViews adds songs whose titles and authors differ in case and accents, with
 * scattered setlist positions and yes/no values. On those songs the checks cover the sort orders,
 * the setlists, the loop and audio selections, the stored yes/no values, and whether the sqlite3
 * tool prints the same order.
 */
#include "tests/archive/archive_fixture.h"

#include <QProcess>

#include <gtest/gtest.h>

namespace vandrelo {
namespace {

using testing::ArchiveFixture;

// Two main lists plus three kinds of list for each of the five setlists: 17 view names in all.
QStringList allViews() {
    QStringList views{QStringLiteral("ListaTitoli"), QStringLiteral("ListaAutore")};
    for (int n = 1; n <= 5; ++n) {
        views << QStringLiteral("Scaletta%1").arg(n) << QStringLiteral("ScaBre%1").arg(n)
              << QStringLiteral("SongBreTit%1").arg(n);
    }
    return views;
}

class TemplateViews : public ArchiveFixture {};

// An empty record set must report both atEnd and atBeginning, with no current row, so that
// navigation finds nothing to move to.
TEST_F(TemplateViews, EveryListOfTheEmptyTemplateIsEmptyAtEndAndAtBeginning) {
    for (const QString& view : allViews()) {
        auto connection = open(view);
        const RecordSet& set = connection->recordSet();
        EXPECT_EQ(set.count(), 0) << view.toStdString();
        EXPECT_TRUE(set.atEnd()) << view.toStdString();
        EXPECT_TRUE(set.atBeginning()) << view.toStdString();
        EXPECT_FALSE(set.hasCurrentRow());
    }
}

TEST_F(TemplateViews, ListsCarryTheColumnsTheWindowsNeed) {
    // fieldIndex gives a negative value for a name the list lacks, so a check of at least 0 means
    // the column is there.
    const QStringList songFields{"Titoli",  "Autore",  "Pagina", "Capotasto", "BPM",
                                 "Groove1", "Groove2", "Loop",   "Note",      "Temp",
                                 "Sca1",    "Sca2",    "Sca3",   "Sca4",      "Sca5"};
    for (const QString& view : {QStringLiteral("ListaTitoli"), QStringLiteral("ListaAutore"),
                                QStringLiteral("Scaletta3")}) {
        auto connection = open(view);
        for (const QString& field : songFields) {
            EXPECT_GE(connection->recordSet().fieldIndex(field), 0)
                << view.toStdString() << " " << field.toStdString();
        }
        EXPECT_TRUE(connection->recordSet().isUpdatable());
    }
    // Each brief setlist view n must carry its own Sca column n besides Titoli and BPM; SongBreTit
    // n must have at least three fields, among them the same pair.
    for (int n = 1; n <= 5; ++n) {
        auto brief = open(QStringLiteral("ScaBre%1").arg(n));
        for (const QString& field :
             {QStringLiteral("Sca%1").arg(n), QStringLiteral("Titoli"), QStringLiteral("BPM")}) {
            EXPECT_GE(brief->recordSet().fieldIndex(field), 0) << field.toStdString();
        }
        auto offered = open(QStringLiteral("SongBreTit%1").arg(n));
        EXPECT_GE(offered->recordSet().fieldNames().size(), 3);
        EXPECT_GE(offered->recordSet().fieldIndex(QStringLiteral("Titoli")), 0);
        EXPECT_GE(offered->recordSet().fieldIndex(QStringLiteral("Sca%1").arg(n)), 0);
    }
}

// Six songs: Sca2 positions are 4, 1, 2, null and 0, and Amore sets none. Loop is -1 on Eagle and
// 1 on Amore, and the authors mix upper case, lower case and an accented initial.
class FilledViews : public ArchiveFixture {
protected:
    void SetUp() override {
        ArchiveFixture::SetUp();
        addSong(QStringLiteral("zeta"), {{"Autore", "Bruno"}, {"Sca2", 4}});
        addSong(QStringLiteral("Eagle"),
                {{"Autore", "andrea"}, {"Sca2", 1}, {"Loop", -1}, {"Groove1", "x"}});
        addSong(QStringLiteral("È la pioggia"),
                {{"Autore", "Èlio"}, {"Groove1", "pioggia.mp3"}, {"Sca2", 2}});
        addSong(QStringLiteral("ape"),
                {{"Autore", "Carlo"}, {"Groove1", " "}, {"Sca2", QVariant()}});
        addSong(QStringLiteral("Perché"),
                {{"Autore", "dario"}, {"Groove1", "perche.mp3"}, {"Sca2", 0}});
        addSong(QStringLiteral("Amore"), {{"Autore", "Zeno"}, {"Loop", 1}, {"Groove1", "AMO.wav"}});
    }
};

// Titles sort on folded keys: "Amore" comes before "ape" because case is ignored, and "È la
// pioggia" folds to "e la pioggia", whose space sorts before the "a" of "eagle". Authors sort as
// andrea, Bruno, Carlo, dario, Èlio, Zeno.
TEST_F(FilledViews, OrdersIgnoreCaseAndPlaceAccentedTitlesAmongTheirLetters) {
    EXPECT_EQ(titles(open(QStringLiteral("ListaTitoli"))->recordSet()),
              (QStringList{"Amore", "ape", "È la pioggia", "Eagle", "Perché", "zeta"}));
    EXPECT_EQ(titles(open(QStringLiteral("ListaAutore"))->recordSet()),
              (QStringList{"Eagle", "zeta", "ape", "Perché", "È la pioggia", "Amore"}));
}

TEST_F(FilledViews, SetlistsShowPositiveLeadingPositionsInOrderWithGaps) {
    // positions 1, 2, 4; 0 and null are not in the setlist
    EXPECT_EQ(titles(open(QStringLiteral("Scaletta2"))->recordSet()),
              (QStringList{"Eagle", "È la pioggia", "zeta"}));
    // The brief setlist view must show the same songs in the same order as the full one.
    EXPECT_EQ(titles(open(QStringLiteral("ScaBre2"))->recordSet()),
              (QStringList{"Eagle", "È la pioggia", "zeta"}));
    // No song has a Sca1 position, so that setlist is empty.
    EXPECT_EQ(open(QStringLiteral("Scaletta1"))->recordSet().count(), 0);
}

TEST_F(FilledViews, LoopAndMp3SelectionsOfThePrograms) {
    // The loop selection lists every loop song whatever Groove1 holds; the song without audio
    // (not a loop, Groove1 a blank) is in neither selection.
    EXPECT_EQ(
        titles(open(QStringLiteral("SELECT * FROM ListaTitoli WHERE Loop = -1 OR Groove1 = NULL"))
                   ->recordSet()),
        (QStringList{"Amore", "Eagle"}));
    // The audio selection keeps non-loop songs whose Groove1 is longer than four characters, so
    // ape's single blank is left out, and Amore is left out as a loop song.
    EXPECT_EQ(
        titles(open(QStringLiteral("SELECT * FROM ListaTitoli WHERE Loop = 0 AND Len(Groove1) >4 "))
                   ->recordSet()),
        (QStringList{"È la pioggia", "Perché"}));
    // A trailing space after the view name must still return all six songs.
    EXPECT_EQ(open(QStringLiteral("SELECT * FROM ListaTitoli "))->recordSet().count(), 6);
}

// Amore was written with Loop 1 yet reads -1, zeta's Temp of 5 reads -1, and ape's text 'True'
// reads 0; the expected lists follow the songs in Id order.
TEST_F(FilledViews, YesNoFieldsHoldMinusOneWhoeverWritesThem) {
    sql(QStringLiteral("UPDATE Songs SET Temp = 5 WHERE Titoli = 'zeta'"));
    sql(QStringLiteral("UPDATE Songs SET Temp = 'True' WHERE Titoli = 'ape'"));
    EXPECT_EQ(column(QStringLiteral("SELECT Loop, Temp FROM Songs ORDER BY Id")),
              (QStringList{"0", "-1", "0", "0", "0", "-1"}));
    EXPECT_EQ(column(QStringLiteral("SELECT Temp FROM Songs ORDER BY Id")),
              (QStringList{"-1", "0", "0", "0", "0", "0"}));
}

// The archive must stay readable, in the same order, by the plain sqlite3 tool, which knows none
// of the programs' own functions.
TEST_F(FilledViews, PlainSqliteToolReadsEveryViewInTheSameOrder) {
    // Each view is read by a separate sqlite3 process, which gets 20 seconds and must exit with 0;
    // on failure its error output is shown.
    for (const QString& view : allViews()) {
        QProcess tool;
        tool.start(QStringLiteral("sqlite3"),
                   {archive, QStringLiteral("SELECT Titoli FROM %1").arg(view)});
        ASSERT_TRUE(tool.waitForFinished(20000));
        ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
        QStringList printed =
            QString::fromUtf8(tool.readAllStandardOutput()).split(QLatin1Char('\n'));
        // The output ends with a newline, so the split leaves an empty last entry, which is
        // dropped before comparing.
        printed.removeAll(QString());
        EXPECT_EQ(printed, titles(open(view)->recordSet())) << view.toStdString();
    }
}

}  // namespace
}  // namespace vandrelo
