/*
 * Turns the variant held by ProgramValue into its kind, its text or its number, so an unset value
 * reads as the empty text and as zero.
 */
#include "common/program_value.h"

#include "common/number_text.h"
#include "common/text_rules.h"

namespace vandrelo {

ProgramValue::Kind ProgramValue::kind() const {
    // The indices follow the order of the variant's alternatives; index 0 (the monostate) and a
    // valueless variant both fall to Unset.
    switch (value_.index()) {
        case 1:
            return Kind::Text;
        case 2:
            return Kind::Number;
        case 3:
            return Kind::Boolean;
        default:
            return Kind::Unset;
    }
}

QString ProgramValue::toText() const {
    switch (kind()) {
        case Kind::Text:
            return std::get<QString>(value_);
        case Kind::Number:
            return numberText(std::get<double>(value_));
        case Kind::Boolean:
            return std::get<bool>(value_) ? QStringLiteral("True") : QStringLiteral("False");
        case Kind::Unset:
            break;
    }
    return {};
}

double ProgramValue::toNumber() const {
    switch (kind()) {
        case Kind::Text:
            // Text such as " 12abc" reads as 12, and "abc" reads as 0.
            return leadingNumber(std::get<QString>(value_));
        case Kind::Number:
            return std::get<double>(value_);
        case Kind::Boolean:
            // True gives -1, which isTrue counts as set.
            return std::get<bool>(value_) ? -1.0 : 0.0;
        case Kind::Unset:
            break;
    }
    return 0.0;
}

}  // namespace vandrelo
