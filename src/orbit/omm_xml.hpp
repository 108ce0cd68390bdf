#pragma once
// OMM as XML (CCSDS NDM/XML): an ndm of omm elements, or one omm, each with
// its keys as elements under metadata, meanElements and tleParameters.

#include <string_view>
#include <vector>

#include "orbit/element_set.hpp"

namespace vorn::orbit {

// The sets of a whole file's text; the first fault throws ElementsError
// naming fileName and the line of the omm element (or of a syntax error).
std::vector<ElementSet> ReadOmmXml(std::string_view text, std::string_view fileName);

}  // namespace vorn::orbit
