// Saves and compactions that fail on the way (a folder that takes no new files, a folder gone, a
// write cut short as on a full disk): the user is told, the user's file stays byte for byte as it
// was, ArchiveFile stays, the working copy and the list keep every edit, and the editor goes on.

#include "tests/editor/archive_commands_fixture.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/locked_folder.h"

#include <QFile>

#include <gtest/gtest.h>

namespace vandrelo {
namespace {

using testing::ArchiveCommandsFixture;
using testing::FileSizeLimit;
using testing::LockedFolder;
using testing::TempFolder;

// concerto lives in its own folder under root, so that folder can be locked or removed while the
// user's folder stays writable for expectTheEditorGoesOn.
class FailingSaves : public ArchiveCommandsFixture {
protected:
    void SetUp() override {
        ArchiveCommandsFixture::SetUp();
        concertoFolder = root.file(QStringLiteral("concerti"));
        QDir().mkpath(concertoFolder);
        concerto = makeArchive(QStringLiteral("concerto.vdr"), {"Azzurro", "Roma"}, concertoFolder);
        dialogs.chooseFileNext(concerto);
        commands->apri();
        ASSERT_EQ(state.archiveFile, concerto);
        addSong(QStringLiteral("Volare"));
        addSong(QStringLiteral("L'emozione"));
        // The snapshot holds only Azzurro and Roma, because the two edits exist only in the
        // working copy.
        before = TempFolder::read(concerto);
        dialogs.clear();
        steps.calls.clear();
    }

    // What must hold after any failed save: the user told, with the title of the command; the
    // file untouched; the edits in the list and in the working copy; the list on the working
    // copy, ready for the next edit.
    void expectNothingLost(const QString& title, const QStringList& lines) {
        ASSERT_EQ(dialogs.messages().size(), 1);
        const MessageRequest& told = dialogs.messages().front();
        EXPECT_EQ(told.title, title);
        EXPECT_EQ(told.icon, MessageIcon::Critical);
        EXPECT_EQ(told.buttons, MessageButtons::Ok);
        for (const QString& line : lines) {
            EXPECT_TRUE(told.text.contains(line)) << told.text.toStdString();
        }
        EXPECT_TRUE(told.text.contains(QStringLiteral(
            "Le modifiche non sono andate perse: restano nell'archivio aperto in Brimolta")));
        EXPECT_EQ(TempFolder::read(concerto), before);
        EXPECT_EQ(state.archiveFile, concerto);
        EXPECT_EQ(steps.fileLabel, QStringLiteral("File Archivio: concerto.vdr"));
        EXPECT_EQ(steps.countLabel, QStringLiteral("Canzoni:  4"));
        EXPECT_EQ(listTitles(), kEdited);
        EXPECT_EQ(titlesIn(workingCopy->path()), kEdited);
        EXPECT_EQ(datSongs.database(), workingCopy->path());
        // The list can still take edits after the failure.
        EXPECT_TRUE(datSongs.recordSet().isUpdatable());
    }

    // The editor goes on: one more song, saved under another name.
    void expectTheEditorGoesOn() {
        // The song added after the failure must reach disk too, proving the working copy still
        // takes writes.
        addSong(QStringLiteral("Caruso"));
        dialogs.clear();
        const QString elsewhere = userFile(QStringLiteral("salvataggio.vdr"));
        dialogs.chooseFileNext(elsewhere);
        commands->salvaNome();
        EXPECT_TRUE(dialogs.messages().isEmpty());
        // Five titles: the two from the archive, the two edits and this one, in title order.
        EXPECT_EQ(titlesIn(elsewhere),
                  (QStringList{"Azzurro", "Caruso", "L'emozione", "Roma", "Volare"}));
        EXPECT_EQ(state.archiveFile, elsewhere);
    }

