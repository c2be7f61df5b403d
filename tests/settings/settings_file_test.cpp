/*
 * Tests SettingsFile against real folders made by TempFolder. They cover where the file and its
 * backup live, how exists and read treat a missing file, a folder or a pipe, how write replaces
 * content and reports failure, and how backUp numbers its copies. write returns nullopt on success
 * and a message otherwise, backUp returns the path it used or nullopt, and read returns the bytes
 * or nullopt. keepBeforeWriting makes the next write back up the current file first, and that
 * write fails if no backup can be made.
 */
#include "settings/settings_file.h"
#include "tests/support/qt_printers.h"
#include "tests/support/temp_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <sys/stat.h>

#include <gtest/gtest.h>

namespace vandrelo {
namespace {

using testing::TempFolder;

// The backup sits in the same folder as the file and has the same base name with .old in place of
// .ini.
TEST(SettingsFile, NamesTheFileAndItsBackupInTheFolder) {
    SettingsFile file(QStringLiteral("/home/anna/.config"));
    EXPECT_EQ(file.path(), QStringLiteral("/home/anna/.config/Sorvanta.ini"));
    EXPECT_EQ(file.backupPath(), QStringLiteral("/home/anna/.config/Sorvanta.old"));
}

// Points XDG_CONFIG_HOME at a temporary folder, so the default constructor resolves to it. The old
// value is restored before any expectation runs, so a failing check cannot leave the environment
// changed for later tests.
TEST(SettingsFile, DefaultsToTheUserConfigurationFolder) {
    TempFolder config;
    const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
    const bool wasSet = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    const SettingsFile file;
    const QString expected =
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (wasSet) {
        qputenv("XDG_CONFIG_HOME", saved);
    } else {
        qunsetenv("XDG_CONFIG_HOME");
    }
    // Confirms that QStandardPaths honoured the variable, so the two checks below test
    // SettingsFile and not the platform.
    EXPECT_EQ(expected, config.path());
    EXPECT_EQ(file.path(), config.path() + QStringLiteral("/Sorvanta.ini"));
    EXPECT_EQ(file.backupPath(), config.path() + QStringLiteral("/Sorvanta.old"));
}

TEST(SettingsFile, MissingFile) {
    TempFolder folder;
    SettingsFile file(folder.path());
    EXPECT_FALSE(file.exists());
    EXPECT_EQ(file.read(), std::nullopt);
}

TEST(SettingsFile, AFolderInItsPlaceIsNoFile) {
    TempFolder folder;
    // A directory carrying the file's name must count as no file at all.
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("Sorvanta.ini")));
    SettingsFile file(folder.path());
    EXPECT_FALSE(file.exists());
    EXPECT_EQ(file.read(), std::nullopt);
}

TEST(SettingsFile, ReadsTheBytesAsStored) {
    TempFolder folder;
    const QByteArray content("\"2.8\"\r\n\"Perch\xe8\"\r\n");
    folder.write(QStringLiteral("Sorvanta.ini"), content);
    SettingsFile file(folder.path());
    EXPECT_TRUE(file.exists());
    EXPECT_EQ(file.read(), content);
}

TEST(SettingsFile, WriteCreatesTheFolder) {
    TempFolder folder;
    // Two missing folder levels below the temporary folder.
    SettingsFile file(folder.file(QStringLiteral("a/b")));
    EXPECT_EQ(file.write("\"2.8\"\r\n"), std::nullopt);
    EXPECT_TRUE(file.exists());
    EXPECT_EQ(TempFolder::read(folder.file(QStringLiteral("a/b/Sorvanta.ini"))),
              QByteArray("\"2.8\"\r\n"));
}

// Writing a long content and then a short one checks that no tail of the first write survives.
// Listing hidden entries as well checks that no temporary file is left behind.
TEST(SettingsFile, WriteReplacesTheWholeContentAndLeavesNoTemporaryFile) {
    TempFolder folder;
    SettingsFile file(folder.path());
    ASSERT_EQ(file.write(QByteArray(4096, 'x')), std::nullopt);
    ASSERT_EQ(file.write("short"), std::nullopt);
    EXPECT_EQ(file.read(), QByteArray("short"));
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("Sorvanta.ini")});
}

TEST(SettingsFile, WriteOfNothingLeavesAnEmptyFile) {
    TempFolder folder;
    SettingsFile file(folder.path());
    ASSERT_EQ(file.write("old"), std::nullopt);
    ASSERT_EQ(file.write(QByteArray()), std::nullopt);
    EXPECT_EQ(file.read(), QByteArray());
}

// A folder below a regular file can be created by no one, root included.
TEST(SettingsFile, FailedWriteExplainsInItalianAndChangesNothing) {
    TempFolder folder;
    const QString blocker = folder.write(QStringLiteral("plain-file"), "keep");
    // Both targets must fail: the regular file used as if it were the folder, and a folder beneath
    // it.
    for (const QString& target : {blocker, blocker + QStringLiteral("/sub")}) {
        SettingsFile file(target);
        const std::optional<QString> message = file.write("\"2.8\"\r\n");
        ASSERT_TRUE(message.has_value()) << target.toStdString();
        EXPECT_TRUE(message->startsWith(QStringLiteral("Impossibile salvare le impostazioni")))
            << message->toStdString();
        // The message carries the full path of the file that could not be saved.
        EXPECT_TRUE(message->contains(file.path())) << message->toStdString();
        EXPECT_FALSE(file.exists());
    }
    EXPECT_EQ(TempFolder::read(blocker), QByteArray("keep"));
}

