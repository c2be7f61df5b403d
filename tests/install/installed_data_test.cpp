// Where the programs look for their installed data: the folder fixed at build time, unless the
// programs were installed elsewhere with their data beside them.

#include "common/installed_data.h"
#include "tests/support/temp_folder.h"

#include <QDir>

#include <gtest/gtest.h>

namespace vandrelo {
namespace {

using testing::TempFolder;

TEST(InstalledData, TheDataBesideTheProgramsWinsOverTheFixedFolder) {
    TempFolder root;
    // A package unpacked into another root: <root>/usr/bin and <root>/usr/share/vandrelo.
    ASSERT_TRUE(QDir().mkpath(root.file(QStringLiteral("usr/bin"))));
    ASSERT_TRUE(QDir().mkpath(root.file(QStringLiteral("usr/share/vandrelo"))));
    // A build tree: its programs in build/bin, no data beside them.
    ASSERT_TRUE(QDir().mkpath(root.file(QStringLiteral("build/bin"))));
    const QString fixed = QStringLiteral("/usr/local/share/vandrelo");
    struct Case {
        const char* programs;
        const char* relative;
        QString expected;
    };
    const Case cases[] = {
        {"usr/bin", "../share/vandrelo", root.file(QStringLiteral("usr/share/vandrelo"))},
        {"build/bin", "../share/vandrelo", fixed},
        {"usr/bin", "", fixed},
        {"", "../share/vandrelo", fixed},
    };
    for (const Case& c : cases) {
        const QString programs =
            *c.programs != '\0' ? root.file(QString::fromLatin1(c.programs)) : QString();
        EXPECT_EQ(installedDataFolder(fixed, programs, QString::fromLatin1(c.relative)), c.expected)
            << c.programs << " " << c.relative;
    }
}

}  // namespace
}  // namespace vandrelo
