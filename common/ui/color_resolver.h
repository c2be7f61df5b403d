#pragma once

#include "common/win_color.h"

#include <QColor>
#include <QPalette>

namespace vandrelo {

// The colour to draw for a Windows colour: plain colours as they are, system colours from the
// palette role that plays the same part on this desktop.
QColor toQColor(WinColor color, const QPalette& palette);

// A plain Windows colour for a drawn colour (the alpha channel is dropped).
WinColor fromQColor(const QColor& color);

}  // namespace vandrelo
