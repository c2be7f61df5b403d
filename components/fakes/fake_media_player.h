#pragma once

#include "components/fakes/call_log.h"
#include "components/fakes/virtual_clock.h"
#include "components/media_player.h"

#include <QMap>

namespace vandrelo {

// A media player on the virtual clock. Its position advances with virtual time while it plays
// and stops at the end of the file, whose length the test gives (files without one last
// `defaultDuration` seconds; the unloaded name " " has no length). Every call but the position
// read is recorded as "<name>.<operation>".
class FakeMediaPlayer final : public MediaPlayer {
public:
    FakeMediaPlayer(QString name, const VirtualClock& clock, CallLog* log = nullptr)
        : name_(std::move(name)), clock_(clock), log_(log) {}

    void setDuration(const QString& path, double seconds) { durations_.insert(path, seconds); }
    void setDefaultDuration(double seconds) { defaultDuration_ = seconds; }

    // Playing and not yet at the end of the file.
    bool isPlaying() const;
    int playCount() const { return plays_; }

    void play() override;
    void stop() override;
    void setFileName(const QString& path) override;
    QString fileName() const override { return fileName_; }
    void setStartPosition(double seconds) override;
    double position() const override;
    std::int32_t volume() const override;
    void setVolume(std::int32_t value) override;
    void setOptionA(bool on) override;
    void setOptionB(bool on) override;
    void setOptionC(bool on) override;
    void setNumericOption(int value) override;

private:
    void record(const QString& operation) const {
        if (log_ != nullptr) {
            log_->add(name_ + QLatin1Char('.') + operation);
        }
    }
    double duration() const;

    QString name_;
    const VirtualClock& clock_;
    CallLog* log_;
    QMap<QString, double> durations_;
    double defaultDuration_ = 240.0;
    QString fileName_;
    bool playing_ = false;
    double startedAtMs_ = 0.0;
    double basePosition_ = 0.0;
    std::int32_t volume_ = 0;
    int plays_ = 0;
};

}  // namespace vandrelo
