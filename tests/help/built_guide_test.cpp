// The guide the build made from data/help: the help document is a word processor document with
// every picture of the source embedded, the HTML page references only files that are there and
// nothing outside its folder, and the demo's loop folder holds the help document, where the
// player's "Help" looks for it.

#include "tests/help/rtf_braces.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>

namespace vandrelo {
namespace {

QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The picture lines of the guide's source ("! name.png Caption").
QStringList sourcePictures() {
    QStringList names;
    const QStringList lines =
        QString::fromUtf8(contents(QStringLiteral(VANDRELO_TEST_GUIDE_SOURCE))).split(u'\n');
    for (const QString& line : lines) {
        if (line.startsWith(QStringLiteral("! "))) {
            names.append(line.mid(2).section(u' ', 0, 0));
        }
    }
    return names;
}

TEST(BuiltGuide, TheHelpDocumentIsRtfWithEveryPictureEmbedded) {
    const QByteArray rtf = contents(QStringLiteral(VANDRELO_TEST_GUIDE_WRI));
    ASSERT_FALSE(rtf.isEmpty());
    EXPECT_TRUE(rtf.startsWith("{\\rtf1"));
    EXPECT_TRUE(testing::rtfBracesBalance(rtf));
    const QStringList pictures = sourcePictures();
    ASSERT_GE(pictures.size(), 5);
    EXPECT_EQ(rtf.count("\\pngblip"), pictures.size());
    const QByteArray flat = QByteArray(rtf).replace('\n', QByteArray());
    for (const QString& name : pictures) {
        const QByteArray png =
            contents(QDir(QStringLiteral(VANDRELO_TEST_GUIDE_PICTURES)).filePath(name));
        ASSERT_FALSE(png.isEmpty()) << name.toStdString();
        EXPECT_TRUE(flat.contains(png.toHex())) << name.toStdString();
    }
}

TEST(BuiltGuide, TheHtmlPageReferencesOnlyItsOwnFilesAndTheyExist) {
    const QDir html(QStringLiteral(VANDRELO_TEST_GUIDE_HTML));
    const QString page = QString::fromUtf8(contents(html.filePath(QStringLiteral("index.html"))));
    ASSERT_TRUE(page.startsWith(QStringLiteral("<!DOCTYPE html>")));
    EXPECT_FALSE(page.contains(QStringLiteral("<script")));
    const QRegularExpression reference(QStringLiteral("(?:src|href)=\"([^\"]*)\""));
    QStringList anchors;
    for (const auto& id : QRegularExpression(QStringLiteral("id=\"([^\"]+)\"")).globalMatch(page)) {
        anchors.append(id.captured(1));
    }
    int pictures = 0;
    for (const auto& match : reference.globalMatch(page)) {
        const QString target = match.captured(1);
        if (target.startsWith(u'#')) {
            EXPECT_TRUE(anchors.contains(target.mid(1))) << target.toStdString();
            continue;
        }
        EXPECT_FALSE(target.contains(QStringLiteral(":")))
            << "outside the page: " << target.toStdString();
        EXPECT_FALSE(target.startsWith(u'/') || target.contains(QStringLiteral("..")))
            << target.toStdString();
        EXPECT_TRUE(QFileInfo::exists(html.filePath(target))) << target.toStdString();
        ++pictures;
    }
    EXPECT_EQ(pictures, sourcePictures().size());
}

TEST(BuiltGuide, TheDemosLoopFolderHoldsTheHelpDocument) {
#ifdef VANDRELO_TEST_DEMO_DIR
    const QString demoHelp = QStringLiteral(VANDRELO_TEST_DEMO_DIR "/lavoro/Sorvanta.wri");
    ASSERT_TRUE(QFileInfo::exists(demoHelp));
    EXPECT_EQ(contents(demoHelp), contents(QStringLiteral(VANDRELO_TEST_GUIDE_WRI)));
#else
    GTEST_SKIP() << "the build has no demo (sox or lame missing)";
#endif
}

}  // namespace
}  // namespace vandrelo
