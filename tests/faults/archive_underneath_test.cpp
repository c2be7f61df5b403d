// The editor's saves when the archive or the working copy changed underneath it between "Apri"
// and the save: removed, replaced by another file, replaced by a folder. A save over a file that
// is still a file writes the edits there; anything else fails, says so in Italian, leaves what is
// there as it was and keeps the edits for another save.

#include "tests/editor/archive_commands_fixture.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <functional>

namespace vandrelo {
namespace {

using testing::ArchiveCommandsFixture;
using testing::TempFolder;

enum class Command { Salva, SalvaECompatta };

struct Underneath {
    const char* what;
    std::function<void(const QString& archive, const QString& workingCopy)> change;
    bool saved;             // the edits reach the archive's name
    QStringList saidLines;  // what the failure message holds ("%1": the archive)
};

const QString kEditsKept = QStringLiteral(
    "Le modifiche non sono andate perse: restano nell'archivio aperto in Brimolta e si possono "
    "salvare in un'altra cartella o su un altro disco con \"Salva con nome\".");

const Underneath kChanges[] = {
    {"the archive removed",
     [](const QString& archive, const QString&) { ASSERT_TRUE(QFile::remove(archive)); },
     true,
     {}},
    {"the archive replaced by another file",
     [](const QString& archive, const QString&) {
         QFile::remove(archive);
         QFile other(archive);
         ASSERT_TRUE(other.open(QIODevice::WriteOnly));
         other.write("un altro file");
     },
     true,
     {}},
    {"the archive replaced by a folder",
     [](const QString& archive, const QString&) {
         ASSERT_TRUE(QFile::remove(archive));
         ASSERT_TRUE(QDir().mkpath(archive + QStringLiteral("/dentro")));
     },
     false,
     {QStringLiteral("Impossibile salvare su %1: è una cartella."), kEditsKept}},
};

class ArchiveUnderneath : public ArchiveCommandsFixture {
protected:
    void SetUp() override {
        ArchiveCommandsFixture::SetUp();
        concerto = makeArchive(QStringLiteral("concerto.vdr"), {"Azzurro", "Roma"});
    }

    // Apri, one more song, the change underneath, then the command.
    void run(const Underneath& change, Command command) {
        dialogs.clear();
        if (QFileInfo(concerto).isDir()) {
            QDir(concerto).removeRecursively();
        }
        concerto = makeArchive(QStringLiteral("concerto.vdr"), {"Azzurro", "Roma"});
        dialogs.chooseFileNext(concerto);
        commands->apri();
        ASSERT_EQ(state.archiveFile, concerto);
        addSong(QStringLiteral("Volare"));
        change.change(concerto, workingCopy->path());
        dialogs.clear();
        if (command == Command::Salva) {
            commands->salva();
        } else {
            commands->mncomprimi();
        }
    }

    const QStringList kEdited{"Azzurro", "Roma", "Volare"};
    QString concerto;
};

TEST_F(ArchiveUnderneath, SalvaAndSalvaECompatta) {
    for (const Command command : {Command::Salva, Command::SalvaECompatta}) {
        for (const Underneath& change : kChanges) {
            const std::string what = std::string(change.what) +
                                     (command == Command::Salva ? ", Salva" : ", Salva e Compatta");
            run(change, command);
            if (change.saved) {
                EXPECT_TRUE(dialogs.messages().isEmpty()) << what;
                EXPECT_EQ(titlesIn(concerto), kEdited) << what;
            } else {
                ASSERT_EQ(dialogs.messages().size(), 1) << what;
                const QString said = dialogs.messages().front().text;
                for (const QString& line : change.saidLines) {
                    const QString wanted =
                        line.contains(QStringLiteral("%1")) ? line.arg(concerto) : line;
                    EXPECT_TRUE(said.contains(wanted)) << what << ": " << said.toStdString();
                }
                EXPECT_TRUE(QFileInfo(concerto + QStringLiteral("/dentro")).isDir()) << what;
            }
            // The edits stay in the working copy and the list, for the next save.
            EXPECT_EQ(titlesIn(workingCopy->path()), kEdited) << what;
            EXPECT_EQ(listTitles(), kEdited) << what;
            EXPECT_EQ(QDir(user).entryList(QDir::Files | QDir::Hidden),
                      change.saved ? QStringList{"concerto.vdr"} : QStringList{})
                << what;
        }
    }
}

// The working copy removed underneath the editor (a cleaning program, a full reinstall): the save
// must not write an empty archive over the user's file, and must say what happened.
TEST_F(ArchiveUnderneath, TheWorkingCopyRemovedBeforeSalva) {
    dialogs.chooseFileNext(concerto);
    commands->apri();
    ASSERT_EQ(state.archiveFile, concerto);
    addSong(QStringLiteral("Volare"));
    const QByteArray before = TempFolder::read(concerto);
    ASSERT_TRUE(QFile::remove(workingCopy->path()));
    dialogs.clear();
    commands->salva();
    EXPECT_EQ(TempFolder::read(concerto), before);
    ASSERT_FALSE(dialogs.messages().isEmpty());
    EXPECT_TRUE(dialogs.messages().front().text.contains(
        QStringLiteral("Impossibile salvare l'archivio %1. Il file non è stato modificato.")
            .arg(concerto)))
        << dialogs.messages().front().text.toStdString();
    // A second try does not write an empty archive over it either.
    dialogs.clear();
    commands->salva();
    EXPECT_EQ(TempFolder::read(concerto), before);
}

}  // namespace
}  // namespace vandrelo
