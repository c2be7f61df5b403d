/*
 * Writes the guide as RTF bytes: rtfDocument puts out the header (fonts, colours, title, A4 page
 * in twips), gathers the chapter contents in a first pass and writes each block with its own
 * formatting in a second. Text goes through spans and rtfText, and picture embeds a PNG as hex at
 * the size pictureGoal gives.
 */
#include "data/help/guide_rtf.h"

#include <algorithm>

namespace vandrelo::guide {

namespace {

// A4 with 2 cm margins, in twips.
constexpr int kPaperWidth = 11906;
constexpr int kPaperHeight = 16838;
constexpr int kMargin = 1134;
constexpr int kTextWidth = kPaperWidth - 2 * kMargin;
// Pictures a little narrower than the text, so that a page holds a picture and some text.
constexpr int kPictureWidth = kTextWidth * 17 / 20;
constexpr int kPictureHeight = 7000;

// Windows-1252 at 0x80..0x9F; the rest of its upper half is Latin-1. 0 marks the unused codes.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// The character's byte in Windows-1252, or -1 when it has none; the zero test keeps U+0000 from
// matching an unused slot.
int cp1252(char32_t code) {
    if (code >= 0xA0 && code <= 0xFF) {
        return static_cast<int>(code);
    }
    for (int i = 0; i < 32; ++i) {
        if (kCp1252High[i] != 0 && kCp1252High[i] == code) {
            return 0x80 + i;
        }
    }
    return -1;
}

QByteArray spans(const QList<Span>& list) {
    QByteArray out;
    for (const Span& s : list) {
        QByteArray text = rtfText(s.text);
        if (s.fixed) {
            // Each format is a group, so the reader restores font and weight at its closing brace
            // and nothing needs resetting.
            text = "{\\f1 " + text + "}";
        }
        if (s.bold) {
            text = "{\\b " + text + "}";
        }
        out += text;
    }
    return out;
}

QByteArray number(int value) {
    return QByteArray::number(value);
}

QByteArray picture(const Picture& p) {
    const QSize goal = pictureGoal(p.width, p.height, kPictureWidth, kPictureHeight);
    QByteArray out = "{\\pict\\pngblip\\picw" + number(p.width) + "\\pich" + number(p.height) +
                     "\\picwgoal" + number(goal.width()) + "\\pichgoal" + number(goal.height());
    const QByteArray hex = p.bytes.toHex();
    for (qsizetype at = 0; at < hex.size(); at += 128) {
        out += '\n' + hex.mid(at, 128);
    }
    return out + "\n}";
}

}  // namespace

QByteArray rtfText(const QString& text) {
    QByteArray out;
    for (char32_t code : text.toUcs4()) {
        if (code == U'\\' || code == U'{' || code == U'}') {
            out += '\\';
            out += static_cast<char>(code);
        } else if (code == U'\t') {
            out += "\\tab ";
        } else if (code >= 0x20 && code < 0x80) {
            out += static_cast<char>(code);
        } else if (const int byte = cp1252(code); byte >= 0) {
            out += "\\'" + QByteArray::number(byte, 16).rightJustified(2, '0');
        } else if (code >= 0x20 && code <= 0xFFFF) {
            // RTF numbers are signed 16-bit; the '?' is what a reader without Unicode shows.
            out += "\\u" + QByteArray::number(static_cast<qint16>(code)) + '?';
        } else if (code > 0xFFFF) {
            out += '?';
        }
    }
    return out;
}

// 15 twips a pixel, shrunk by one factor to fit both limits and never enlarged: 800×600 px is
// 12000×9000 twips, scale min(1, 8192/12000, 7000/9000) ≈ 0.683, giving 8192×6144.
QSize pictureGoal(int width, int height, int maxWidth, int maxHeight) {
    double w = width * 15.0;
    double h = height * 15.0;
    const double scale = std::min({1.0, maxWidth / w, maxHeight / h});
    return {static_cast<int>(w * scale + 0.5), static_cast<int>(h * scale + 0.5)};
}

QByteArray rtfDocument(const Document& document, const QMap<QString, Picture>& pictures) {
    QByteArray out =
        "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1040\n"
        "{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}{\\f1\\fmodern\\fcharset0 Courier New;}}\n"
        "{\\colortbl;\\red0\\green0\\blue0;\\red31\\green73\\blue125;\\red90\\green90\\blue90;}\n";
    QString title;
    for (const Block& block : document.blocks) {
        if (block.kind == Block::Kind::Title) {
            title = plainText(block.spans);
            break;
        }
    }
    out += "{\\info{\\title " + rtfText(title) + "}}\n";
    out += "\\paperw" + number(kPaperWidth) + "\\paperh" + number(kPaperHeight) + "\\margl" +
           number(kMargin) + "\\margr" + number(kMargin) + "\\margt" + number(kMargin) + "\\margb" +
           number(kMargin) + "\n\\viewkind4\\uc1\\f0\\fs22\n";

    // The chapters, listed under the title as the document's contents.
    QByteArray contents;
    int chapter = 0;
    // A first pass, because the contents go right after the title, before the chapters they list.
    for (const Block& block : document.blocks) {
        if (block.kind == Block::Kind::Chapter) {
            contents += "\\pard\\li567\\tx1134\\sa40\\fs22 " + number(++chapter) + ".\\tab " +
                        spans(block.spans) + "\\par\n";
        }
    }

    // Restarted so the headings carry the numbers of the contents; a section before any chapter is
    // numbered 0.1.
    chapter = 0;
    int section = 0;
    for (const Block& block : document.blocks) {
        switch (block.kind) {
            case Block::Kind::Title:
                out += "\\pard\\qc\\sb600\\sa360\\b\\fs44\\cf2 " + spans(block.spans) +
                       "\\cf0\\b0\\fs22\\par\n";
                // The contents are written only at a Title block, so a guide without a title gets
                // none.
                if (!contents.isEmpty()) {
                    out += "\\pard\\sb120\\sa120\\b\\fs26 Indice\\b0\\fs22\\par\n" + contents;
                }
                break;
            case Block::Kind::Chapter:
                section = 0;
                out += "\\pard\\keepn\\sb480\\sa160\\b\\fs32\\cf2 " + number(++chapter) + ". " +
                       spans(block.spans) + "\\cf0\\b0\\fs22\\par\n";
                break;
            case Block::Kind::Section:
                out += "\\pard\\keepn\\sb240\\sa100\\b\\fs26 " + number(chapter) + "." +
                       number(++section) + " " + spans(block.spans) + "\\b0\\fs22\\par\n";
                break;
            case Block::Kind::Paragraph:
                out += "\\pard\\sa140\\sl276\\slmult1\\fs22 " + spans(block.spans) + "\\par\n";
                break;
            case Block::Kind::Bullet:
                out += "\\pard\\fi-283\\li567\\tx567\\sa80\\fs22 \\'95\\tab " + spans(block.spans) +
                       "\\par\n";
                break;
            case Block::Kind::Picture:
                // A picture that failed to load is not in the map; only its caption is then
                // written.
                if (pictures.contains(block.picture)) {
                    out += "\\pard\\keepn\\qc\\sb160\\sa60 " + picture(pictures[block.picture]) +
                           "\\par\n";
                }
                out += "\\pard\\qc\\sa240\\i\\fs18\\cf3 " + spans(block.spans) +
                       "\\cf0\\i0\\fs22\\par\n";
                break;
        }
    }
    return out + "}\n";
}

}  // namespace vandrelo::guide
