/*
 * Checks path joining and taking the last path component, including a root folder and trailing or
 * missing separators.
 */
#include "common/paths.h"
#include "tests/support/qt_printers.h"

#include <gtest/gtest.h>

namespace vandrelo {
namespace {

TEST(Paths, JoinsProgramFoldersWithOneSeparator) {
    EXPECT_EQ(joinPath(QStringLiteral("/opt/vandrelo"), QStringLiteral("vuoto.vdr")),
              QStringLiteral("/opt/vandrelo/vuoto.vdr"));
    // The root already ends in a separator, so none is added.
    EXPECT_EQ(joinPath(QStringLiteral("/"), QStringLiteral("vuoto.vdr")),
              QStringLiteral("/vuoto.vdr"));
}

TEST(Paths, FileNamePartIsWhatFollowsTheLastSeparator) {
    EXPECT_EQ(fileNamePart(QStringLiteral("/music/rock/Song.mp3")), QStringLiteral("Song.mp3"));
    EXPECT_EQ(fileNamePart(QStringLiteral("Song.mp3")), QStringLiteral("Song.mp3"));
    // A trailing separator leaves an empty name.
    EXPECT_EQ(fileNamePart(QStringLiteral("/music/")), QString());
    EXPECT_EQ(fileNamePart(QString()), QString());
}

}  // namespace
}  // namespace vandrelo
