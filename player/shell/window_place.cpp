/*
 * Keeps the main window's rectangle in a side file. Changes collect in pending_ and are written by
 * a timer that restarts on each change, or at once by flush when the window closes and in the
 * destructor. Text is read with parse and written with format. restored passes the stored
 * rectangle through fitted, so it suits the screens attached now.
 */
#include "player/shell/window_place.h"

#include <QStringList>

#include <algorithm>

namespace vandrelo {

WindowPlace::WindowPlace(QString settingsFolder, TimerFactory& timers)
    : file_(stationFile(settingsFolder)), writeTimer_(timers.createTimer()) {
    writeTimer_->setInterval(kWriteDelayMs);
    // The tick and a direct flush share one path, and each of them stops the timer first.
    writeTimer_->setTickHandler([this] { flush(); });
}

WindowPlace::~WindowPlace() {
    // A drag still inside the delay is written rather than lost.
    flush();
}

std::optional<QRect> WindowPlace::restored(const QList<QRect>& screens, QSize minimum) const {
    const std::optional<QRect> remembered = parse(file_.value(station_key::kWindow));
    if (!remembered.has_value()) {
        return std::nullopt;
    }
    return fitted(*remembered, screens, minimum);
}

void WindowPlace::changed(const QRect& place) {
    // Only the latest rectangle is kept; earlier ones in the same burst are never written.
    pending_ = place;
    // Started again at each change: written once the window has come to rest.
    writeTimer_->setEnabled(false);
    writeTimer_->setEnabled(true);
}

void WindowPlace::flush() {
    writeTimer_->setEnabled(false);
    if (!pending_.has_value()) {
        return;
    }
    const QString text = format(*pending_);
    // Cleared before the write, so a second flush with no new change does nothing.
    pending_.reset();
    // An unchanged value is not written again.
    if (file_.value(station_key::kWindow) != text) {
        // A file that cannot be written costs only the remembered place; the show goes on.
        file_.setValue(station_key::kWindow, text);
    }
}

std::optional<QRect> WindowPlace::parse(const QString& text) {
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 4) {
        return std::nullopt;
    }
    int values[4] = {};
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        // trimmed lets "10, 20, 800, 600" parse; a part that is not an integer refuses the whole
        // text.
        values[i] = parts.at(i).trimmed().toInt(&ok);
        if (!ok) {
            return std::nullopt;
        }
    }
    // Negative x or y is accepted, for screens left of or above the primary one, but a width or
    // height of 0 or less is not.
    if (values[2] <= 0 || values[3] <= 0) {
        return std::nullopt;
    }
    return QRect(values[0], values[1], values[2], values[3]);
}

QString WindowPlace::format(const QRect& place) {
    return QStringLiteral("%1,%2,%3,%4")
        .arg(place.x())
        .arg(place.y())
        .arg(place.width())
        .arg(place.height());
}

QRect WindowPlace::fitted(const QRect& place, const QList<QRect>& screens, QSize minimum) {
    // The minimum is applied before the screen is chosen, so the overlap is measured with the size
    // the window will really get.
    QSize size = place.size().expandedTo(minimum);
    if (screens.isEmpty()) {
        return {place.topLeft(), size};
    }
    // The screen it stood on: the one it overlaps most; a screen unplugged since, the first.
    QRect screen = screens.first();
    qint64 most = 0;
    for (const QRect& each : screens) {
        const QRect common = each & QRect(place.topLeft(), size);
        // qint64 keeps a large width times height from overflowing. A non-overlapping screen
        // intersects to an empty rectangle and scores 0.
        const qint64 area = static_cast<qint64>(common.width()) * common.height();
        // Strictly greater, so on a tie the earlier screen stays; with no overlap at all the first
        // screen is kept.
        if (area > most) {
            most = area;
            screen = each;
        }
    }
    // Shrunk to the screen, then grown back to the minimum. When the minimum is the larger, the
    // minimum wins and the window may extend past the screen.
    size = size.boundedTo(screen.size()).expandedTo(minimum);
    // Example: place (1900,100,800,600) on screens (0,0,1920,1080) and (1920,0,1280,1024) overlaps
    // the second by 468000 against 12000. x is clamped from 1900 to 1920, and y stays 100, within
    // 0 to 424.
    const int x =
        std::clamp(place.x(), screen.left(),
                   std::max(screen.left(), screen.left() + screen.width() - size.width()));
    const int y =
        std::clamp(place.y(), screen.top(),
                   std::max(screen.top(), screen.top() + screen.height() - size.height()));
    return {QPoint(x, y), size};
}

}  // namespace vandrelo
