#pragma once

#include <QColor>
#include <QLabel>
#include <QPalette>
#include <QRect>
#include <QString>

namespace vandrelo {

// A control of a window with its design name and its place (in pixels, see twips.h).
template <typename Widget>
Widget* place(Widget* widget, const QString& name, const QRect& geometry) {
    widget->setObjectName(name);
    widget->setGeometry(geometry);
    return widget;
}

inline void setLedColour(QLabel* box, const QColor& colour) {
    QPalette palette = box->palette();
    palette.setColor(QPalette::Window, colour);
    box->setPalette(palette);
}

// A coloured indicator, as the design's picture boxes used as LEDs.
inline QLabel* led(QWidget* parent, const QString& name, const QRect& geometry,
                   const QColor& colour) {
    auto* box = place(new QLabel(parent), name, geometry);
    box->setFrameShape(QFrame::Panel);
    box->setFrameShadow(QFrame::Sunken);
    box->setAutoFillBackground(true);
    setLedColour(box, colour);
    return box;
}

// A log whose lines are joined by CR LF, as a text box shows it: the box would take the CR for a
// line of its own.
inline QString shownLines(QString text) {
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text;
}

}  // namespace vandrelo
