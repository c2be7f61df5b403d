#pragma once

#include <QStringList>

class QWidget;

namespace vandrelo::testing {

// Every caption of a window that is not shown whole, measured with the fonts and the style that
// really draw it (the settings' font names are substituted by whatever is installed): a label's
// text, a button's caption (with a check box's or radio button's indicator), a group box's title,
// every entry of a combo box, a header section of a table and a menu-bar title. A caption is also
// cut off when its control reaches beyond its frame or window, or when a control drawn over it
// covers part of it. A control wholly outside its window or wholly under another one is not
// shown at all, by design, and is left out. One line per finding: the control and what is wrong.
QStringList cutOffCaptions(QWidget* window);

}  // namespace vandrelo::testing
