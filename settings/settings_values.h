#pragma once

#include "common/program_value.h"
#include "common/win_color.h"

#include <optional>

namespace vandrelo::settings_value {

// A folder keeps its text; a number or boolean in its place becomes its text, unset stays unset.
ProgramValue folder(const ProgramValue& value);
// The value when it is of the kind, nothing otherwise.
std::optional<double> number(const ProgramValue& value);
std::optional<bool> boolean(const ProgramValue& value);
// Colours were written by a program whose long integers are signed; the unsigned form of the same
// bits is taken too, since some tools write system colours that way. Anything else (a fraction,
// a value out of 32 bits, another kind) is no colour.
std::optional<WinColor> colour(const ProgramValue& value);
// The intervals have always been read through their text, so whatever kind the file holds gives
// a number.
double interval(const ProgramValue& value);

}  // namespace vandrelo::settings_value
