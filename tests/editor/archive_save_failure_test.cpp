// Saves and compactions that fail on the way (a folder that takes no new files, a folder gone, a
// write cut short as on a full disk): the user is told, the user's file stays byte for byte as it
// was, ArchiveFile stays, the working copy and the list keep every edit, and the editor goes on.

#include "tests/editor/archive_commands_fixture.h"

#include <QFile>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <unistd.h>
#include <csignal>

namespace vandrelo {
namespace {

using testing::ArchiveCommandsFixture;
using testing::TempFolder;

bool canCreateFileIn(const QString& folder) {
    QFile probe(joinPath(folder, QStringLiteral(".prova")));
    if (!probe.open(QIODevice::WriteOnly)) {
        return false;
    }
    probe.close();
    probe.remove();
    return true;
}

// A folder that takes no new files. Its permissions do that, except for root, whom they do not
// stop: then the file system's immutable attribute does, which binds root too (the files already
// there can still be written in place, which a save never does).
class LockedFolder {
public:
    explicit LockedFolder(QString folder) : folder_(std::move(folder)) {
        QFile::setPermissions(folder_, QFile::ReadOwner | QFile::ExeOwner);
        if (!canCreateFileIn(folder_)) {
            locked_ = true;
            return;
        }
        immutable_ = setImmutable(true);
        locked_ = !canCreateFileIn(folder_);
    }
    ~LockedFolder() {
        if (immutable_) {
            setImmutable(false);
        }
        QFile::setPermissions(folder_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    LockedFolder(const LockedFolder&) = delete;
    LockedFolder& operator=(const LockedFolder&) = delete;

    bool locked() const { return locked_; }

private:
    bool setImmutable(bool on) {
        const int fd = ::open(folder_.toLocal8Bit().constData(), O_RDONLY | O_DIRECTORY);
        if (fd < 0) {
            return false;
        }
        int flags = 0;
        bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        if (done) {
            flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
            done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        ::close(fd);
        return done;
    }

    QString folder_;
    bool locked_ = false;
    bool immutable_ = false;
};

// Files of this process may not grow past `bytes`: a write beyond it fails as it does on a full
// disk (EFBIG instead of ENOSPC), for root too and without mounting anything.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &before_);
        signalBefore_ = std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{bytes, before_.rlim_max};
        applied_ = setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &before_);
        std::signal(SIGXFSZ, signalBefore_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

    bool applied() const { return applied_; }

private:
    rlimit before_{};
    void (*signalBefore_)(int) = nullptr;
    bool applied_ = false;
};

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
        EXPECT_TRUE(datSongs.recordSet().isUpdatable());
    }

    // The editor goes on: one more song, saved under another name.
    void expectTheEditorGoesOn() {
        addSong(QStringLiteral("Caruso"));
        dialogs.clear();
        const QString elsewhere = userFile(QStringLiteral("salvataggio.vdr"));
        dialogs.chooseFileNext(elsewhere);
        commands->salvaNome();
        EXPECT_TRUE(dialogs.messages().isEmpty());
        EXPECT_EQ(titlesIn(elsewhere),
                  (QStringList{"Azzurro", "Caruso", "L'emozione", "Roma", "Volare"}));
        EXPECT_EQ(state.archiveFile, elsewhere);
    }

    const QStringList kEdited{"Azzurro", "L'emozione", "Roma", "Volare"};
    QString concertoFolder;
    QString concerto;
    QByteArray before;
};

TEST_F(FailingSaves, SalvaInAFolderThatTakesNoNewFiles) {
    {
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
    ASSERT_TRUE(QDir(concertoFolder).removeRecursively());
    commands->salva();
    // The file is gone with its folder; nothing may appear in its place either.
    before.clear();
    expectNothingLost(QStringLiteral("Salva Archivio"),
                      {QStringLiteral("La cartella %1 non esiste.").arg(concertoFolder)});
    EXPECT_FALSE(QFile::exists(concertoFolder));
    expectTheEditorGoesOn();
}

TEST_F(FailingSaves, SalvaConNomeBelowAFileKeepsTheArchiveNameAsItWas) {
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
    ASSERT_GT(size, 8192);
    {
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
    EXPECT_EQ(
        QDir(concertoFolder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
        QStringList{"concerto.vdr"});
    expectTheEditorGoesOn();
}

TEST_F(FailingSaves, NuovoWithoutTheTemplateKeepsTheArchiveOpen) {
    ASSERT_TRUE(QFile::remove(programFile(QStringLiteral("vuoto.vdr"))));
    dialogs.answerNext(MessageAnswer::Yes);
    commands->mnNuovo();
    ASSERT_EQ(dialogs.messages().size(), 2);
    EXPECT_EQ(dialogs.messages().last().title, QStringLiteral("Nuovo Archivio"));
    EXPECT_TRUE(dialogs.messages().last().text.endsWith(
        QStringLiteral("L'archivio aperto resta com'era.")));
    EXPECT_EQ(state.archiveFile, concerto);
    EXPECT_EQ(listTitles(), kEdited);
    EXPECT_EQ(titlesIn(workingCopy->path()), kEdited);
    EXPECT_FALSE(steps.calls.contains(QStringLiteral("beginNewSong")));
    EXPECT_EQ(datSongs.database(), workingCopy->path());
}

}  // namespace
}  // namespace vandrelo
