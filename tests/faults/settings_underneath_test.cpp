// The player's small files when their folder takes no new files, or when the file was replaced by
// something else underneath the player: the write fails and says so, what was there stays as it
// was, and once the folder is writable again the same write works.

#include "settings/port_choice.h"
#include "settings/settings_file.h"
#include "settings/side_file.h"
#include "tests/support/locked_folder.h"
#include "tests/support/temp_folder.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <functional>

namespace vandrelo {
namespace {

using testing::TempFolder;

struct SmallFile {
    const char* what;
    QString name;
    QByteArray before;
    // Writes new content; true when it says it wrote, `said` being its message otherwise.
    std::function<bool(const QString& folder, QString& said)> write;
};

const SmallFile kSmallFiles[] = {
    {"settings file", QStringLiteral("Sorvanta.ini"), "\"/home/palco/loop/\"\r\n",
     [](const QString& folder, QString& said) {
         const std::optional<QString> failure = SettingsFile(folder).write("[nuove]\r\n");
         said = failure.value_or(QString());
         return !failure.has_value();
     }},
    {"station file", QStringLiteral("Sorvanta-postazione.txt"), "UscitaClick=JACK\n",
     [](const QString& folder, QString&) {
         return stationFile(folder).setValue(station_key::kWindow, QStringLiteral("1,2,800,600"));
     }},
    {"pedal file", QStringLiteral("Sorvanta-pedali.txt"), "Porta=LPT1:\n",
     [](const QString& folder, QString&) {
         return PortChoice(folder).rememberPort(QStringLiteral("LPT2:"));
     }},
};

void expectSaid(const SmallFile& file, const QString& said, const QString& folder) {
    if (file.name == QStringLiteral("Sorvanta.ini")) {
        EXPECT_EQ(said, QStringLiteral("Impossibile salvare le impostazioni nel file %1. Le "
                                       "modifiche valgono fino alla chiusura del programma.")
                            .arg(QDir(folder).filePath(file.name)));
    }
}

TEST(SmallFilesUnderneath, AFolderThatTakesNoNewFiles) {
    for (const SmallFile& file : kSmallFiles) {
        TempFolder root;
        const QString path = root.write(file.name, file.before);
        QString said;
        {
            testing::LockedFolder locked(root.path());
            if (!locked.locked()) {
                GTEST_SKIP() << "neither permissions nor the immutable attribute stop writes here";
            }
            EXPECT_FALSE(file.write(root.path(), said)) << file.what;
        }
        expectSaid(file, said, root.path());
        EXPECT_EQ(TempFolder::read(path), file.before) << file.what;
        EXPECT_EQ(QDir(root.path()).entryList(QDir::Files | QDir::Hidden), QStringList{file.name})
            << file.what;
        EXPECT_TRUE(file.write(root.path(), said)) << file.what;
        EXPECT_NE(TempFolder::read(path), file.before) << file.what;
    }
}

// A folder where the file was: nothing is put in its place, and what the folder holds stays.
TEST(SmallFilesUnderneath, TheFileReplacedByAFolder) {
    for (const SmallFile& file : kSmallFiles) {
        TempFolder root;
        const QString inside = root.write(file.name + QStringLiteral("/dentro.txt"), "tenuto");
        QString said;
        EXPECT_FALSE(file.write(root.path(), said)) << file.what;
        expectSaid(file, said, root.path());
        EXPECT_TRUE(QFileInfo(root.file(file.name)).isDir()) << file.what;
        EXPECT_EQ(TempFolder::read(inside), QByteArray("tenuto")) << file.what;
        EXPECT_EQ(QDir(root.path()).entryList(QDir::Files | QDir::Hidden), QStringList{})
            << file.what;
    }
}

// The file removed between two writes: the next write makes it again.
TEST(SmallFilesUnderneath, TheFileRemovedBetweenTwoWrites) {
    for (const SmallFile& file : kSmallFiles) {
        TempFolder root;
        const QString path = root.write(file.name, file.before);
        QString said;
        ASSERT_TRUE(file.write(root.path(), said)) << file.what;
        ASSERT_TRUE(QFile::remove(path));
        EXPECT_TRUE(file.write(root.path(), said)) << file.what;
        EXPECT_FALSE(TempFolder::read(path).isEmpty()) << file.what;
    }
}

}  // namespace
}  // namespace vandrelo
