#pragma once
// Numbers and lines of the files people give: element sets, horizon
// profiles. "-.00000084", "+1.5E-7", "25544".

#include <optional>
#include <string_view>

namespace vorn {

// A decimal number, the whole text (no blanks), with an optional sign;
// nothing for any other text or a value beyond a double's range.
std::optional<double> ParseDecimal(std::string_view text);

// The text without blanks (spaces, tabs) at either end.
std::string_view TrimBlanks(std::string_view text);

// The next line of `rest`, without its LF or CR LF, taken off it; nothing
// once `rest` is empty. A last line without a line end counts too.
std::optional<std::string_view> TakeLine(std::string_view& rest);

}  // namespace vorn
