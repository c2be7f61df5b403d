#pragma once

#include "components/parallel_port.h"
#include "components/pedals/midi_inputs.h"
#include "components/pedals/midi_message_parser.h"
#include "components/pedals/midi_pedal_decoder.h"

#include <QStringList>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>

namespace vandrelo {

// A monotonic time in milliseconds.
using MillisecondClock = std::function<std::int64_t()>;
std::int64_t steadyMilliseconds();

// The pedal interface on a MIDI controller: "MIDI: <input>" opens that input. While open the
// status has bit 7; pedal 1 gives bit 6 and pedal 2 bit 2 (see MidiPedalDecoder for what a
// pedal is); once the device has gone away, bit 3 and no pedals.
//
// A press stays in the status until a readStatus has shown it, however late that comes (a long
// polling interval, a busy user-interface thread): a Program Change, a latching pedal and a tap
// shorter than the polling are all seen once. After that a pedal still held stays down and one
// let go is up. Presses of one pedal between two readings are one press; a press that comes
// after a reading showed that pedal down is shown up once and then down, so that the polling,
// which compares bytes, sees it as a press of its own.
//
// Messages arrive on the MIDI system's thread; readStatus, on the player's thread (one thread),
// reads only atomics (and the clock while learning). Learning and the assignment may be used
// from any thread.
class MidiPedalPort final : public ParallelPort {
public:
    using LearningStep = MidiPedalDecoder::LearningStep;

    // `inputs` may be null: a machine without MIDI, which names no port and opens none.
    // `now` must be callable from any thread.
    explicit MidiPedalPort(std::unique_ptr<MidiInputs> inputs,
                           MillisecondClock now = &steadyMilliseconds);
    ~MidiPedalPort() override;

    MidiPedalPort(const MidiPedalPort&) = delete;
    MidiPedalPort& operator=(const MidiPedalPort&) = delete;

    static QString namePrefix() { return QStringLiteral("MIDI: "); }
    static bool isMidiName(const QString& name) { return name.startsWith(namePrefix()); }

    void setSettingA(int value) override { settingA_ = value; }
    void setSettingB(int value) override { settingB_ = value; }
    int open(const QString& name, const QString& extra) override;
    int readStatus() override;
    // Nothing is sent to the controller; the byte is taken while the port is open.
    int writeData(int value) override;
    void close() override;
    // The inputs as listed at the last call for index 0 (or the first call).
    QString portName(int kind, int index) override;

    // The names of the inputs present now, each with the "MIDI: " prefix.
    QStringList portNames();

    // Bytes from the open input, as the device sent them. Ignored while closed.
    void receive(std::span<const std::uint8_t> bytes);
    // The open device went away.
    void markDeviceLost();

    // Learning: the next control that sends anything becomes pedal 1, the one after it pedal 2.
    // The pedals do nothing meanwhile; cancelling keeps the assignment that was in force.
    void startLearning();
    LearningStep learningStep();
    void cancelLearning();

    // The learned or set assignment as text for the settings (MidiPedalAssignment::toText);
    // empty while the pedals are found automatically.
    QString assignment() const;
    // Sets an assignment kept from an earlier run; the empty text goes back to finding the
    // pedals automatically. False, and nothing changed, for a text that is no assignment.
    bool setAssignment(const QString& text);
    // The controls in force now, learned, set or found automatically.
    MidiPedalAssignment bindings() const;

private:
    void publish();  // with mutex_ held
    // The pedals were let go by the decoder: a press not yet shown is not shown (with mutex_ held).
    void forgetPresses();

    std::unique_ptr<MidiInputs> inputs_;
    MillisecondClock now_;
    std::unique_ptr<MidiConnection> connection_;
    QStringList names_;
    bool listed_ = false;
    int settingA_ = 0;
    int settingB_ = 0;

    mutable std::mutex mutex_;
    MidiMessageParser parser_;
    MidiPedalDecoder decoder_;
    std::uint64_t publishedPresses_[2] = {0, 0};

    // What readStatus reads.
    std::atomic<bool> open_{false};
    std::atomic<bool> lost_{false};
    std::atomic<bool> learning_{false};
    std::atomic<int> held_{0};
    // A press that no readStatus has shown yet; readStatus takes it.
    std::atomic<bool> unseen_[2] = {false, false};
    // The pedal bits of the last reading; the reading thread's own.
    int shownPedals_ = 0;
};

}  // namespace vandrelo
