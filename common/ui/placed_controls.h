#pragma once

#include <QColor>
#include <QLabel>
#include <QPalette>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>

#include <algorithm>
#include <vector>

namespace vandrelo {

// A control of a window with its design name and its place (in pixels, see twips.h).
template <typename Widget>
Widget* place(Widget* widget, const QString& name, const QRect& geometry) {
    widget->setObjectName(name);
    widget->setGeometry(geometry);
    return widget;
}

// How a control follows a window made larger than its design size. The extra width is shared by
// two columns, half each; every edge of a control moves by none of it, by the left column's share
// or by all of it, and the top and bottom edges by none or all of the extra height.
struct Follow {
    enum Share { None, LeftColumn, All };
    Share left = None;
    Share right = None;
    bool top = false;
    bool bottom = false;
};

// A window's area whose controls follow its size, each from its design place.
class FollowingArea : public QWidget {
public:
    FollowingArea(QSize design, QWidget* parent) : QWidget(parent), design_(design) {}

    QSize designSize() const { return design_; }
    // From now on `control`, at its design place, follows the area's size.
    void follow(QWidget* control, Follow follow) {
        controls_.push_back({control, control->geometry(), follow});
        place(controls_.back());
    }

protected:
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        for (const Control& control : controls_) {
            place(control);
        }
    }

private:
    struct Control {
        QPointer<QWidget> widget;
        QRect design;
        Follow follow;
    };

    void place(const Control& control) const {
        if (control.widget.isNull()) {
            return;
        }
        const int width = std::max(0, size().width() - design_.width());
        const int height = std::max(0, size().height() - design_.height());
        const auto shift = [width](Follow::Share share) {
            return share == Follow::None ? 0 : share == Follow::LeftColumn ? width / 2 : width;
        };
        QRect place = control.design;
        place.setLeft(control.design.left() + shift(control.follow.left));
        place.setRight(control.design.right() + shift(control.follow.right));
        place.setTop(control.design.top() + (control.follow.top ? height : 0));
        place.setBottom(control.design.bottom() + (control.follow.bottom ? height : 0));
        control.widget->setGeometry(place);
    }

    QSize design_;
    std::vector<Control> controls_;
};

// A label showing a path or another text of any length in the room its window gives it: a text
// that does not fit gives up its middle to "…" (its start and its last folder stay in sight), and
// the whole text becomes the label's tooltip. Set the label's font first.
inline void setElidedText(QLabel* label, const QString& text) {
    const int room = label->contentsRect().width() - 2 * label->margin();
    const QString shown = label->fontMetrics().elidedText(text, Qt::ElideMiddle, room);
    label->setText(shown);
    label->setToolTip(shown == text ? QString() : text);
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
