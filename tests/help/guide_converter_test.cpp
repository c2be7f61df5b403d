// The converter of the user guide on small sources: each piece of the markup as it comes out in
// the word processor document (RTF) and in the HTML page, the pictures embedded with the size
// their PNG header gives, and the mistakes of a source that stop the build.

#include "data/help/guide_html.h"
#include "data/help/guide_markup.h"
#include "data/help/guide_picture.h"
#include "data/help/guide_rtf.h"
#include "tests/help/rtf_braces.h"
#include "tests/support/temp_folder.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QProcess>

#include <gtest/gtest.h>

#include <algorithm>

namespace vandrelo {
namespace {

using guide::Block;

struct Converted {
    QByteArray rtf;
    QByteArray html;
    QStringList errors;
};

// Parses, loads the pictures the document names from pictureFolder (left empty for sources without
// pictures), then renders both outputs from the same document and pictures; "img" starts the
// HTML's image paths, as in "img/w40.png" below. A braced list is evaluated left to right, so the
// errors are copied after both documents are made.
Converted convert(const QString& source, const QString& pictureFolder = QString()) {
    guide::Document document = guide::parse(source);
    const auto pictures = guide::loadPictures(document, pictureFolder);
    return {guide::rtfDocument(document, pictures),
            guide::htmlDocument(document, pictures, QStringLiteral("img")), document.errors};
}

// Real PNG bytes of the given size, encoded in memory through a QBuffer, so the converter reads a
// genuine header; a failed save fails the test but still returns the bytes.
QByteArray png(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, "PNG"));
    return bytes;
}

// Each case checks only a fragment of each output with contains, so what surrounds it may change;
// every output must also start with the RTF header, balance its braces and stay within ASCII.
TEST(GuideConverter, EachPieceOfTheMarkupInBothDocuments) {
    const struct {
        const char* what;
        QString source;
        QByteArray rtf;   // a piece the word processor document holds
        QByteArray html;  // a piece the HTML page holds
    } cases[] = {
        {"title", QStringLiteral("= La guida"), "\\b\\fs44\\cf2 La guida", "<h1>La guida</h1>"},
        {"chapter", QStringLiteral("= T\n# Il palco"), "\\b\\fs32\\cf2 1. Il palco",
         "<h2 id=\"c1\">1. Il palco</h2>"},
        {"chapter in the contents", QStringLiteral("= T\n# Il palco"), "1.\\tab Il palco\\par",
         "<li><a href=\"#c1\">Il palco</a>"},
        {"section", QStringLiteral("# A\n## I pedali"), "\\b\\fs26 1.1 I pedali",
         "<h3 id=\"s1-1\">1.1 I pedali</h3>"},
        {"paragraph joined from its lines", QStringLiteral("una riga\ne la seguente"),
         "\\fs22 una riga e la seguente\\par", "<p>una riga e la seguente</p>"},
        {"bullet", QStringLiteral("- primo punto"), "\\'95\\tab primo punto\\par",
         "<ul>\n<li>primo punto</li>\n</ul>"},
        {"bullet continued on the next line", QStringLiteral("- primo\n  punto"),
         "\\tab primo punto\\par", "<li>primo punto</li>"},
        {"bold", QStringLiteral("premere **Esc** ora"), "premere {\\b Esc} ora",
         "premere <strong>Esc</strong> ora"},
        {"fixed", QStringLiteral("il file `vuoto.vdr`"), "il file {\\f1 vuoto.vdr}",
         "il file <code>vuoto.vdr</code>"},
        {"accented letters", QStringLiteral("città è più così"), "citt\\'e0 \\'e8 pi\\'f9 cos\\'ec",
         "città è più così"},
        {"cp1252 punctuation", QStringLiteral("a – b … «c» €"), "a \\'96 b \\'85 \\'abc\\'bb \\'80",
         "a – b … «c» €"},
        {"outside cp1252", QStringLiteral("Łódź ←"), "\\u321?\\'f3d\\u378? \\u8592?", "Łódź ←"},
        {"braces and backslash", QStringLiteral("{x} \\ y"), "\\{x\\} \\\\ y", "{x} \\ y"},
        {"HTML markup characters", QStringLiteral("a < b & \"c\""), "a < b & \"c\"",
         "a &lt; b &amp; &quot;c&quot;"},
        {"remark", QStringLiteral("// nota per chi scrive\nvisibile"), "visibile",
         "<p>visibile</p>"},
    };
    for (const auto& c : cases) {
        const Converted out = convert(c.source);
        EXPECT_TRUE(out.errors.isEmpty()) << c.what << ": " << out.errors.join(u'\n').toStdString();
        EXPECT_TRUE(out.rtf.contains(c.rtf)) << c.what << "\n" << out.rtf.toStdString();
        EXPECT_TRUE(out.html.contains(c.html)) << c.what << "\n" << out.html.toStdString();
        EXPECT_TRUE(out.rtf.startsWith("{\\rtf1\\ansi\\ansicpg1252")) << c.what;
        // The byte after each backslash is skipped, so the "braces and backslash" case balances
        // although its text holds a lone { and }.
        EXPECT_TRUE(testing::rtfBracesBalance(out.rtf)) << c.what;
        // Only ASCII in the RTF: everything else is escaped.
        EXPECT_TRUE(std::all_of(out.rtf.begin(), out.rtf.end(), [](char ch) {
            // The cast matters: where char is signed, a byte of 0x80 or more is negative and would
            // pass a plain comparison with 0x80.
            return static_cast<unsigned char>(ch) < 0x80;
        })) << c.what;
    }
    // The remark case only showed that the next line survives; a remark alone must leave no trace
    // of its text in the page.
    EXPECT_FALSE(convert(QStringLiteral("// nota per chi scrive")).html.contains("nota"));
}

