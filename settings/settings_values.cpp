/*
 * Converts single ProgramValues from the settings file into the types the settings record holds,
 * each one judged by the kind the value was read as.
 */
#include "settings/settings_values.h"

#include "common/text_rules.h"

#include <cstdint>

namespace vandrelo::settings_value {

ProgramValue folder(const ProgramValue& value) {
    if (value.kind() == ProgramValue::Kind::Number || value.kind() == ProgramValue::Kind::Boolean) {
        return ProgramValue::text(value.toText());
    }
    return value;
}

std::optional<double> number(const ProgramValue& value) {
    if (value.kind() != ProgramValue::Kind::Number) {
        return std::nullopt;
    }
    return value.toNumber();
}

std::optional<bool> boolean(const ProgramValue& value) {
    if (value.kind() != ProgramValue::Kind::Boolean) {
        return std::nullopt;
    }
    return value.isTrue();
}

std::optional<WinColor> colour(const ProgramValue& value) {
    const auto n = number(value);
    // The round trip through int64 rejects fractions, and the bounds admit both the signed and the
    // unsigned 32-bit range.
    if (!n || *n < -2147483648.0 || *n > 4294967295.0 ||
        *n != static_cast<double>(static_cast<std::int64_t>(*n))) {
        return std::nullopt;
    }
    // Example: 4294967295 has the bits 0xFFFFFFFF and so becomes -1; 2147483648 becomes
    // -2147483648.
    const auto bits = static_cast<std::uint32_t>(static_cast<std::int64_t>(*n));
    return WinColor(static_cast<std::int32_t>(bits));
}

double interval(const ProgramValue& value) {
    // Goes through the value's text whatever its kind, so every value yields a number.
    return leadingNumber(value.toText());
}

}  // namespace vandrelo::settings_value
