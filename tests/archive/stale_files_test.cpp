// A file the engine left beside a database (the journal of a write a kill interrupted) belongs to
// that database: when the file is replaced, the engine must never apply it to the new one.

#include "archive/working_copy.h"
#include "components/real/disk_files.h"
#include "tests/archive/archive_fixture.h"
#include "tests/archive/damaged_archives.h"

#include <QFile>

#include <functional>

#include <gtest/gtest.h>

namespace vandrelo {
namespace {

using testing::TempFolder;

struct Replacement {
    const char* name;
    // The file that is replaced.
    std::function<QString(WorkingCopy&, const QString& saved)> target;
    // Replaces it.
    std::function<void(WorkingCopy&, const QString& archive, const QString& saved)> replace;
    int songs;  // what the new file holds
};

void PrintTo(const Replacement& value, std::ostream* out) {
    *out << value.name;
}

class StaleFiles : public ::testing::TestWithParam<Replacement> {
protected:
    TempFolder user;
    TempFolder work;
    DiskFiles files;
    WorkingCopy copy{files, testing::templatePath(), work.path(), QStringLiteral("sorvanta.vdr")};
};

TEST_P(StaleFiles, BesideAReplacedFileAreNeverAppliedToTheNewOne) {
    const QString archive = user.file(QStringLiteral("serata.vdr"));
    testing::makeSongArchive(testing::templatePath(), archive, 2);
    copy.copyFrom(archive);  // what a save writes: a working copy of two songs
    const QString saved = user.file(QStringLiteral("salvato.vdr"));
    const QString target = GetParam().target(copy, saved);
    // The file to replace held 300 songs, and a write on it was interrupted by a kill.
    testing::makeSongArchive(testing::templatePath(), target, 300);
    testing::interruptWrite(target);
    ASSERT_TRUE(QFile::exists(target + QStringLiteral("-journal")));

    GetParam().replace(copy, archive, saved);

    EXPECT_FALSE(QFile::exists(target + QStringLiteral("-journal")));
    EXPECT_FALSE(QFile::exists(target + QStringLiteral("-journal.scartato")));
    EXPECT_EQ(testing::integrityOf(target), QStringLiteral("ok"));
    EXPECT_EQ(testing::songCount(target), GetParam().songs);
}

INSTANTIATE_TEST_SUITE_P(
    Replacements, StaleFiles,
    ::testing::Values(
        // Every start copies the template over the working copy.
        Replacement{"working_copy_at_start",
                    [](WorkingCopy& c, const QString&) { return c.path(); },
                    [](WorkingCopy& c, const QString&, const QString&) { c.copyTemplate(); }, 0},
        Replacement{"working_copy_on_opening",
                    [](WorkingCopy& c, const QString&) { return c.path(); },
                    [](WorkingCopy& c, const QString& a, const QString&) { c.copyFrom(a); }, 2},
        // The scratch archive is made again when something was left beside it.
        Replacement{"scratch_archive",
                    [](WorkingCopy& c, const QString&) { return c.scratchPath(); },
                    [](WorkingCopy& c, const QString&, const QString&) { c.ensureScratch(); }, 0},
        Replacement{"users_file_on_saving", [](WorkingCopy&, const QString& s) { return s; },
                    [](WorkingCopy& c, const QString&, const QString& s) { c.copyTo(s); }, 2}),
    [](const ::testing::TestParamInfo<Replacement>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vandrelo