TEST(GuideConverter, APictureIsEmbeddedWithTheSizeOfItsPngHeader) {
    testing::TempFolder folder;
    const struct {
        int width;
        int height;
        QByteArray goal;  // the size shown, in twips
    } cases[] = {
        {40, 30, "\\picwgoal600\\pichgoal450"},       // natural size: 15 twips a pixel
        {1000, 500, "\\picwgoal8192\\pichgoal4096"},  // wider than the text: scaled down
        {300, 1000, "\\picwgoal2100\\pichgoal7000"},  // taller than a picture may be
    };
    // The expected sizes fit 15 twips a pixel with a width cap of 8192 and a height cap of 7000
    // twips, ratio kept: 1000×500 gives 15000×7500, scaled to 8192×4096; 300×1000 gives
    // 4500×15000, scaled to 2100×7000.
    for (const auto& c : cases) {
        const QString name = QStringLiteral("w%1.png").arg(c.width);
        const QByteArray bytes = png(c.width, c.height);
        folder.write(name, bytes);
        const Converted out =
            convert(QStringLiteral("! %1 La finestra **principale**").arg(name), folder.path());
        ASSERT_TRUE(out.errors.isEmpty()) << out.errors.join(u'\n').toStdString();
        // \picw and \pich carry the pixel size read from the PNG; the goal that follows is the
        // shown size.
        const QByteArray size = "\\pict\\pngblip\\picw" + QByteArray::number(c.width) + "\\pich" +
                                QByteArray::number(c.height);
        EXPECT_TRUE(out.rtf.contains(size + c.goal)) << out.rtf.left(2000).toStdString();
        // The picture is embedded as the hex of its exact bytes; dropping the newlines lets that
        // hex be wrapped over lines in the RTF.
        EXPECT_TRUE(QByteArray(out.rtf).replace('\n', QByteArray()).contains(bytes.toHex()));
        EXPECT_TRUE(out.rtf.contains("La finestra {\\b principale}"));
        EXPECT_TRUE(testing::rtfBracesBalance(out.rtf));
        // The page keeps the pixel size and takes the caption, stripped of its markup, as the alt
        // text.
        EXPECT_TRUE(out.html.contains(QStringLiteral("<img src=\"img/%1\" alt=\"La finestra "
                                                     "principale\" width=\"%2\" height=\"%3\">")
                                          .arg(name)
                                          .arg(c.width)
                                          .arg(c.height)
                                          .toUtf8()))
            << out.html.toStdString();
    }
}

