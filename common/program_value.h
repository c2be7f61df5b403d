#pragma once

#include <QString>

#include <variant>

namespace vandrelo {

// A program-wide value that may be unset, as the settings record holds them. Unset prints as the
// empty text, counts as 0 in arithmetic and in comparisons with numbers, equals the empty text and,
// as a column flag, hides the column.
class ProgramValue {
public:
    enum class Kind { Unset, Text, Number, Boolean };

    ProgramValue() = default;
    static ProgramValue text(const QString& value) { return ProgramValue(value); }
    static ProgramValue number(double value) { return ProgramValue(value); }
    static ProgramValue boolean(bool value) { return ProgramValue(value); }

    Kind kind() const;
    bool isUnset() const { return kind() == Kind::Unset; }

    // The value as text: unset gives "", numbers their plain text, booleans "True"/"False".
    QString toText() const;
    // The value as a number: unset gives 0, text its leading number, booleans -1 and 0.
    double toNumber() const;
    // A column flag shows its column only when it is set and not zero.
    bool isTrue() const { return toNumber() != 0.0; }
    // Unset and the empty text both count as empty.
    bool isEmptyText() const { return toText().isEmpty(); }

    bool operator==(const ProgramValue& other) const = default;

private:
    explicit ProgramValue(const QString& value) : value_(value) {}
    explicit ProgramValue(double value) : value_(value) {}
    explicit ProgramValue(bool value) : value_(value) {}

    std::variant<std::monostate, QString, double, bool> value_;
};

}  // namespace vandrelo
