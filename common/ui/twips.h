#pragma once

#include <QRect>

namespace vandrelo {

// Window sizes of the design are given in twips; 15 twips are one pixel at 100 % scale.
constexpr int twips(int value) {
    return value / 15;
}

inline QRect twipsRect(int left, int top, int width, int height) {
    return QRect(twips(left), twips(top), twips(width), twips(height));
}

}  // namespace vandrelo
