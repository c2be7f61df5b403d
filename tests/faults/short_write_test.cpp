// Writes that run out of space at their very end, when the last piece of the file goes out of
// QSaveFile's buffer at commit(): the write must fail and say so, and the file stay as it was.
// QSaveFile (Qt 6.4) does not check that this last flush succeeded, and renamed an empty or
// truncated file over the old one while the write returned success.

#include "archive/store_messages.h"
#include "components/real/disk_files.h"
#include "settings/port_choice.h"
#include "settings/settings_file.h"
#include "settings/side_file.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/temp_folder.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <functional>

namespace vandrelo {
namespace {

using testing::TempFolder;

struct ShortWrite {
    const char* what;
    QString file;       // in the folder, there before the write
    QByteArray before;  // its content
    qint64 limit;       // the most a file may grow to during the write
    std::function<bool(const QString& folder, QString& said)> write;  // true: it said it wrote
};

const QByteArray kOldSettings = "\"/home/palco/loop/\"\r\n5000,50,#TRUE#,4\r\n";

QByteArray archiveSizedBytes() {
    // 64 KiB and 8 KiB more: the copy's last read is short enough to wait in the buffer.
    QByteArray bytes(64 * 1024 + 8 * 1024, 'v');
    for (int i = 0; i < bytes.size(); i += 97) {
        bytes[i] = static_cast<char>('a' + i % 26);
    }
    return bytes;
}

const ShortWrite kShortWrites[] = {
    {"settings file", QStringLiteral("Sorvanta.ini"), kOldSettings, 16,
     [](const QString& folder, QString& said) {
         const std::optional<QString> failure = SettingsFile(folder).write(QByteArray(300, 'x'));
         said = failure.value_or(QString());
         return !failure.has_value();
     }},
    {"station file", QStringLiteral("Sorvanta-postazione.txt"), "UscitaClick=JACK\n", 16,
     [](const QString& folder, QString&) {
         return stationFile(folder).setValue(station_key::kWindow, QStringLiteral("1,2,800,600"));
     }},
    {"pedal file", QStringLiteral("Sorvanta-pedali.txt"), "Porta=LPT1:\n", 8,
     [](const QString& folder, QString&) {
         return PortChoice(folder).rememberPort(QStringLiteral("Tastiera (Pag giù / Pag su)"));
     }},
    {"archive copied over the user's file", QStringLiteral("archivio.vdr"), "vecchio archivio",
     64 * 1024 + 4 * 1024,
     [](const QString& folder, QString&) {
         const QString source = QDir(folder).filePath(QStringLiteral("../sorgente.vdr"));
         return DiskFiles().copyOver(source, QDir(folder).filePath(QStringLiteral("archivio.vdr")));
     }},
};

TEST(ShortWrites, TheFileStaysAsItWasAndTheWriteSaysItFailed) {
    for (const ShortWrite& write : kShortWrites) {
        TempFolder root;
        const QString folder = root.file(QStringLiteral("cartella"));
        ASSERT_TRUE(QDir().mkpath(folder));
        root.write(QStringLiteral("sorgente.vdr"), archiveSizedBytes());
        const QString path = root.write(QStringLiteral("cartella/") + write.file, write.before);
        QString said;
        bool claimed = false;
        {
            testing::FileSizeLimit limit(static_cast<rlim_t>(write.limit));
            if (!limit.applied()) {
                GTEST_SKIP() << "the file size limit cannot be set";
            }
            claimed = write.write(folder, said);
        }
        EXPECT_FALSE(claimed) << write.what;
        EXPECT_EQ(TempFolder::read(path), write.before) << write.what;
        // The temporary file is gone too: nothing is left for the next write to meet.
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{write.file})
            << write.what;
        if (write.file == QStringLiteral("Sorvanta.ini")) {
            EXPECT_TRUE(
                said.startsWith(QStringLiteral("Impossibile salvare le impostazioni nel "
                                               "file ")))
                << said.toStdString();
        }
        // With space again, the same write works.
        QString again;
        EXPECT_TRUE(write.write(folder, again)) << write.what;
        EXPECT_NE(TempFolder::read(path), write.before) << write.what;
    }
}

// The engine's "database or disk is full" reaches the performer as what it means, in Italian.
TEST(ShortWrites, AFullDiskIsSaidInItalian) {
    EXPECT_EQ(store_message::forResult(SQLITE_FULL, QStringLiteral("/serate/estate.vdr"),
                                       QStringLiteral("database or disk is full")),
              QStringLiteral("Il disco è pieno: l'operazione sull'archivio /serate/estate.vdr non "
                             "è riuscita. Liberare spazio sul disco e riprovare."));
}

}  // namespace
}  // namespace vandrelo
