#include "components/pedals/midi_message_parser.h"

namespace vandrelo {

namespace {

int dataBytesOf(int type) {
    return (type == 0xC0 || type == 0xD0) ? 1 : 2;
}

}  // namespace

void MidiMessageParser::reset() {
    status_ = 0;
    expected_ = 0;
    received_ = 0;
    inSystemMessage_ = false;
}

void MidiMessageParser::feed(std::span<const std::uint8_t> bytes,
                             const std::function<void(const MidiChannelMessage&)>& deliver) {
    for (const std::uint8_t byte : bytes) {
        if (byte >= 0xF8) {
            continue;  // real-time bytes may sit anywhere, even inside another message
        }
        if (byte >= 0xF0) {
            // System exclusive (up to its 0xF7) and system common messages carry nothing for a
            // pedal, and they cancel running status.
            status_ = 0;
            received_ = 0;
            inSystemMessage_ = byte != 0xF7;
            continue;
        }
        if (byte >= 0x80) {
            status_ = byte;
            expected_ = dataBytesOf(byte & 0xF0);
            received_ = 0;
            inSystemMessage_ = false;
            continue;
        }
        if (inSystemMessage_ || status_ == 0) {
            continue;
        }
        data_[received_++] = byte;
        if (received_ == expected_) {
            received_ = 0;
            deliver(MidiChannelMessage{status_ & 0xF0, (status_ & 0x0F) + 1, data_[0],
                                       expected_ == 2 ? data_[1] : 0});
        }
    }
}

}  // namespace vandrelo