// A PNG starts with an 8-byte signature, then the IHDR chunk's length and type (4 bytes each),
// then width and height (4 bytes each): 20 bytes hold the width but not the height, so they are
// refused, as is anything without the signature.
TEST(GuideConverter, TheSizeComesFromTheIhdrChunkOnly) {
    EXPECT_FALSE(guide::pngPicture("GIF89a and more bytes than a header").has_value());
    EXPECT_FALSE(guide::pngPicture(png(5, 7).left(20)).has_value());
    const auto picture = guide::pngPicture(png(5, 7));
    ASSERT_TRUE(picture.has_value());
    EXPECT_EQ(picture->width, 5);
    EXPECT_EQ(picture->height, 7);
}

TEST(GuideConverter, MistakesOfTheSourceAreErrorsWithTheirLine) {
    testing::TempFolder folder;
    folder.write(QStringLiteral("finto.png"), "not a picture at all, only some text");
    const struct {
        QString source;
        QString error;
    } cases[] = {
        {QStringLiteral("= T\n\n! manca.png Didascalia"),
         QStringLiteral("line 3: picture missing: ") + folder.file(QStringLiteral("manca.png"))},
        {QStringLiteral("! finto.png Didascalia"),
         QStringLiteral("line 1: not a PNG picture: ") + folder.file(QStringLiteral("finto.png"))},
        {QStringLiteral("testo\ncon **grassetto aperto"),
         QStringLiteral("line 1: a ** is not closed")},
        {QStringLiteral("- un `file"), QStringLiteral("line 1: a ` is not closed")},
    };
    for (const auto& c : cases) {
        // Picture errors name the full path inside the picture folder, which is why the expected
        // text is built with folder.file.
        EXPECT_EQ(convert(c.source, folder.path()).errors, QStringList{c.error})
            << c.source.toStdString();
    }
    // Bold across the lines of one paragraph is fine.
    EXPECT_TRUE(convert(QStringLiteral("un **grassetto\nsu due righe**")).errors.isEmpty());
}

// The build tool stops the build on a missing picture, naming the source line and the file, and
// writes nothing.
TEST(GuideConverter, TheBuildStopsOnAMissingPictureNamingIt) {
    testing::TempFolder folder;
    const QString source =
        folder.write(QStringLiteral("guida.txt"), "= Guida\n\n# Uno\n\n! assente.png Manca\n");
    QProcess tool;
    // The arguments are the source, the picture folder, the RTF file and the HTML folder, in that
    // order; running the tool as its own process lets its exit code and standard error be checked.
    tool.start(QStringLiteral(VANDRELO_TEST_GUIDE_TOOL),
               {source, folder.file(QStringLiteral("img")), folder.file(QStringLiteral("out.wri")),
                folder.file(QStringLiteral("html"))});
    ASSERT_TRUE(tool.waitForFinished(60000));
    EXPECT_NE(tool.exitCode(), 0);
    const QString errors = QString::fromLocal8Bit(tool.readAllStandardError());
    EXPECT_TRUE(errors.contains(QStringLiteral("line 5: picture missing: ")));
    EXPECT_TRUE(errors.contains(QStringLiteral("assente.png"))) << errors.toStdString();
    EXPECT_FALSE(QFile::exists(folder.file(QStringLiteral("out.wri"))));

    // With the picture there, the same source builds both documents and copies the picture.
    folder.write(QStringLiteral("img/assente.png"), png(8, 6));
    tool.start(QStringLiteral(VANDRELO_TEST_GUIDE_TOOL),
               {source, folder.file(QStringLiteral("img")), folder.file(QStringLiteral("out.wri")),
                folder.file(QStringLiteral("html"))});
    ASSERT_TRUE(tool.waitForFinished(60000));
    EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    EXPECT_TRUE(QFile::exists(folder.file(QStringLiteral("out.wri"))));
    EXPECT_TRUE(QFile::exists(folder.file(QStringLiteral("html/index.html"))));
    // The picture is copied from the picture folder into an img folder beside index.html, matching
    // the "img/" paths of the page.
    EXPECT_TRUE(QFile::exists(folder.file(QStringLiteral("html/img/assente.png"))));
}

}  // namespace
}  // namespace vandrelo
