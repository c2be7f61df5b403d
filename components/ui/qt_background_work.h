#pragma once

#include "components/background_work.h"

namespace vandrelo {

// Runs the work on a thread of its own while a local event loop serves the program's events, and
// shows a busy indicator with the caption over the program's windows until the work ends. The
// indicator is application-modal, so the windows take no commands meanwhile, but the timers and
// the event filters (the keyboard pedal) go on. It cannot be cancelled: the work cannot be stopped
// halfway without leaving its files behind.
class QtBackgroundWork final : public BackgroundWork {
public:
    void run(const QString& caption, const std::function<void()>& work) override;
};

}  // namespace vandrelo