// Backups are numbered: a later one never replaces an earlier one, and the same bytes are kept
// only once however many starts back them up.
TEST(SettingsFile, BackUpKeepsEveryEarlierBackup) {
    TempFolder folder;
    SettingsFile file(folder.path());
    ASSERT_EQ(file.write("first version, the longer one"), std::nullopt);
    // The first backup takes the plain .old name.
    EXPECT_EQ(file.backUp(), file.backupPath());
    EXPECT_EQ(file.backUp(), file.backupPath());  // the same bytes: no second copy

    ASSERT_EQ(file.write("second"), std::nullopt);
    // Different bytes take the next free number.
    EXPECT_EQ(file.backUp(), file.backupPath() + QStringLiteral(".1"));
    ASSERT_EQ(file.write("third"), std::nullopt);
    EXPECT_EQ(file.backUp(), file.backupPath() + QStringLiteral(".2"));
    ASSERT_EQ(file.write("second"), std::nullopt);
    // These bytes already sit in .1, so that copy is returned instead of making a .3.
    EXPECT_EQ(file.backUp(), file.backupPath() + QStringLiteral(".1"));

    EXPECT_EQ(TempFolder::read(file.backupPath()), QByteArray("first version, the longer one"));
    EXPECT_EQ(TempFolder::read(file.backupPath() + ".1"), QByteArray("second"));
    EXPECT_EQ(TempFolder::read(file.backupPath() + ".2"), QByteArray("third"));
    // Sorted by name, the listing shows exactly the file and three backups and nothing else.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
              (QStringList{QStringLiteral("Sorvanta.ini"), QStringLiteral("Sorvanta.old"),
                           QStringLiteral("Sorvanta.old.1"), QStringLiteral("Sorvanta.old.2")}));
}

TEST(SettingsFile, BackUpWithoutAFileFailsAndKeepsTheEarlierBackup) {
    TempFolder folder;
    folder.write(QStringLiteral("Sorvanta.old"), "earlier");
    SettingsFile file(folder.path());
    // With nothing to copy, backUp returns nullopt and leaves the earlier backup untouched.
    EXPECT_EQ(file.backUp(), std::nullopt);
    EXPECT_EQ(TempFolder::read(file.backupPath()), QByteArray("earlier"));
}

// A file that must be kept is never replaced without its backup.
TEST(SettingsFile, AFileToKeepIsBackedUpBeforeItIsReplaced) {
    TempFolder folder;
    folder.write(QStringLiteral("Sorvanta.ini"), "damaged");
    folder.write(QStringLiteral("Sorvanta.old"), "earlier");
    SettingsFile file(folder.path());
    // The plain .old name already holds other bytes, so the kept copy of the damaged file goes to
    // .1.
    file.keepBeforeWriting();
    ASSERT_EQ(file.write("new"), std::nullopt);
    EXPECT_EQ(TempFolder::read(file.backupPath()), QByteArray("earlier"));
    EXPECT_EQ(TempFolder::read(file.backupPath() + ".1"), QByteArray("damaged"));
    EXPECT_EQ(file.read(), QByteArray("new"));
    // Kept once: later saves replace the file as usual.
    ASSERT_EQ(file.write("newer"), std::nullopt);
    // The keep request is used up by one write, so no further backup appears.
    EXPECT_FALSE(QFileInfo::exists(file.backupPath() + ".2"));
}

TEST(SettingsFile, AFileThatCannotBeKeptIsNotReplaced) {
    TempFolder folder;
    folder.write(QStringLiteral("Sorvanta.ini"), "damaged");
    // Every backup name taken by a folder: no copy can be made.
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("Sorvanta.old")));
    // The test expects that no name beyond .old.999 is tried. If one were, the copy would succeed
    // and the write would go ahead.
    for (int i = 1; i < 1000; ++i) {
        ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("Sorvanta.old.%1").arg(i)));
    }
    SettingsFile file(folder.path());
    file.keepBeforeWriting();
    const std::optional<QString> message = file.write("new");
    ASSERT_TRUE(message.has_value());
    EXPECT_TRUE(message->contains(QStringLiteral("non è stato sostituito")))
        << message->toStdString();
    // The refused write leaves the original bytes in place.
    EXPECT_EQ(file.read(), QByteArray("damaged"));
}

// Only the head of a file is ever read: a huge one costs neither time nor memory.
TEST(SettingsFile, ReadsNoMoreThanItsLimit) {
    TempFolder folder;
    folder.write(QStringLiteral("Sorvanta.ini"), QByteArray(3 * 1024 * 1024, ','));
    const SettingsFile file(folder.path());
    const std::optional<QByteArray> bytes = file.read();
    ASSERT_TRUE(bytes.has_value());
    // The result is one byte longer than 256 KiB, which is enough to tell a file over the limit
    // from one exactly at it.
    EXPECT_EQ(bytes->size(), 256 * 1024 + 1);
}

// A pipe in the file's place would block a read for ever.
TEST(SettingsFile, APipeIsNoFile) {
    TempFolder folder;
    // Creates a named pipe with owner-only permissions under the settings file's name.
    ASSERT_EQ(
        ::mkfifo(QFile::encodeName(folder.file(QStringLiteral("Sorvanta.ini"))).constData(), 0600),
        0);
    const SettingsFile file(folder.path());
    EXPECT_FALSE(file.exists());
    QString problem;
    // The overload with an out-parameter also fills in a description of why nothing was read.
    EXPECT_EQ(file.read(&problem), std::nullopt);
    EXPECT_FALSE(problem.isEmpty());
}

}  // namespace
}  // namespace vandrelo
