#pragma once

#include "components/background_work.h"

#include <QStringList>

#include <utility>

namespace vandrelo {

// Runs the work at once, in the caller's thread. What a test gives to setDuring() runs first, in
// place of the events that the real one serves while the work goes on (advancing the virtual
// clock so that the timers fire, a second command, a pedal press).
class FakeBackgroundWork final : public BackgroundWork {
public:
    void run(const QString& caption, const std::function<void()>& work) override {
        captions_ << caption;
        ++running_;
        struct Done {
            int& running;
            ~Done() { --running; }
        } done{running_};
        if (during_) {
            during_();
        }
        work();
    }

    void setDuring(std::function<void()> during) { during_ = std::move(during); }
    // The caption of every run, in order.
    const QStringList& captions() const { return captions_; }
    bool running() const { return running_ > 0; }

private:
    std::function<void()> during_;
    QStringList captions_;
    int running_ = 0;
};

}  // namespace vandrelo
