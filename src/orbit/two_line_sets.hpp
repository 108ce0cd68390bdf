#pragma once
// Two-line element sets, each with or without a name line before it (a
// "0 " before the name is dropped): fixed columns, a modulo-10 checksum at
// the end of each line, catalogue numbers past 99999 in the Alpha-5 form.

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "orbit/element_set.hpp"

namespace vorn::orbit {

// The sets of a whole file's text; the first fault throws ElementsError
// naming fileName and the line.
std::vector<ElementSet> ReadTwoLineSets(std::string_view text, std::string_view fileName);

// The checksum of a line: its first 68 characters' digits summed, each '-'
// counting 1, modulo 10.
int TwoLineChecksum(std::string_view line);

// A catalogue number of five columns: digits (leading blanks allowed), or a
// letter for 10 to 33 (I and O skipped) and four digits.
std::optional<std::uint32_t> ParseCatalogueNumber(std::string_view field);

}  // namespace vorn::orbit
