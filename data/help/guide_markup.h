#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace vandrelo::guide {

// The user guide's source: a small line markup that reads well as plain text and maps onto both
// the word processor document and the HTML page.
//
//   = Title               the guide's title (once, first)
//   # Chapter             a chapter, listed in the table of contents
//   ## Section            a section inside a chapter
//   - item                a bullet (continuation lines are indented by two blanks)
//   ! file.png Caption    a picture of the picture folder, with its caption
//   text                  a paragraph; consecutive lines join, a blank line ends it
//   // remark             a remark for the guide's writers, not shown
//
// Inside text, **bold** and `fixed` (file names, keys, commands).

struct Span {
    QString text;
    bool bold = false;
    bool fixed = false;
    bool operator==(const Span&) const = default;
};

struct Block {
    enum class Kind { Title, Chapter, Section, Paragraph, Bullet, Picture };
    Kind kind = Kind::Paragraph;
    QList<Span> spans;  // the text (the caption of a picture)
    QString picture;    // the picture's file name, for a picture
    int line = 0;       // the source line it starts on
    QString anchor;     // chapters and sections: the HTML anchor
};

struct Document {
    QList<Block> blocks;
    QStringList errors;  // "line N: ..." for what the source gets wrong
};

// The inline markup of one line of text.
QList<Span> parseSpans(const QString& text);
// The whole source (UTF-8 text).
Document parse(const QString& source);
// The plain text of some spans.
QString plainText(const QList<Span>& spans);

}  // namespace vandrelo::guide
