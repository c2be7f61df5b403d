#pragma once

#include "components/hires_timer.h"

#include <QString>

#include <functional>
#include <memory>

namespace vandrelo {

class MidiPedalPort;
class PortChoice;
struct PlaybackState;
struct SettingsRecord;

// "Impara pedali" of the diagnostics window: the next two controls of the connected MIDI
// controller become pedal 1 and pedal 2, and are remembered for the next show. The learning is
// followed on a timer; the window shows the command's caption and what the performer must do.
class PedalLearning {
public:
    // How often the learning is looked at while it waits for the pedals.
    static constexpr double kFollowIntervalMs = 50;

    static QString learnCaption() { return QStringLiteral("Impara pedali"); }
    static QString cancelCaption() { return QStringLiteral("Annulla"); }

    PedalLearning(MidiPedalPort& midi, TimerFactory& timers, const PlaybackState& playback,
                  const SettingsRecord& settings, const PortChoice& portChoice);
    ~PedalLearning();
    PedalLearning(const PedalLearning&) = delete;
    PedalLearning& operator=(const PedalLearning&) = delete;

    // The command's click: starts the learning, or gives it up while it runs (the pedals stay as
    // they were).
    void click();
    bool isLearning() const;

    // What the window shows: the command's caption and the learning's last word.
    const QString& caption() const { return caption_; }
    const QString& status() const { return status_; }
    // Called after every change of caption or status.
    void setChangedHandler(std::function<void()> handler) { changed_ = std::move(handler); }

private:
    void follow();
    void show(const QString& caption, const QString& status);

    MidiPedalPort& midi_;
    const PlaybackState& playback_;
    const SettingsRecord& settings_;
    const PortChoice& portChoice_;
    std::unique_ptr<HiResTimer> timer_;
    QString caption_ = learnCaption();
    QString status_;
    std::function<void()> changed_;
};

}  // namespace vandrelo
