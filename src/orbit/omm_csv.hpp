#pragma once
// OMM as CSV: a header line of OMM keys, then one element set a line; a
// field may be quoted (with "" for a quote within it).

#include <string_view>
#include <vector>

#include "orbit/element_set.hpp"

namespace vorn::orbit {

// The sets of a whole file's text; the first fault throws ElementsError
// naming fileName and the line.
std::vector<ElementSet> ReadOmmCsv(std::string_view text, std::string_view fileName);

}  // namespace vorn::orbit
