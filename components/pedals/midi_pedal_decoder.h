#pragma once

#include "components/pedals/midi_message_parser.h"
#include "components/pedals/midi_pedal_assignment.h"

#include <array>
#include <cstdint>
#include <optional>

namespace vandrelo {

// Turns the messages of a MIDI controller into the up and down of the two pedals, on a clock
// that the caller passes in (milliseconds, any origin).
//
// A Control Change is down while its value is 64 or more, a Note between its Note On and its
// Note Off (or Note On with velocity 0); a Program Change, and every message of a latching
// pedal, is a press with no length of its own. Every press is counted, however short, so that
// the reader can show it to the next poll whenever that comes (MidiPedalPort).
//
// Unless an assignment is set, pedal 1 and pedal 2 are the first two controls that go down.
// Learning binds them explicitly: the first control that sends anything is pedal 1, the next
// one pedal 2. A pedal that sends nothing more before the other one is pressed is latching.
class MidiPedalDecoder {
public:
    // How long pedal 2 is watched for its release while learning before it counts as latching.
    static constexpr std::int64_t kLatchWaitMs = 1500;

    enum class LearningStep { Off, WaitingForPedal1, WaitingForPedal2, Done };

    struct PedalState {
        bool held = false;          // a Control Change or Note pedal that is down
        std::uint64_t presses = 0;  // presses since the decoder was made; never goes back
    };

    void handle(const MidiChannelMessage& message, std::int64_t now);
    // A new device: the pedals are up and the automatic pedals are looked for again.
    void restart();

    void startLearning();
    void cancelLearning();
    // The step learning is at, after ending a latching wait that has run out.
    LearningStep learningStep(std::int64_t now);
    bool isLearning() const {
        return step_ == LearningStep::WaitingForPedal1 || step_ == LearningStep::WaitingForPedal2;
    }

    // The assignment that was learned or set; empty while the pedals are found automatically.
    const MidiPedalAssignment& assignment() const { return assigned_; }
    // Takes a complete assignment, or the empty one to find the pedals automatically again.
    bool setAssignment(const MidiPedalAssignment& assignment);
    // The controls in force: the assignment, or the automatic pedals found so far.
    const MidiPedalAssignment& bindings() const { return assigned_.isEmpty() ? found_ : assigned_; }

    const PedalState& pedal(int index) const { return pedals_[index]; }

private:
    enum class Action { Down, Up, Press };
    struct Event {
        MidiControl control;
        Action action;
    };

    static std::optional<Event> eventOf(const MidiChannelMessage& message);
    void learn(const Event& event, std::int64_t now);
    void play(const Event& event);
    void move(int index, const MidiPedalBinding& binding, Action action);
    void finishLearning(bool secondLatching);
    void releasePedals();

    MidiPedalAssignment assigned_;
    MidiPedalAssignment found_;
    std::array<PedalState, 2> pedals_;

    LearningStep step_ = LearningStep::Off;
    MidiControl first_;
    bool firstSentAgain_ = false;
    std::optional<MidiControl> second_;
    std::int64_t secondAt_ = 0;
};

}  // namespace vandrelo
