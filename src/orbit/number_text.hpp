#pragma once
// Numbers as the element files write them: "-.00000084", "+1.5E-7", "25544".

#include <optional>
#include <string_view>

namespace vorn::orbit {

// A decimal number, the whole text (no blanks), with an optional sign;
// nothing for any other text or a value beyond a double's range.
std::optional<double> ParseDecimal(std::string_view text);

// The text without blanks at either end.
std::string_view TrimBlanks(std::string_view text);

}  // namespace vorn::orbit
