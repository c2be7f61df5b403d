#include "settings/settings_file.h"
#include "tests/support/qt_printers.h"
#include "tests/support/temp_folder.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace vandrelo {
namespace {

using testing::TempFolder;

TEST(SettingsFile, NamesTheFileAndItsBackupInTheFolder) {
    const SettingsFile file(QStringLiteral("/home/anna/.config"));
    EXPECT_EQ(file.path(), QStringLiteral("/home/anna/.config/Sorvanta.ini"));
    EXPECT_EQ(file.backupPath(), QStringLiteral("/home/anna/.config/Sorvanta.old"));
}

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
    EXPECT_EQ(expected, config.path());
    EXPECT_EQ(file.path(), config.path() + QStringLiteral("/Sorvanta.ini"));
    EXPECT_EQ(file.backupPath(), config.path() + QStringLiteral("/Sorvanta.old"));
}

TEST(SettingsFile, MissingFile) {
    TempFolder folder;
    const SettingsFile file(folder.path());
    EXPECT_FALSE(file.exists());
    EXPECT_EQ(file.read(), std::nullopt);
}

TEST(SettingsFile, AFolderInItsPlaceIsNoFile) {
    TempFolder folder;
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("Sorvanta.ini")));
    const SettingsFile file(folder.path());
    EXPECT_FALSE(file.exists());
    EXPECT_EQ(file.read(), std::nullopt);
}

TEST(SettingsFile, ReadsTheBytesAsStored) {
    TempFolder folder;
    const QByteArray content("\"2.8\"\r\n\"Perch\xe8\"\r\n");
    folder.write(QStringLiteral("Sorvanta.ini"), content);
    const SettingsFile file(folder.path());
    EXPECT_TRUE(file.exists());
    EXPECT_EQ(file.read(), content);
}

TEST(SettingsFile, WriteCreatesTheFolder) {
    TempFolder folder;
    const SettingsFile file(folder.file(QStringLiteral("a/b")));
    EXPECT_EQ(file.write("\"2.8\"\r\n"), std::nullopt);
    EXPECT_TRUE(file.exists());
    EXPECT_EQ(TempFolder::read(folder.file(QStringLiteral("a/b/Sorvanta.ini"))),
              QByteArray("\"2.8\"\r\n"));
}

TEST(SettingsFile, WriteReplacesTheWholeContentAndLeavesNoTemporaryFile) {
    TempFolder folder;
    const SettingsFile file(folder.path());
    ASSERT_EQ(file.write(QByteArray(4096, 'x')), std::nullopt);
    ASSERT_EQ(file.write("short"), std::nullopt);
    EXPECT_EQ(file.read(), QByteArray("short"));
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("Sorvanta.ini")});
}

TEST(SettingsFile, WriteOfNothingLeavesAnEmptyFile) {
    TempFolder folder;
    const SettingsFile file(folder.path());
    ASSERT_EQ(file.write("old"), std::nullopt);
    ASSERT_EQ(file.write(QByteArray()), std::nullopt);
    EXPECT_EQ(file.read(), QByteArray());
}

// A folder below a regular file can be created by no one, root included.
TEST(SettingsFile, FailedWriteExplainsInItalianAndChangesNothing) {
    TempFolder folder;
    const QString blocker = folder.write(QStringLiteral("plain-file"), "keep");
    for (const QString& target : {blocker, blocker + QStringLiteral("/sub")}) {
        const SettingsFile file(target);
        const std::optional<QString> message = file.write("\"2.8\"\r\n");
        ASSERT_TRUE(message.has_value()) << target.toStdString();
        EXPECT_TRUE(message->startsWith(QStringLiteral("Impossibile salvare le impostazioni")))
            << message->toStdString();
        EXPECT_TRUE(message->contains(file.path())) << message->toStdString();
        EXPECT_FALSE(file.exists());
    }
    EXPECT_EQ(TempFolder::read(blocker), QByteArray("keep"));
}

TEST(SettingsFile, BackUpCopiesAndReplacesAnEarlierBackup) {
    TempFolder folder;
    const SettingsFile file(folder.path());
    ASSERT_EQ(file.write("first version, the longer one"), std::nullopt);
    ASSERT_TRUE(file.backUp());
    EXPECT_EQ(TempFolder::read(file.backupPath()), QByteArray("first version, the longer one"));

    ASSERT_EQ(file.write("second"), std::nullopt);
    ASSERT_TRUE(file.backUp());
    EXPECT_EQ(TempFolder::read(file.backupPath()), QByteArray("second"));
    EXPECT_EQ(file.read(), QByteArray("second"));
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
              (QStringList{QStringLiteral("Sorvanta.ini"), QStringLiteral("Sorvanta.old")}));
}

TEST(SettingsFile, BackUpWithoutAFileFailsAndKeepsTheEarlierBackup) {
    TempFolder folder;
    folder.write(QStringLiteral("Sorvanta.old"), "earlier");
    const SettingsFile file(folder.path());
    EXPECT_FALSE(file.backUp());
    EXPECT_EQ(TempFolder::read(file.backupPath()), QByteArray("earlier"));
}

}  // namespace
}  // namespace vandrelo
