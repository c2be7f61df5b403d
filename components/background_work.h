#pragma once

#include <QString>

#include <functional>

namespace vandrelo {

// Work too long for the user-interface thread, such as the conversion of an archive of the older
// format (up to twenty seconds). run() returns when the work is done, as a plain call would, and
// throws what the work threw; meanwhile the program's events go on being served: the timers fire,
// the pedal is polled, the songs play on, and the user is shown that the work is under way.
//
// So the caller is re-entered while it waits: a command that comes meanwhile must find the work
// under way and keep clear of what it uses. The work itself runs on another thread and may touch
// nothing that the user-interface thread uses meanwhile.
class BackgroundWork {
public:
    virtual ~BackgroundWork() = default;
    // `caption` tells the user what is being done, in Italian.
    virtual void run(const QString& caption, const std::function<void()>& work) = 0;
};

}  // namespace vandrelo
