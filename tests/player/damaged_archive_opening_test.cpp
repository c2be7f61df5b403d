// Damaged and hostile archives in the running player: a damaged archive is refused and the list
// that was open stays; a list whose SQL never ends is stopped with a message; a write that a kill
// interrupted in the working copy is never applied to the next start's working copy.

#include "archive/sqlite_db.h"
#include "tests/archive/damaged_archives.h"
#include "tests/player/player_fixture.h"

#include <QFile>

#include <gtest/gtest.h>

namespace vandrelo {
namespace {

using testing::PlayerFixture;
using testing::TempFolder;

const QByteArray kSettings =
    "\"2.8\"\r\n\"/loop/\"\r\n5000,50,1,4\r\n\"Arial\",10,#FALSE#,#FALSE#\r\n40,200,700,500\r\n"
    "12648447,-2147483641,16377542,-2147483641\r\n-1,-1,-1,0,0,0,-1\r\n\r\n\r\n\r\n\r\n\r\n\r\n"
    "\r\n\r\n\r\n\r\n170,55,41,40,40,100,100,100\r\n";

class DamagedArchiveOpening : public PlayerFixture {
protected:
    void SetUp() override {
        PlayerFixture::SetUp();
        writeSettings(kSettings);
        testing::makeSongArchive(testing::templatePath(), concerto, 300);
    }

    // Starts the player and opens "concerto.vdr".
    void startWithConcerto() {
        ASSERT_EQ(player().load(), Player::Start::Ready);
        player().archiveOpening().drop({concerto});
        ASSERT_EQ(view.songCount, QStringLiteral("Songs: 300"));
        ASSERT_TRUE(dialogs.messages().isEmpty());
    }

    QString workingCopy() { return player().workingCopy()->path(); }
    QString firstTitle() {
        const RecordSet& set = player().songList().data1().recordSet();
        return set.value(0, set.fieldIndex(QStringLiteral("Titoli"))).toString();
    }
    // What the main window shows of the open archive.
    QStringList shown() {
        return {view.songCount, view.caption, firstTitle(), player().values().archivePath};
    }

    QString concerto = root.file(QStringLiteral("concerto.vdr"));
};

const QString kDamaged = QStringLiteral(
    "L'archivio %1 è danneggiato e non si può aprire. Il file non è stato modificato: usare una "
    "copia di riserva dell'archivio.");

TEST_F(DamagedArchiveOpening, IsRefusedAndTheListThatWasOpenStays) {
    startWithConcerto();
    const QStringList before = shown();
    const QByteArray working = TempFolder::read(workingCopy());
    const QString damaged = root.file(QStringLiteral("rovinato.vdr"));
    testing::makeSongArchive(testing::templatePath(), damaged, 300);
    testing::zeroSongsPage(damaged);

    player().archiveOpening().drop({damaged});

    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_EQ(dialogs.messages().front().text, kDamaged.arg(damaged));
    EXPECT_EQ(dialogs.messages().front().title, QStringLiteral("Vandrelo"));
    EXPECT_EQ(shown(), before);
    EXPECT_EQ(player().songList().data1().recordSet().count(), 300);
    EXPECT_EQ(TempFolder::read(workingCopy()), working);

    // The same for the archive that is open, damaged on disk since: "Aggiorna" keeps the list.
    testing::zeroSongsPage(concerto);
    player().archiveOpening().aggiorna();
    ASSERT_EQ(dialogs.messages().size(), 2);
    EXPECT_EQ(dialogs.messages().back().text, kDamaged.arg(concerto));
    EXPECT_EQ(shown(), before);
}

TEST_F(DamagedArchiveOpening, AListWhoseSqlNeverEndsStopsWithAMessageAndOpeningMendsIt) {
    startWithConcerto();
    {
        // Made by hand in the working copy, as no archive can bring it there.
        SqliteDb db(workingCopy());
        db.exec(QStringLiteral("DROP VIEW ListaAutore"));
        db.exec(QStringLiteral(
            "CREATE VIEW ListaAutore AS WITH RECURSIVE r(n) AS (SELECT 1 UNION ALL SELECT n + 1 "
            "FROM r) SELECT Songs.* FROM Songs WHERE (SELECT max(n) FROM r) < 0"));
    }

    player().songList().selectView(1);

    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_EQ(dialogs.messages().front().text,
              QStringLiteral("La lettura dell'archivio %1 richiedeva troppo tempo ed è stata "
                             "interrotta. Riaprire l'archivio con Apri.")
                  .arg(workingCopy()));
    EXPECT_EQ(view.songCount, QStringLiteral("Songs: 0"));

    player().archiveOpening().aggiorna();
    EXPECT_EQ(dialogs.messages().size(), 1);
    EXPECT_EQ(view.songCount, QStringLiteral("Songs: 300"));
    EXPECT_EQ(firstTitle(), QStringLiteral("Canzone 017"));  // the first of "Autore 0"
}

TEST_F(DamagedArchiveOpening, AnInterruptedWriteInTheWorkingCopyIsNotAppliedAtTheNextStart) {
    // The working copy of the last run held 300 songs when a kill interrupted a write on it.
    const QString left = QDir(programFolder()).filePath(QStringLiteral("sorvanta.vdr"));
    testing::makeSongArchive(testing::templatePath(), left, 300);
    testing::interruptWrite(left);
    ASSERT_TRUE(QFile::exists(left + QStringLiteral("-journal")));

    ASSERT_EQ(player().load(), Player::Start::Ready);

    EXPECT_EQ(workingCopy(), left);
    EXPECT_TRUE(dialogs.messages().isEmpty());
    EXPECT_EQ(view.songCount, QStringLiteral("Songs: 0"));
    EXPECT_EQ(testing::integrityOf(left), QStringLiteral("ok"));
    EXPECT_EQ(testing::songCount(left), 0);
    EXPECT_FALSE(QFile::exists(left + QStringLiteral("-journal")));
}

}  // namespace
}  // namespace vandrelo
