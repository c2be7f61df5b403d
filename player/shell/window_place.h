#pragma once

#include "components/hires_timer.h"
#include "settings/side_file.h"

#include <QList>
#include <QRect>
#include <QSize>
#include <QString>

#include <memory>
#include <optional>

namespace vandrelo {

// Where the main window stood and how large it was, kept from one show to the next in the
// station file beside the settings file (a performer who enlarged the list for a music stand
// finds it so again). The place is the window's top-left corner with its frame, the size the
// window without its frame, both in pixels: "x,y,width,height".
class WindowPlace {
public:
    // Changes are written this long after the last one: a whole drag makes one write.
    static constexpr double kWriteDelayMs = 1000.0;

    WindowPlace(QString settingsFolder, TimerFactory& timers);
    // A change not written yet is written now.
    ~WindowPlace();
    WindowPlace(const WindowPlace&) = delete;
    WindowPlace& operator=(const WindowPlace&) = delete;

    // The place to give the window at start: the remembered one, fitted to the screens of today
    // (their available areas, the primary first) and to the window's smallest size; nothing when
    // nothing usable is remembered.
    std::optional<QRect> restored(const QList<QRect>& screens, QSize minimum) const;
    // The window was moved or resized.
    void changed(const QRect& place);
    // The window closes: what changed is written at once.
    void flush();

    static std::optional<QRect> parse(const QString& text);
    static QString format(const QRect& place);
    // A remembered place made usable: at least the smallest size, at most the screen it is on
    // (the one it overlaps most, else the first), and moved onto that screen.
    static QRect fitted(const QRect& place, const QList<QRect>& screens, QSize minimum);

private:
    SideFile file_;
    std::unique_ptr<HiResTimer> writeTimer_;
    std::optional<QRect> pending_;
};

}  // namespace vandrelo
