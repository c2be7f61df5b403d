/*
 * Converts pedal assignments to and from the settings text: each binding is "kind:channel:number"
 * with an optional ":latch", and the two pedals are joined by ';'. Parsing rejects the whole text
 * when any part is malformed or out of range, or when both pedals name the same control.
 */
#include "components/pedals/midi_pedal_assignment.h"

#include <QStringList>

namespace vandrelo {

namespace {

// Indexed by MidiControlKind, so this order must stay that of the enum.
constexpr const char* kKindNames[] = {"cc", "note", "pc"};
const QString kLatchMark = QStringLiteral("latch");

QString bindingText(const MidiPedalBinding& binding) {
    QString text = QStringLiteral("%1:%2:%3")
                       .arg(QLatin1String(kKindNames[static_cast<int>(binding.control.kind)]))
                       .arg(binding.control.channel)
                       .arg(binding.control.number);
    if (binding.latching) {
        text += QLatin1Char(':') + kLatchMark;
    }
    return text;
}

std::optional<int> numberIn(const QString& text, int low, int high) {
    bool ok = false;
    const int value = text.toInt(&ok);
    // Both bounds are inclusive: channel 16 and number 127 are taken, 17 and 128 are not.
    if (!ok || value < low || value > high) {
        return std::nullopt;
    }
    return value;
}

std::optional<MidiPedalBinding> bindingOf(const QString& text) {
    // Only the whole text is trimmed; a binding has three parts, or four when latching.
    const QStringList parts = text.trimmed().split(QLatin1Char(':'));
    if (parts.size() != 3 && parts.size() != 4) {
        return std::nullopt;
    }
    MidiPedalBinding binding;
    bool kindFound = false;
    for (int kind = 0; kind < 3; ++kind) {
        // Case is ignored, so "CC:1:64" reads as a Control Change.
        if (parts[0].compare(QLatin1String(kKindNames[kind]), Qt::CaseInsensitive) == 0) {
            binding.control.kind = static_cast<MidiControlKind>(kind);
            kindFound = true;
        }
    }
    const std::optional<int> channel = numberIn(parts[1], 1, 16);
    const std::optional<int> number = numberIn(parts[2], 0, 127);
    if (!kindFound || !channel || !number) {
        return std::nullopt;
    }
    binding.control.channel = *channel;
    binding.control.number = *number;
    if (parts.size() == 4) {
        // Any fourth part other than the latch mark rejects the binding.
        if (parts[3].compare(kLatchMark, Qt::CaseInsensitive) != 0) {
            return std::nullopt;
        }
        binding.latching = true;
    }
    return binding;
}

}  // namespace

QString MidiPedalAssignment::toText() const {
    if (isEmpty()) {
        return {};
    }
    QStringList parts;
    for (const std::optional<MidiPedalBinding>& pedal : pedals) {
        // A missing pedal leaves an empty slot, giving "cc:1:64;".
        parts << (pedal ? bindingText(*pedal) : QString());
    }
    return parts.join(QLatin1Char(';'));
}

std::optional<MidiPedalAssignment> MidiPedalAssignment::fromText(const QString& text) {
    // Blank or whitespace-only text is the empty assignment, not a failure.
    if (text.trimmed().isEmpty()) {
        return MidiPedalAssignment{};
    }
    const QStringList parts = text.split(QLatin1Char(';'));
    if (parts.size() != 2) {
        return std::nullopt;
    }
    MidiPedalAssignment assignment;
    for (int pedal = 0; pedal < 2; ++pedal) {
        // An empty part fails here, which is why the text of an incomplete assignment is rejected.
        assignment.pedals[pedal] = bindingOf(parts[pedal]);
        if (!assignment.pedals[pedal]) {
            return std::nullopt;
        }
    }
    // Only the controls are compared: "cc:1:64;cc:1:64:latch" is still rejected.
    if (assignment.pedals[0]->control == assignment.pedals[1]->control) {
        return std::nullopt;
    }
    return assignment;
}

}  // namespace vandrelo
