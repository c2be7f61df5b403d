/*
 * Three sound fakes that keep their latest state. When given a call log, each adds one entry per
 * call, so a test can check how volume, loop and click calls interleave with the calls of other
 * fakes. With a null log they keep only their own state.
 */
#pragma once

#include "components/click_tone.h"
#include "components/fakes/call_log.h"
#include "components/loop_sound.h"
#include "components/media_player.h"

#include <QList>
#include <utility>

namespace vandrelo {

class FakeMasterVolume final : public MasterVolume {
public:
    explicit FakeMasterVolume(CallLog* log = nullptr) : log_(log) {}
    void setLevel(int level) override {
        level_ = level;
        if (log_ != nullptr) {
            log_->add(QStringLiteral("Volume1.Level=%1").arg(level));
        }
    }
    int level() const { return level_; }

private:
    CallLog* log_;
    // Stays -1 until setLevel is first called, so a test can tell that no level was ever set.
    int level_ = -1;
};

class FakeLoopSound final : public LoopSound {
public:
    explicit FakeLoopSound(CallLog* log = nullptr) : log_(log) {}
    void start(const QString& path) override {
        path_ = path;
        playing_ = true;
        ++starts_;
        if (log_ != nullptr) {
            log_->add(QStringLiteral("Loop.Start ") + path);
        }
    }
    void stop() override {
        // Stopping keeps the path and the start count; only the playing flag changes.
        playing_ = false;
        if (log_ != nullptr) {
            log_->add(QStringLiteral("Loop.Stop"));
        }
    }
    bool isPlaying() const { return playing_; }
    QString path() const { return path_; }
    int starts() const { return starts_; }

private:
    CallLog* log_;
    QString path_;
    bool playing_ = false;
    int starts_ = 0;
};

class FakeClickTone final : public ClickTone {
public:
    explicit FakeClickTone(CallLog* log = nullptr) : log_(log) {}
    void click(int frequencyHz, int milliseconds) override {
        // Each click is kept as a (frequency, milliseconds) pair, in call order.
        clicks_ << std::make_pair(frequencyHz, milliseconds);
        if (log_ != nullptr) {
            log_->add(QStringLiteral("Click %1 %2").arg(frequencyHz).arg(milliseconds));
        }
    }
    const QList<std::pair<int, int>>& clicks() const { return clicks_; }

private:
    CallLog* log_;
    QList<std::pair<int, int>> clicks_;
};

}  // namespace vandrelo
