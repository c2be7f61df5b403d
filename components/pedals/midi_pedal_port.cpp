/*
 * Bridges a MIDI input to the polled pedal interface: bytes from the MIDI thread pass under mutex_
 * through the parser into the decoder, and publish copies the decoder's held bits and new presses
 * into atomics, which readStatus reads without waiting for the mutex on the player's thread. Each
 * change of the decoder under the lock is followed by publish, and by forgetPresses where the
 * decoder let go of the pedals. open prepares the decoder and flags before connecting, and close
 * destroys the connection before resetting them.
 */
#include "components/pedals/midi_pedal_port.h"

#include <chrono>

namespace vandrelo {

namespace {

// Pedal index 0 and 1 to their status bits, 64 and 4.
constexpr int kPedalBits[2] = {port_status::kPedal1, port_status::kPedal2};
// Matches the 0 to 9 range of port indexes.
constexpr int kMaxNames = 10;

}  // namespace

std::int64_t steadyMilliseconds() {
    // A steady clock, so changing the wall clock cannot cut short or stretch a latching wait.
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

MidiPedalPort::MidiPedalPort(std::unique_ptr<MidiInputs> inputs, MillisecondClock now)
    : inputs_(std::move(inputs)), now_(std::move(now)) {}

MidiPedalPort::~MidiPedalPort() {
    // Destroys the connection, whose handlers call back into this object, before any member goes.
    close();
}

QStringList MidiPedalPort::portNames() {
    QStringList names;
    if (inputs_ != nullptr) {
        for (const QString& name : inputs_->names()) {
            names << namePrefix() + name;
        }
    }
    return names;
}

QString MidiPedalPort::portName(int /*kind*/, int index) {
    if (index < 0 || index >= kMaxNames) {
        return {};
    }
    // Asking for index 0 takes a new list; the other indexes read that snapshot, so a scan from 0
    // to 9 sees one list.
    if (index == 0 || !listed_) {
        names_ = portNames();
        listed_ = true;
    }
    // value gives the empty text past the end of the list.
    return names_.value(index);
}

int MidiPedalPort::open(const QString& name, const QString& /*extra*/) {
    close();
    if (inputs_ == nullptr || !isMidiName(name)) {
        return 0;
    }
    {
        const std::lock_guard lock(mutex_);
        parser_.reset();
        decoder_.restart();
        publish();
        forgetPresses();
    }
    shownPedals_ = 0;
    lost_.store(false);
    // Open before connecting: a device may send at once.
    open_.store(true, std::memory_order_release);
    MidiInputHandlers handlers{[this](std::span<const std::uint8_t> bytes) { receive(bytes); },
                               [this] { markDeviceLost(); }};
    // The prefix is stripped: "MIDI: Foo" opens the input "Foo".
    connection_ = inputs_->open(name.mid(namePrefix().size()), std::move(handlers));
    if (connection_ == nullptr) {
        open_.store(false);
        return 0;
    }
    return 1;
}

void MidiPedalPort::close() {
    // The connection's handlers stop before it is gone.
    connection_.reset();
    // Only now, with no handler left to run, are the flags cleared.
    open_.store(false);
    lost_.store(false);
    const std::lock_guard lock(mutex_);
    // The assignment survives; the pedals are up and no press stays pending for the next open.
    decoder_.restart();
    publish();
    forgetPresses();
}

int MidiPedalPort::writeData(int /*value*/) {
    return open_.load(std::memory_order_acquire) ? 1 : 0;
}

void MidiPedalPort::receive(std::span<const std::uint8_t> bytes) {
    if (!open_.load(std::memory_order_acquire)) {
        return;
    }
    const std::lock_guard lock(mutex_);
    // One timestamp serves every message of the piece.
    const std::int64_t now = now_();
    parser_.feed(bytes, [&](const MidiChannelMessage& message) { decoder_.handle(message, now); });
    publish();
}

void MidiPedalPort::markDeviceLost() {
    if (open_.load(std::memory_order_acquire)) {
        // A loss reported while closed is dropped.
        lost_.store(true);
    }
}

int MidiPedalPort::readStatus() {
    if (!open_.load(std::memory_order_acquire)) {
        shownPedals_ = 0;
        return 0;
    }
    if (learning_.load(std::memory_order_relaxed)) {
        // Ends a latching wait that has run out even when the learning window no longer asks;
        // never waits for the MIDI thread.
        std::unique_lock lock(mutex_, std::try_to_lock);
        // If the MIDI thread holds the lock, the next reading tries again.
        if (lock.owns_lock()) {
            decoder_.learningStep(now_());
            publish();
        }
    }
    if (lost_.load(std::memory_order_relaxed)) {
        shownPedals_ = 0;
        // Status 136: present and interface lost, with no pedals.
        return port_status::kPresent | port_status::kInterfaceLost;
    }
    const int held = held_.load(std::memory_order_relaxed);
    int pedals = 0;
    for (int index = 0; index < 2; ++index) {
        const int bit = kPedalBits[index];
        // For example a reading showed 192, then pedal 1 was let go and pressed again: this
        // reading gives 128 and leaves unseen set, the next gives 192.
        if ((shownPedals_ & bit) != 0 && unseen_[index].load(std::memory_order_relaxed)) {
            // Pressed again since a reading showed it down: this reading shows it up and the
            // next one down, so that the polling, which compares bytes, sees the new press.
            continue;
        }
        // Taken, not only read: the next reading shows the pedal as it is by then.
        if (unseen_[index].exchange(false, std::memory_order_relaxed) || (held & bit) != 0) {
            pedals |= bit;
        }
    }
    // Kept for the check above at the next reading.
    shownPedals_ = pedals;
    return port_status::kPresent | pedals;
}

void MidiPedalPort::publish() {
    int held = 0;
    for (int index = 0; index < 2; ++index) {
        const MidiPedalDecoder::PedalState& pedal = decoder_.pedal(index);
        if (pedal.held) {
            held |= kPedalBits[index];
        }
        // Any change of the count, by one press or several, sets unseen once, so several presses
        // between readings show as one.
        if (pedal.presses != publishedPresses_[index]) {
            publishedPresses_[index] = pedal.presses;
            unseen_[index].store(true, std::memory_order_relaxed);
        }
    }
    held_.store(held, std::memory_order_relaxed);
    // Tells readStatus whether to settle a latching wait.
    learning_.store(decoder_.isLearning(), std::memory_order_relaxed);
}

void MidiPedalPort::forgetPresses() {
    for (std::atomic<bool>& unseen : unseen_) {
        // publishedPresses_ is kept, so presses already counted are not raised again by the next
        // publish.
        unseen.store(false, std::memory_order_relaxed);
    }
}

void MidiPedalPort::startLearning() {
    const std::lock_guard lock(mutex_);
    decoder_.startLearning();
    // publish first takes in the current counts, then forgetPresses clears what it marked, so
    // learning starts with no press pending.
    publish();
    forgetPresses();
}

MidiPedalPort::LearningStep MidiPedalPort::learningStep() {
    const std::lock_guard lock(mutex_);
    const LearningStep step = decoder_.learningStep(now_());
    publish();
    return step;
}

void MidiPedalPort::cancelLearning() {
    const std::lock_guard lock(mutex_);
    decoder_.cancelLearning();
    // Cancelling leaves the pedal states as they are, so presses still pending stay.
    publish();
}

QString MidiPedalPort::assignment() const {
    const std::lock_guard lock(mutex_);
    return decoder_.assignment().toText();
}

bool MidiPedalPort::setAssignment(const QString& text) {
    // Parsed before locking; a text that is no assignment changes nothing.
    const std::optional<MidiPedalAssignment> assignment = MidiPedalAssignment::fromText(text);
    if (!assignment) {
        return false;
    }
    const std::lock_guard lock(mutex_);
    if (!decoder_.setAssignment(*assignment)) {
        return false;
    }
    publish();
    // The decoder let go of the pedals, so pending presses are dropped.
    forgetPresses();
    return true;
}

MidiPedalAssignment MidiPedalPort::bindings() const {
    const std::lock_guard lock(mutex_);
    // A copy taken under the lock, since the MIDI thread may change the automatic pedals.
    return decoder_.bindings();
}

}  // namespace vandrelo
