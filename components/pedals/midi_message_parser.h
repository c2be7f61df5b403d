#pragma once

#include <cstdint>
#include <functional>
#include <span>

namespace vandrelo {

// A channel voice message: `type` is the upper half of the status byte (0x80 Note Off … 0xE0
// Pitch Bend), `channel` 1 to 16, `data2` 0 for the one-byte messages.
struct MidiChannelMessage {
    int type = 0;
    int channel = 1;
    int data1 = 0;
    int data2 = 0;
};

// Splits the bytes a MIDI input delivers into channel voice messages. Bytes may come in any
// pieces; running status is followed; real-time bytes (clock, active sensing …) are skipped
// wherever they fall, and system exclusive and system common messages are dropped whole.
class MidiMessageParser {
public:
    void feed(std::span<const std::uint8_t> bytes,
              const std::function<void(const MidiChannelMessage&)>& deliver);
    // Forgets running status and any message in progress.
    void reset();

private:
    int status_ = 0;    // running status, 0 when none
    int expected_ = 0;  // data bytes the current status takes
    int received_ = 0;
    int data_[2] = {0, 0};
    bool inSystemMessage_ = false;  // inside a system exclusive or system common message
};

}  // namespace vandrelo
