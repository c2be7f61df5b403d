/*
 * Drives the MIDI pedal learning of the diagnostics window. click() starts or cancels the learning
 * on the MIDI port. While it runs, a 50 ms timer calls follow(), which reads the port's learning
 * step and turns it into a caption and a status for the window. Done saves the learned assignment
 * through the PortChoice. The timer's enabled state is the only record that a learning is under
 * way. show() tells the window only when something actually changed.
 */
#include "player/pedal/pedal_learning.h"

#include "components/pedals/midi_pedal_port.h"
#include "player/core/playback_state.h"
#include "settings/port_choice.h"
#include "settings/settings_record.h"

namespace vandrelo {

PedalLearning::PedalLearning(MidiPedalPort& midi, TimerFactory& timers,
                             const PlaybackState& playback, const SettingsRecord& settings,
                             const PortChoice& portChoice)
    : midi_(midi),
      playback_(playback),
      settings_(settings),
      portChoice_(portChoice),
      timer_(timers.createTimer()) {
    // Every tick just reads the port's step. Waiting for the pedals happens on the MIDI side.
    timer_->setInterval(kFollowIntervalMs);
    timer_->setTickHandler([this] { follow(); });
}

PedalLearning::~PedalLearning() {
    // A learning left running would keep the pedals deaf after the window is gone.
    if (isLearning()) {
        midi_.cancelLearning();
    }
}

// The learning counts as running exactly while the timer runs.
bool PedalLearning::isLearning() const {
    return timer_->isEnabled();
}

void PedalLearning::click() {
    if (isLearning()) {
        midi_.cancelLearning();
        timer_->setEnabled(false);
        show(learnCaption(), QStringLiteral("Apprendimento annullato"));
        return;
    }
    // Learning needs a live connection whose chosen port is a MIDI one. A parallel port or a
    // closed connection only gets a hint, and the caption stays as it was.
    if (!playback_.hwConnected || !MidiPedalPort::isMidiName(settings_.lptPort)) {
        show(caption_, QStringLiteral("Collegare prima un pedale MIDI"));
        return;
    }
    midi_.startLearning();
    timer_->setEnabled(true);
    // Calling follow() at once switches the caption to "Annulla" without waiting for the first 50
    // ms tick.
    follow();
}

void PedalLearning::follow() {
    switch (midi_.learningStep()) {
        case MidiPedalPort::LearningStep::WaitingForPedal1:
            show(cancelCaption(), QStringLiteral("Premere il pedale 1"));
            return;
        case MidiPedalPort::LearningStep::WaitingForPedal2:
            show(cancelCaption(), QStringLiteral("Premere il pedale 2"));
            return;
        case MidiPedalPort::LearningStep::Done: {
            timer_->setEnabled(false);
            // The assignment is already in use on the port. kept only says whether it was saved
            // for the next show, so a failed save still reports the pedals as set.
            const bool kept = portChoice_.rememberMidiAssignment(midi_.assignment());
            show(learnCaption(),
                 kept ? QStringLiteral("Pedali memorizzati")
                      : QStringLiteral("Pedali impostati; impossibile salvarli per la prossima "
                                       "volta"));
            return;
        }
        case MidiPedalPort::LearningStep::Off:
            // Ended elsewhere (the port closed): nothing learned, nothing to say.
            timer_->setEnabled(false);
            show(learnCaption(), status_);
            return;
    }
}

// Ticks come every 50 ms with mostly the same step. This check keeps the window from redrawing for
// nothing.
void PedalLearning::show(const QString& caption, const QString& status) {
    if (caption == caption_ && status == status_) {
        return;
    }
    caption_ = caption;
    status_ = status;
    if (changed_) {
        changed_();
    }
}

}  // namespace vandrelo
