#pragma once

#include "data/help/guide_markup.h"
#include "data/help/guide_picture.h"

#include <QByteArray>
#include <QMap>
#include <QSize>

namespace vandrelo::guide {

// The guide as a word processor document (RTF, which WordPad, LibreOffice Writer and AbiWord all
// open): A4 pages, headings in bold larger type, bullets, the pictures embedded as PNG and scaled
// to the text width, every character outside ASCII escaped for the Windows-1252 code page.
QByteArray rtfDocument(const Document& document, const QMap<QString, Picture>& pictures);

// A text in RTF: the markup characters escaped, non-ASCII as \'xx (Windows-1252) or \uN?.
QByteArray rtfText(const QString& text);

// The size a picture is shown at, in twips: its natural size (15 twips a pixel), made smaller
// when it is wider than the text or taller than `maxHeight`.
QSize pictureGoal(int width, int height, int maxWidth, int maxHeight);

}  // namespace vandrelo::guide
