/*
 * Renders a parsed guide Document as one HTML page in Italian, with an inline style sheet and the
 * first Title's text as the page title. A first pass over the blocks builds a nested table of
 * contents of chapters and their sections, placed right after the Title heading. A second pass
 * emits numbered headings, paragraphs, bullet lists and figures whose sizes come from the picture
 * map.
 */
#include "data/help/guide_html.h"

namespace vandrelo::guide {

namespace {

// The style sheet is embedded in the page's head, so the page needs no file besides its pictures.
const char kStyle[] =
    "body{margin:0;background:#f4f4f1;color:#1d1d1b;font:16px/1.55 'DejaVu Sans',Arial,"
    "sans-serif}\n"
    "main{max-width:50em;margin:0 auto;padding:1.5em 2em 4em;background:#fff}\n"
    "h1{color:#1f497d;text-align:center;font-size:2em;margin:.6em 0 1em}\n"
    "h2{color:#1f497d;border-bottom:2px solid #c9d5e4;padding-bottom:.15em;margin-top:2em}\n"
    "h3{margin-top:1.5em}\n"
    "nav{background:#eef2f7;padding:.6em 1.2em;border-radius:6px}\n"
    "nav ol{padding-left:1.6em}nav ol ol{list-style:none;padding-left:1em;font-size:.92em}\n"
    "nav a{color:#1f497d;text-decoration:none}nav a:hover{text-decoration:underline}\n"
    "figure{margin:1.2em 0;text-align:center}\n"
    "figure img{max-width:100%;height:auto;border:1px solid #bbb;box-shadow:0 1px 4px #0002}\n"
    "figcaption{font-style:italic;color:#555;font-size:.9em;margin-top:.3em}\n"
    "code{font-family:'DejaVu Sans Mono',monospace;background:#f0f0ec;padding:0 .2em;"
    "border-radius:3px}\n"
    "li{margin:.25em 0}\n";

QString escaped(const QString& text) {
    return text.toHtmlEscaped();
}

// Each span is escaped, then wrapped in <code> when fixed and in <strong> outside that when bold:
// a bold fixed span "a<b" gives <strong><code>a&lt;b</code></strong>.
QString spans(const QList<Span>& list) {
    QString out;
    for (const Span& s : list) {
        QString text = escaped(s.text);
        if (s.fixed) {
            text = QStringLiteral("<code>") + text + QStringLiteral("</code>");
        }
        if (s.bold) {
            text = QStringLiteral("<strong>") + text + QStringLiteral("</strong>");
        }
        out += text;
    }
    return out;
}

}  // namespace

QByteArray htmlDocument(const Document& document, const QMap<QString, Picture>& pictures,
                        const QString& pictureFolder) {
    // Only the first Title block names the page; with none, the page title stays empty.
    QString title;
    for (const Block& block : document.blocks) {
        if (block.kind == Block::Kind::Title) {
            title = plainText(block.spans);
            break;
        }
    }

    // The table of contents: chapters, each with its sections.
    QString contents;
    // inChapter and inSections track which <li> and <ol> are still open, so that each chapter item
    // encloses its sections' list before it closes.
    bool inChapter = false;
    bool inSections = false;
    int chapter = 0;
    int section = 0;
    for (const Block& block : document.blocks) {
        if (block.kind == Block::Kind::Chapter) {
            if (inSections) {
                contents += QStringLiteral("</ol>");
                inSections = false;
            }
            if (inChapter) {
                contents += QStringLiteral("</li>\n");
            }
            contents += QStringLiteral("<li><a href=\"#%1\">%2</a>")
                            .arg(block.anchor, escaped(plainText(block.spans)));
            inChapter = true;
        } else if (block.kind == Block::Kind::Section && inChapter) {
            if (!inSections) {
                contents += QStringLiteral("<ol>");
                inSections = true;
            }
            contents += QStringLiteral("<li><a href=\"#%1\">%2</a></li>")
                            .arg(block.anchor, escaped(plainText(block.spans)));
        }
    }
    // Closes what the last chapter left open, the inner list before the chapter item.
    if (inSections) {
        contents += QStringLiteral("</ol>");
    }
    if (inChapter) {
        contents += QStringLiteral("</li>\n");
    }

    QString body;
    bool inList = false;
    for (const Block& block : document.blocks) {
        // Consecutive Bullet blocks share one <ul>; any other block closes it first.
        if (inList && block.kind != Block::Kind::Bullet) {
            body += QStringLiteral("</ul>\n");
            inList = false;
        }
        switch (block.kind) {
            case Block::Kind::Title:
                body += QStringLiteral("<h1>%1</h1>\n").arg(spans(block.spans));
                // The contents follow each Title heading, and only when the document has at least
                // one Chapter.
                if (!contents.isEmpty()) {
                    body += QStringLiteral("<nav><strong>Indice</strong>\n<ol>\n%1</ol></nav>\n")
                                .arg(contents);
                }
                break;
            case Block::Kind::Chapter:
                // Section numbers restart with each chapter: the third section after the second
                // chapter is headed "2.3", and a section before any chapter is numbered under
                // chapter 0.
                section = 0;
                body += QStringLiteral("<h2 id=\"%1\">%2. %3</h2>\n")
                            .arg(block.anchor)
                            .arg(++chapter)
                            .arg(spans(block.spans));
                break;
            case Block::Kind::Section:
                body += QStringLiteral("<h3 id=\"%1\">%2.%3 %4</h3>\n")
                            .arg(block.anchor)
                            .arg(chapter)
                            .arg(++section)
                            .arg(spans(block.spans));
                break;
            case Block::Kind::Paragraph:
                body += QStringLiteral("<p>%1</p>\n").arg(spans(block.spans));
                break;
            case Block::Kind::Bullet:
                if (!inList) {
                    body += QStringLiteral("<ul>\n");
                    inList = true;
                }
                body += QStringLiteral("<li>%1</li>\n").arg(spans(block.spans));
                break;
            case Block::Kind::Picture: {
                // The alt text is the caption's plain text, while the caption itself keeps its
                // bold and fixed formatting.
                const Picture picture = pictures.value(block.picture);
                body += QStringLiteral(
                            "<figure><img src=\"%1/%2\" alt=\"%3\" width=\"%4\" height=\"%5\">"
                            "<figcaption>%6</figcaption></figure>\n")
                            .arg(pictureFolder, escaped(block.picture),
                                 escaped(plainText(block.spans)), QString::number(picture.width),
                                 QString::number(picture.height), spans(block.spans));
                break;
            }
        }
    }
    if (inList) {
        body += QStringLiteral("</ul>\n");
    }

    // All three parts go in through one multi-argument arg call, which fills the placeholders in a
    // single pass, so percent signs inside the title or body are not taken as placeholders.
    const QString page =
        QStringLiteral(
            "<!DOCTYPE html>\n<html lang=\"it\">\n<head>\n<meta charset=\"utf-8\">\n"
            "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
            "<title>%1</title>\n<style>\n%2</style>\n</head>\n<body>\n<main>\n%3"
            "</main>\n</body>\n</html>\n")
            .arg(escaped(title), QString::fromLatin1(kStyle), body);
    // The page is returned as UTF-8, which matches its charset declaration.
    return page.toUtf8();
}

}  // namespace vandrelo::guide
