// The type of the song archives as the desktop sees it: the installed MIME file compiled by
// update-mime-database together with the system's own types (as the package's installation
// compiles it into /usr/share/mime) in a private data folder, read by Qt's MIME database as a file
// manager reads the system's. An archive is known by its name in any letter case, and by its header
// (SQLite with the application id of the template, 0x56646452) when its name says nothing.

#include "archive/sqlite_db.h"
#include "tests/support/qt_printers.h"
#include "tests/support/temp_folder.h"

#include <QDir>
#include <QFile>
#include <QMimeDatabase>
#include <QProcess>

#include <gtest/gtest.h>

namespace vandrelo {
namespace {

using testing::TempFolder;

const QString kArchiveType = QStringLiteral("application/x-vandrelo-archive");

class ArchiveMimeType : public ::testing::Test {
protected:
    // The database is read once per process: the private data folder becomes the only one before
    // the first look-up, and stays for every test of this program. (One database, as installed:
    // Qt 6.4 lets the first folder of several whose magic matches at all decide, whatever the
    // priorities.)
    static void SetUpTestSuite() {
        data_ = new TempFolder;
        const QString packages = data_->file(QStringLiteral("mime/packages"));
        ASSERT_TRUE(QDir().mkpath(packages));
        const QDir system(QStringLiteral("/usr/share/mime/packages"));
        const QStringList systemFiles = system.entryList({QStringLiteral("*.xml")}, QDir::Files);
        ASSERT_TRUE(systemFiles.contains(QStringLiteral("freedesktop.org.xml")));
        for (const QString& name : systemFiles) {
            ASSERT_TRUE(QFile::copy(system.filePath(name), QDir(packages).filePath(name)));
        }
        ASSERT_TRUE(QFile::copy(QStringLiteral(VANDRELO_MIME_FILE),
                                QDir(packages).filePath(QStringLiteral("vandrelo.xml"))));
        qputenv("XDG_DATA_HOME", data_->file(QStringLiteral("home")).toLocal8Bit());
        qputenv("XDG_DATA_DIRS", data_->path().toLocal8Bit());
        QProcess update;
        update.start(QStringLiteral("update-mime-database"), {data_->file(QStringLiteral("mime"))});
        ASSERT_TRUE(update.waitForFinished(60000));
        // update-mime-database warns about what it does not understand, and goes on.
        const QByteArray said = update.readAllStandardError();
        ASSERT_EQ(update.exitCode(), 0) << said.toStdString();
        ASSERT_TRUE(said.isEmpty()) << said.toStdString();
        ASSERT_TRUE(QFile::exists(data_->file(QStringLiteral("mime/mime.cache"))));
    }
    static void TearDownTestSuite() {
        delete data_;
        data_ = nullptr;
    }

    static TempFolder* data_;
    TempFolder files;
};

TempFolder* ArchiveMimeType::data_ = nullptr;

QByteArray templateBytes() {
    return TempFolder::read(QStringLiteral(VANDRELO_TEST_TEMPLATE));
}

// An SQLite file of another program: the template's tables, no application id of ours.
QByteArray otherSqliteBytes(const TempFolder& folder) {
    const QString path = folder.write(QStringLiteral("altro.db"), templateBytes());
    {
        SqliteDb db(path);
        db.prepare({QStringLiteral("PRAGMA application_id = 0"), {}}).step();
    }
    return TempFolder::read(path);
}

TEST_F(ArchiveMimeType, ArchivesAreKnownByNameInAnyCaseOrByTheirHeader) {
    QByteArray jet("\x00\x01\x00\x00Standard Jet DB\x00\x01", 21);
    jet.append(4096 - jet.size(), '\0');
    struct Case {
        const char* name;
        QByteArray content;
        QString expected;
    };
    const Case cases[] = {
        {"concerto.vdr", templateBytes(), kArchiveType},
        {"CONCERTO.VDR", templateBytes(), kArchiveType},
        {"Serata.Vdr", templateBytes(), kArchiveType},
        {"archivio senza estensione", templateBytes(), kArchiveType},
        // The older archives of the Windows programs: Jet files under the same extension.
        {"VECCHIO.VDR", jet, kArchiveType},
        {"altro programma", otherSqliteBytes(files), QStringLiteral("application/vnd.sqlite3")},
    };
    const QMimeDatabase mime;
    for (const Case& c : cases) {
        const QString path = files.write(QString::fromUtf8(c.name), c.content);
        EXPECT_EQ(mime.mimeTypeForFile(path).name(), c.expected) << c.name;
    }
}

TEST_F(ArchiveMimeType, AnArchiveIsAnSqliteFileWithAName) {
    const QMimeType type = QMimeDatabase().mimeTypeForName(kArchiveType);
    ASSERT_TRUE(type.isValid());
    EXPECT_TRUE(type.inherits(QStringLiteral("application/vnd.sqlite3")));
    EXPECT_EQ(type.globPatterns(), QStringList{QStringLiteral("*.vdr")});
    EXPECT_EQ(type.preferredSuffix(), QStringLiteral("vdr"));
}

}  // namespace
}  // namespace vandrelo
