// The bytes of a MIDI controller, in any pieces, through the message parser into the pedal
// decoder, learning or playing; and the learned assignment as the pedal file keeps it.

#include "components/pedals/midi_message_parser.h"
#include "components/pedals/midi_pedal_assignment.h"
#include "components/pedals/midi_pedal_decoder.h"
#include "fuzz/fuzz_support.h"

#include <cstddef>
#include <cstdint>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace vandrelo;
    fuzz::InputReader input(data, size);

    // The first piece is the text of an assignment, as read from the pedal file.
    const QString text = QString::fromUtf8(input.piece('\n'));
    MidiPedalDecoder decoder;
    if (const auto assignment = MidiPedalAssignment::fromText(text)) {
        // A blank text stands for the empty assignment (pedals found automatically).
        if (!assignment->isComplete() && !(assignment->isEmpty() && text.trimmed().isEmpty())) {
            fuzz::fail("an assignment read from text is incomplete");
        }
        const auto again = MidiPedalAssignment::fromText(assignment->toText());
        if (!again || !(*again == *assignment)) {
            fuzz::fail("an assignment does not read back from its text");
        }
        decoder.setAssignment(*assignment);
    }
    if (input.flag()) {
        decoder.startLearning();
    }

    // Then pieces of bytes, each after a byte that tells its length, the time that passed and
    // what else happens between them.
    MidiMessageParser parser;
    std::int64_t now = 0;
    std::uint64_t presses[2] = {0, 0};
    while (!input.atEnd()) {
        const std::uint8_t control = input.byte();
        const QByteArray bytes = input.take(control & 0x0F);
        now += (control >> 4) * 250;
        parser.feed(std::span(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                              static_cast<std::size_t>(bytes.size())),
                    [&decoder, now](const MidiChannelMessage& message) {
                        if (message.channel < 1 || message.channel > 16 || message.data1 < 0 ||
                            message.data1 > 127 || message.data2 < 0 || message.data2 > 127) {
                            fuzz::fail("a message outside the ranges of MIDI");
                        }
                        decoder.handle(message, now);
                    });
        switch (input.byte() % 16) {
            case 0:
                parser.reset();
                break;
            case 1:
                decoder.restart();
                break;
            case 2:
                decoder.startLearning();
                break;
            case 3:
                decoder.cancelLearning();
                break;
            default:
                break;
        }
        decoder.learningStep(now);
        for (int pedal = 0; pedal < 2; ++pedal) {
            if (decoder.pedal(pedal).presses < presses[pedal]) {
                fuzz::fail("a pedal's count of presses went back");
            }
            presses[pedal] = decoder.pedal(pedal).presses;
        }
        const MidiPedalAssignment& learned = decoder.assignment();
        if (learned.isComplete()) {
            const auto again = MidiPedalAssignment::fromText(learned.toText());
            if (!again || !(*again == learned)) {
                fuzz::fail("a learned assignment does not read back from its text");
            }
        }
    }
    return 0;
}
