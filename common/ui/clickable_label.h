#pragma once

#include <QLabel>
#include <QMouseEvent>

namespace vandrelo {

// A label or picture box that reports clicks, as the design's clickable labels and pictures do.
class ClickableLabel : public QLabel {
    Q_OBJECT

public:
    using QLabel::QLabel;

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
            emit clicked();
        }
        QLabel::mouseReleaseEvent(event);
    }
};

}  // namespace vandrelo
