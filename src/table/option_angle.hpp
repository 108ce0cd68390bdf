#pragma once
// An angle given as an option's value, for scripts: plain decimal numbers
// only, the degrees alone or degrees and minutes, with a sign or, in its
// place, a hemisphere letter after the value.

#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "failure/failure.hpp"

namespace vorn {

struct AngleRules {
    char positive;  // the letter that stands for the plus sign, upper case: 'N', 'W'
    char negative;  // the letter that stands for the minus sign: 'S', 'E'
    float limit;    // the largest magnitude, degrees
    // Set when "D,M" is taken as well as "D": the site of the sum of degrees
    // and minutes (which cannot leave the float range within the limit).
    std::optional<FailureSite> minutes;
};

inline constexpr AngleRules kLatitudeRules{'N', 'S', 90.0f, FailureSite::LatitudeOptionSum};
inline constexpr AngleRules kLongitudeRules{'W', 'E', 360.0f, FailureSite::LongitudeOptionSum};
inline constexpr AngleRules kVariationRules{'W', 'E', 180.0f, std::nullopt};

// "D", "D,M" (with `minutes`) or either followed by a hemisphere letter in
// either case ("33,52S"): each number an optional sign, digits and at most one
// decimal point, nothing else (no blanks, exponents or type marks). The
// minutes are below 60 and, when not 0, carry the sign of the degrees (unless
// those are 0 written without a sign: "0,-30"). A sign and a letter together
// are refused. The numbers are read as the dialogue reads them and combined as
// the dialogue combines them, so "33,52S" gives what "-33,-52" gives. Gives
// the degrees, or why the text is refused (for after "invalid argument ...:").
std::variant<float, std::string> ReadOptionAngle(std::string_view text, const AngleRules& rules);

}  // namespace vorn
