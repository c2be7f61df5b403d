/*
 * Checks the disk access wrapper against real files in a temporary folder: case-exact name lookup,
 * copying over an existing file, removing files and testing whether a folder can be written.
 */
#include "components/real/disk_files.h"
#include "tests/support/qt_printers.h"
#include "tests/support/temp_folder.h"

#include <QFile>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace vandrelo {
namespace {

using testing::TempFolder;

TEST(DiskFiles, LookupReturnsTheNameOnDiskOnlyForTheExactSpelling) {
    TempFolder folder;
    folder.write(QStringLiteral("rock/Song One.mp3"), "x");
    DiskFiles files;
    EXPECT_EQ(files.lookup(folder.file(QStringLiteral("rock/Song One.mp3"))),
              QStringLiteral("Song One.mp3"));
    // A spelling that differs only in case gives an empty result, the same as a missing file or an
    // empty path.
    EXPECT_EQ(files.lookup(folder.file(QStringLiteral("rock/song one.mp3"))), QString());
    EXPECT_EQ(files.lookup(folder.file(QStringLiteral("rock/missing.mp3"))), QString());
    EXPECT_EQ(files.lookup(QString()), QString());
    EXPECT_TRUE(files.exists(folder.file(QStringLiteral("rock/Song One.mp3"))));
}

TEST(DiskFiles, FoldersAreFoundOnlyWhenAsked) {
    TempFolder folder;
    folder.write(QStringLiteral("Rock/a.mp3"), "x");
    DiskFiles files;
    EXPECT_EQ(files.lookup(folder.file(QStringLiteral("Rock"))), QString());
    // With the folder flag set, the folder's own name is returned; with a trailing separator, the
    // whole path comes back as given.
    EXPECT_EQ(files.lookup(folder.file(QStringLiteral("Rock")), true), QStringLiteral("Rock"));
    EXPECT_EQ(files.lookup(folder.file(QStringLiteral("Rock/")), true),
              folder.file(QStringLiteral("Rock/")));
}

TEST(DiskFiles, CopyOverReplacesTheTarget) {
    TempFolder folder;
    const QString from = folder.write(QStringLiteral("vuoto.vdr"), "template");
    const QString to =
        folder.write(QStringLiteral("sorvanta.vdr"), "an older and longer working copy");
    DiskFiles files;
    ASSERT_TRUE(files.copyOver(from, to));
    EXPECT_EQ(TempFolder::read(to), QByteArray("template"));
}

TEST(DiskFiles, FailedCopyLeavesTheTargetAsItWas) {
    TempFolder folder;
    const QString to = folder.write(QStringLiteral("sorvanta.vdr"), "songs");
    DiskFiles files;
    EXPECT_FALSE(files.copyOver(folder.file(QStringLiteral("missing.vdr")), to));
    EXPECT_EQ(TempFolder::read(to), QByteArray("songs"));
    // A target folder that does not exist also makes the copy fail.
    EXPECT_FALSE(files.copyOver(to, folder.file(QStringLiteral("no/such/folder/x.vdr"))));
}

TEST(DiskFiles, RemoveAndWritableFolder) {
    TempFolder folder;
    const QString path = folder.write(QStringLiteral("compact.vdr"), "x");
    DiskFiles files;
    EXPECT_TRUE(files.remove(path));
    EXPECT_FALSE(QFile::exists(path));
    // Removing a file that is not there still counts as success.
    EXPECT_TRUE(files.remove(path));  // already gone
    EXPECT_TRUE(files.isWritableFolder(folder.path()));
    EXPECT_FALSE(files.isWritableFolder(folder.file(QStringLiteral("none"))));
    // Taking write permission off the folder shows that isWritableFolder follows the permission
    // bits, and restoring it lets the temporary folder be removed; the check is skipped for root.
    if (::geteuid() != 0) {  // root writes anywhere
        ::chmod(QFile::encodeName(folder.path()).constData(), 0555);
        EXPECT_FALSE(files.isWritableFolder(folder.path()));
        ::chmod(QFile::encodeName(folder.path()).constData(), 0755);
    }
}

}  // namespace
}  // namespace vandrelo
