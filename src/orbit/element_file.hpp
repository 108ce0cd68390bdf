#pragma once
// A file of element sets in any of the forms the catalogues publish, told
// apart by its content: two-line sets, or OMM as XML, JSON or CSV.

#include <cstddef>
#include <istream>
#include <string_view>
#include <vector>

#include "orbit/element_set.hpp"

namespace vorn::orbit {

enum class ElementForm { TwoLine, OmmXml, OmmJson, OmmCsv };

// The form of a text: '<' first is XML, '[' or '{' JSON, a first line that
// begins with an OMM key CSV, anything else two-line sets.
ElementForm FormOf(std::string_view text);

// The sets of a whole file's text. An empty file, a binary one (a control
// character other than tab, line feed, carriage return and form feed) or one
// without a set throws ElementsError naming fileName, as does any fault
// of its form.
std::vector<ElementSet> ReadElementSets(std::string_view text, std::string_view fileName);

// A whole catalogue is a few MB as two-line sets and some 40 MB as XML.
inline constexpr std::size_t kMaxElementFileBytes = 64u << 20;

// Reads the stream to its end, but no further than kMaxElementFileBytes (a
// longer one throws ElementsError), and its sets.
std::vector<ElementSet> ReadElementFile(std::istream& in, std::string_view fileName);

}  // namespace vorn::orbit