    // These are the titles after SetUp's edits, in the order ListaTitoli returns them.
    const QStringList kEdited{"Azzurro", "L'emozione", "Roma", "Volare"};
    QString concertoFolder;
    QString concerto;
    QByteArray before;
};

TEST_F(FailingSaves, SalvaInAFolderThatTakesNoNewFiles) {
    {
        // The lock lasts only for this block. It is lifted before expectTheEditorGoesOn saves
        // elsewhere.
        LockedFolder locked(concertoFolder);
        if (!locked.locked()) {
            GTEST_SKIP() << "neither permissions nor the immutable attribute stop writes here";
        }
        commands->salva();
        expectNothingLost(
            QStringLiteral("Salva Archivio"),
            {QStringLiteral("Impossibile salvare l'archivio %1. Il file non è "
                            "stato modificato.")
                 .arg(concerto),
             QStringLiteral("Nella cartella %1 non si può scrivere.").arg(concertoFolder)});
        // No temporary file is left in the locked folder.
        EXPECT_EQ(
            QDir(concertoFolder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
            QStringList{"concerto.vdr"});
    }
    expectTheEditorGoesOn();
}

TEST_F(FailingSaves, CompactionInAFolderThatTakesNoNewFiles) {
    {
        LockedFolder locked(concertoFolder);
        if (!locked.locked()) {
            GTEST_SKIP() << "neither permissions nor the immutable attribute stop writes here";
        }
        commands->mncomprimi();
        expectNothingLost(
            QStringLiteral("Salva e Compatta"),
            {QStringLiteral("Nella cartella %1 non si può scrivere.").arg(concertoFolder)});
    }
    expectTheEditorGoesOn();
}

TEST_F(FailingSaves, SalvaAfterTheArchivesFolderWasRemoved) {
    // The folder is removed together with concerto.vdr, while archiveFile still names it.
    ASSERT_TRUE(QDir(concertoFolder).removeRecursively());
    commands->salva();
    // The file is gone with its folder; nothing may appear in its place either.
    before.clear();
    expectNothingLost(QStringLiteral("Salva Archivio"),
                      {QStringLiteral("La cartella %1 non esiste.").arg(concertoFolder)});
    // Saving did not create the folder again.
    EXPECT_FALSE(QFile::exists(concertoFolder));
    expectTheEditorGoesOn();
}

TEST_F(FailingSaves, SalvaConNomeBelowAFileKeepsTheArchiveNameAsItWas) {
    // A regular file is given as if it were a folder. The error must name it, and it must stay as
    // it was.
    const QString notAFolder = root.write(QStringLiteral("documento"), "testo");
    dialogs.chooseFileNext(joinPath(notAFolder, QStringLiteral("serata.vdr")));
    commands->salvaNome();
    expectNothingLost(QStringLiteral("Salva Archivio"),
                      {QStringLiteral("La cartella %1 non esiste.").arg(notAFolder)});
    EXPECT_EQ(TempFolder::read(notAFolder), QByteArray("testo"));
    expectTheEditorGoesOn();
}

TEST_F(FailingSaves, SalvaCutShortAsOnAFullDisk) {
    const qint64 size = QFileInfo(workingCopy->path()).size();
    // The working copy must exceed 8192 bytes, so that half of it is a real limit for the copy.
    ASSERT_GT(size, 8192);
    {
        // The limit on written file size is half the working copy's size, so any full copy of it
        // is cut short. The block ends the limit before the checks.
        FileSizeLimit limit(static_cast<rlim_t>(size / 2));
        if (!limit.applied()) {
            GTEST_SKIP() << "the file size limit cannot be set";
        }
        commands->salva();
    }
    expectNothingLost(QStringLiteral("Salva Archivio"),
                      {QStringLiteral("Impossibile salvare l'archivio %1. Il file non è stato "
                                      "modificato.")
                           .arg(concerto)});
    // The cut-short copy did not stay in the folder.
    EXPECT_EQ(
        QDir(concertoFolder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
        QStringList{"concerto.vdr"});
    expectTheEditorGoesOn();
}

TEST_F(FailingSaves, NuovoWithoutTheTemplateKeepsTheArchiveOpen) {
    // Without the template, Nuovo cannot empty the working copy.
    ASSERT_TRUE(QFile::remove(programFile(QStringLiteral("vuoto.vdr"))));
    dialogs.answerNext(MessageAnswer::Yes);
    commands->mnNuovo();
    // Two boxes: the Nuovo question, then the error.
    ASSERT_EQ(dialogs.messages().size(), 2);
    EXPECT_EQ(dialogs.messages().last().title, QStringLiteral("Nuovo Archivio"));
    EXPECT_TRUE(dialogs.messages().last().text.endsWith(
        QStringLiteral("L'archivio aperto resta com'era.")));
    EXPECT_EQ(state.archiveFile, concerto);
    EXPECT_EQ(listTitles(), kEdited);
    EXPECT_EQ(titlesIn(workingCopy->path()), kEdited);
    // No new song is begun, so the opened archive stays as it was.
    EXPECT_FALSE(steps.calls.contains(QStringLiteral("beginNewSong")));
    EXPECT_EQ(datSongs.database(), workingCopy->path());
}

}  // namespace
}  // namespace vandrelo
