#pragma once
// OMM as JSON: an array of objects (or one object), each an element set with
// the OMM keys. Read event by event, so that memory grows with the sets and
// not with the text's parse tree; the flat array the catalogues write by a
// scanner of its own, several times faster than the general parser.

#include <string_view>
#include <vector>

#include "orbit/element_set.hpp"

namespace vorn::orbit {

// The sets of a whole file's text; the first fault throws ElementsError
// naming fileName and the element set (or the line of a syntax error).
std::vector<ElementSet> ReadOmmJson(std::string_view text, std::string_view fileName);

// The same through the general parser (nlohmann-json's events) alone, which
// ReadOmmJson takes for any text its scanner leaves: the same sets and the
// same faults.
std::vector<ElementSet> ReadOmmJsonEvents(std::string_view text, std::string_view fileName);

}  // namespace vorn::orbit
