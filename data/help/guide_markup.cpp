/*
 * Reads the guide's line markup into a Document: parse walks the source line by line, gathers
 * plain lines into one pending paragraph and makes every other kind of line its own block, and
 * parseSpans splits each block's text into bold and fixed runs. Unclosed markers are not refused;
 * they stay in effect to the end of the text, and for titles, paragraphs and bullets checkInline
 * records an error with the line.
 */
#include "data/help/guide_markup.h"

namespace vandrelo::guide {

namespace {

Span span(const QString& text, bool bold, bool fixed) {
    Span s;
    s.text = text;
    s.bold = bold;
    s.fixed = fixed;
    return s;
}

// Bullet continuation: a line that begins with two blanks belongs to the bullet above it.
bool continuesBullet(const QString& line) {
    return line.startsWith(QStringLiteral("  ")) && !line.trimmed().isEmpty();
}

}  // namespace

// A span ends wherever a marker flips a flag: "a **b** `c*d`" gives "a ", bold "b", " ", fixed
// "c*d". Inside backticks ** is plain text, and bold carries through a fixed run.
QList<Span> parseSpans(const QString& text) {
    QList<Span> spans;
    QString current;
    bool bold = false;
    bool fixed = false;
    auto flush = [&] {
        if (!current.isEmpty()) {
            spans.append(span(current, bold, fixed));
            current.clear();
        }
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('`')) {
            flush();
            fixed = !fixed;
        } else if (!fixed && c == QLatin1Char('*') && i + 1 < text.size() &&
                   text.at(i + 1) == QLatin1Char('*')) {
            flush();
            bold = !bold;
            ++i;
        } else {
            current.append(c);
        }
    }
    flush();
    return spans;
}

QString plainText(const QList<Span>& spans) {
    QString text;
    for (const Span& s : spans) {
        text += s.text;
    }
    return text;
}

Document parse(const QString& source) {
    Document document;
    const QStringList lines = source.split(QLatin1Char('\n'));
    QString paragraph;
    int paragraphLine = 0;
    int chapters = 0;
    int sections = 0;
    // Counts "**" only outside backticks, as parseSpans reads them; an odd count means one is left
    // open.
    auto checkInline = [&](const QString& text, int line) {
        QString outsideFixed;
        bool fixed = false;
        for (QChar c : text) {
            if (c == QLatin1Char('`')) {
                fixed = !fixed;
            } else if (!fixed) {
                outsideFixed.append(c);
            }
        }
        if (fixed) {
            document.errors.append(QStringLiteral("line %1: a ` is not closed").arg(line));
        }
        if (outsideFixed.count(QStringLiteral("**")) % 2 != 0) {
            document.errors.append(QStringLiteral("line %1: a ** is not closed").arg(line));
        }
    };
    auto endParagraph = [&] {
        if (!paragraph.isEmpty()) {
            checkInline(paragraph, paragraphLine);
            Block block;
            block.kind = Block::Kind::Paragraph;
            block.spans = parseSpans(paragraph);
            block.line = paragraphLine;
            document.blocks.append(block);
            paragraph.clear();
        }
    };
    for (int index = 0; index < lines.size(); ++index) {
        QString line = lines.at(index);
        // Splitting on \n leaves the \r of Windows line ends.
        if (line.endsWith(QLatin1Char('\r'))) {
            line.chop(1);
        }
        const int number = index + 1;
        if (line.trimmed().isEmpty()) {
            endParagraph();
            continue;
        }
        // A remark does not end the paragraph, so the text lines around it still join; only an
        // unindented // counts.
        if (line.startsWith(QStringLiteral("//"))) {
            continue;
        }
        Block block;
        block.line = number;
        if (line.startsWith(QStringLiteral("= "))) {
            block.kind = Block::Kind::Title;
            checkInline(line, number);
            block.spans = parseSpans(line.mid(2).trimmed());
        } else if (line.startsWith(QStringLiteral("## "))) {
            block.kind = Block::Kind::Section;
            block.spans = parseSpans(line.mid(3).trimmed());
            // Sections restart at each chapter: "# A", "## B", "## C", "# D", "## E" give c1,
            // s1-1, s1-2, c2, s2-1.
            block.anchor = QStringLiteral("s%1-%2").arg(chapters).arg(++sections);
        } else if (line.startsWith(QStringLiteral("# "))) {
            block.kind = Block::Kind::Chapter;
            block.spans = parseSpans(line.mid(2).trimmed());
            sections = 0;
            block.anchor = QStringLiteral("c%1").arg(++chapters);
        } else if (line.startsWith(QStringLiteral("- "))) {
            block.kind = Block::Kind::Bullet;
            QString text = line.mid(2).trimmed();
            // Takes every following line that starts with two blanks, joined by one space, and
            // moves index past them so they are not read again as a paragraph.
            while (index + 1 < lines.size() && continuesBullet(lines.at(index + 1))) {
                text += QLatin1Char(' ') + lines.at(++index).trimmed();
            }
            checkInline(text, number);
            block.spans = parseSpans(text);
        } else if (line.startsWith(QStringLiteral("! "))) {
            block.kind = Block::Kind::Picture;
            const QString rest = line.mid(2).trimmed();
            // The file name ends at the first blank: "! a.png The menu" gives a.png with caption
            // "The menu"; no blank leaves the caption empty.
            const qsizetype blank = rest.indexOf(QLatin1Char(' '));
            block.picture = blank < 0 ? rest : rest.left(blank);
            block.spans = parseSpans(blank < 0 ? QString() : rest.mid(blank + 1).trimmed());
        } else {
            // The paragraph keeps the number of its first line.
            if (paragraph.isEmpty()) {
                paragraphLine = number;
            } else {
                paragraph += QLatin1Char(' ');
            }
            paragraph += line.trimmed();
            continue;
        }
        // The pending paragraph is closed first so that blocks keep the source order.
        endParagraph();
        document.blocks.append(block);
    }
    endParagraph();
    return document;
}

}  // namespace vandrelo::guide
