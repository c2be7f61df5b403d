#include "common/ui/color_resolver.h"

namespace vandrelo {

namespace {

struct SystemRole {
    QPalette::ColorGroup group;
    QPalette::ColorRole role;
};

// Windows system colour index → the palette role with the same meaning.
SystemRole roleFor(int index) {
    using P = QPalette;
    switch (index) {
        case 0:  // scroll bar
            return {P::Active, P::Button};
        case 1:   // desktop
        case 12:  // application workspace
            return {P::Active, P::Dark};
        case 2:   // active caption
        case 13:  // highlight
        case 27:  // gradient of the active caption
        case 29:  // menu highlight
            return {P::Active, P::Highlight};
        case 3:   // inactive caption
        case 28:  // gradient of the inactive caption
            return {P::Inactive, P::Highlight};
        case 4:   // menu
        case 30:  // menu bar
            return {P::Active, P::Window};
        case 5:  // window background
            return {P::Active, P::Base};
        case 6:   // window frame
        case 21:  // 3D dark shadow
            return {P::Active, P::Shadow};
        case 7:  // menu text
            return {P::Active, P::WindowText};
        case 8:  // window text
            return {P::Active, P::Text};
        case 9:   // caption text
        case 14:  // highlighted text
            return {P::Active, P::HighlightedText};
        case 10:  // active border
        case 11:  // inactive border
        case 15:  // button face
            return {P::Active, P::Button};
        case 16:  // button shadow
            return {P::Active, P::Mid};
        case 17:  // grey text
            return {P::Disabled, P::Text};
        case 18:  // button text
            return {P::Active, P::ButtonText};
        case 19:  // inactive caption text
            return {P::Inactive, P::HighlightedText};
        case 20:  // button highlight
            return {P::Active, P::Light};
        case 22:  // 3D light
            return {P::Active, P::Midlight};
        case 23:  // tool tip text
            return {P::Active, P::ToolTipText};
        case 24:  // tool tip background
            return {P::Active, P::ToolTipBase};
        case 26:  // hot-tracked item
            return {P::Active, P::Link};
        default:
            return {P::Active, P::WindowText};
    }
}

}  // namespace

QColor toQColor(WinColor color, const QPalette& palette) {
    if (color.isSystem()) {
        const SystemRole r = roleFor(color.systemIndex());
        return palette.color(r.group, r.role);
    }
    return QColor(color.red(), color.green(), color.blue());
}

WinColor fromQColor(const QColor& color) {
    const QColor rgb = color.toRgb();
    return WinColor::fromRgb(rgb.red(), rgb.green(), rgb.blue());
}

}  // namespace vandrelo
