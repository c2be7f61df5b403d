/*
 * Each channel message becomes an event on one control (down, up or press); handle routes it
 * either to learning, which records the first two controls and whether they send again, or to
 * play, which finds automatic pedals and updates the two pedal states. learningStep runs before
 * every event so that an expired latching wait is settled first. Finishing learning, setting an
 * assignment and restarting all let go of the pedals but keep their press counts.
 */
#include "components/pedals/midi_pedal_decoder.h"

namespace vandrelo {

std::optional<MidiPedalDecoder::Event> MidiPedalDecoder::eventOf(
    const MidiChannelMessage& message) {
    switch (message.type) {
        case 0x80:
            return Event{{MidiControlKind::Note, message.channel, message.data1}, Action::Up};
        case 0x90:
            return Event{{MidiControlKind::Note, message.channel, message.data1},
                         message.data2 > 0 ? Action::Down : Action::Up};
        case 0xB0:
            // Controllers 120 to 127 are channel mode messages (all notes off …), not pedals.
            if (message.data1 >= 120) {
                return std::nullopt;
            }
            return Event{{MidiControlKind::ControlChange, message.channel, message.data1},
                         message.data2 >= 64 ? Action::Down : Action::Up};
        case 0xC0:
            return Event{{MidiControlKind::ProgramChange, message.channel, message.data1},
                         Action::Press};
        default:
            // Aftertouch, channel pressure and pitch bend are not pedals.
            return std::nullopt;
    }
}

void MidiPedalDecoder::handle(const MidiChannelMessage& message, std::int64_t now) {
    const std::optional<Event> event = eventOf(message);
    if (!event) {
        return;
    }
    // A wait that has run out ends learning here, so this event is already played with the learned
    // assignment.
    learningStep(now);
    if (isLearning()) {
        learn(*event, now);
    } else {
        play(*event);
    }
}

void MidiPedalDecoder::play(const Event& event) {
    // Without an assignment, the first two controls to go down or press become the pedals, as
    // non-latching; a release finds nothing, and a third control is ignored.
    if (assigned_.isEmpty() && event.action != Action::Up) {
        const bool known = (found_.pedals[0] && found_.pedals[0]->control == event.control) ||
                           (found_.pedals[1] && found_.pedals[1]->control == event.control);
        for (std::optional<MidiPedalBinding>& pedal : found_.pedals) {
            if (!known && !pedal) {
                pedal = MidiPedalBinding{event.control, false};
                break;
            }
        }
    }
    // Read after the search, so the event that found a pedal is already its first press.
    const MidiPedalAssignment& in = bindings();
    for (int index = 0; index < 2; ++index) {
        if (in.pedals[index] && in.pedals[index]->control == event.control) {
            move(index, *in.pedals[index], event.action);
        }
    }
}

void MidiPedalDecoder::move(int index, const MidiPedalBinding& binding, Action action) {
    PedalState& pedal = pedals_[index];
    // Latching pedals and Program Changes count every message and never hold.
    if (action == Action::Press || binding.latching) {
        ++pedal.presses;
    } else if (action == Action::Down) {
        // Repeated down values such as 64 then 100 count one press.
        if (!pedal.held) {
            pedal.held = true;
            ++pedal.presses;
        }
    } else {
        pedal.held = false;
    }
}

void MidiPedalDecoder::learn(const Event& event, std::int64_t now) {
    // The first event of any kind, even a release, takes pedal 1.
    if (step_ == LearningStep::WaitingForPedal1) {
        first_ = event.control;
        firstSentAgain_ = false;
        second_.reset();
        step_ = LearningStep::WaitingForPedal2;
        return;
    }
    if (event.control == first_) {
        // A release (or a late one) of pedal 1: it is not latching.
        firstSentAgain_ = true;
        return;
    }
    if (!second_) {
        second_ = event.control;
        secondAt_ = now;
        // A Program Change has no release, so there is nothing to wait for.
        if (event.control.kind == MidiControlKind::ProgramChange) {
            finishLearning(false);
        }
        return;
    }
    // The second control sending again shows it is not latching; messages of any third control are
    // ignored.
    if (event.control == *second_) {
        finishLearning(false);
    }
}

MidiPedalDecoder::LearningStep MidiPedalDecoder::learningStep(std::int64_t now) {
    // For example pedal 2 first heard at 10000 and nothing more by 11500: it is latching.
    if (step_ == LearningStep::WaitingForPedal2 && second_ && now - secondAt_ >= kLatchWaitMs) {
        finishLearning(true);
    }
    return step_;
}

void MidiPedalDecoder::finishLearning(bool secondLatching) {
    const auto latching = [](const MidiControl& control, bool sentNothingMore) {
        // Program Changes are never marked latching; each is already a press of its own.
        return control.kind != MidiControlKind::ProgramChange && sentNothingMore;
    };
    assigned_.pedals[0] = MidiPedalBinding{first_, latching(first_, !firstSentAgain_)};
    assigned_.pedals[1] = MidiPedalBinding{*second_, latching(*second_, secondLatching)};
    // Automatic pedals found earlier no longer matter once an assignment is in force.
    found_ = {};
    step_ = LearningStep::Done;
    releasePedals();
}

void MidiPedalDecoder::startLearning() {
    step_ = LearningStep::WaitingForPedal1;
    // first_ needs no reset: learn overwrites it with the first event.
    second_.reset();
    releasePedals();
}

void MidiPedalDecoder::cancelLearning() {
    step_ = LearningStep::Off;
    second_.reset();
}

bool MidiPedalDecoder::setAssignment(const MidiPedalAssignment& assignment) {
    const bool distinct =
        assignment.isComplete() && assignment.pedals[0]->control != assignment.pedals[1]->control;
    // Only the empty assignment and a complete one with two different controls are taken; anything
    // else changes nothing.
    if (!assignment.isEmpty() && !distinct) {
        return false;
    }
    assigned_ = assignment;
    found_ = {};
    cancelLearning();
    releasePedals();
    return true;
}

void MidiPedalDecoder::restart() {
    // The assignment is kept; only the automatic pedals are looked for again.
    found_ = {};
    releasePedals();
}

void MidiPedalDecoder::releasePedals() {
    // The count goes on: a reader tells new presses by a change of it.
    for (PedalState& pedal : pedals_) {
        pedal.held = false;
    }
}

}  // namespace vandrelo
