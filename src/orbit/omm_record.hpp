#pragma once
// One OMM record, whichever form carried it (XML, JSON or CSV): its keys and
// values as text, turned into an element set.

#include <array>
#include <string_view>
#include <utility>
#include <vector>

#include "orbit/element_set.hpp"

namespace vorn::orbit {

// The keys every record must carry.
inline constexpr std::array<std::string_view, 12> kOmmKeys = {
    "OBJECT_NAME",  "NORAD_CAT_ID", "EPOCH",           "MEAN_MOTION",
    "ECCENTRICITY", "INCLINATION",  "RA_OF_ASC_NODE",  "ARG_OF_PERICENTER",
    "MEAN_ANOMALY", "BSTAR",        "MEAN_MOTION_DOT", "MEAN_MOTION_DDOT"};

// The keys and values of a record, seen in the text (or the parse tree) that
// holds them.
using OmmRecord = std::vector<std::pair<std::string_view, std::string_view>>;

// The element set of a record; a missing key or a value that is not a
// number, not a time or out of range throws ElementsError, its message
// starting with `where` ("file: line 3") and naming the key.
ElementSet ElementSetFromOmm(const OmmRecord& record, std::string_view where);

}  // namespace vorn::orbit
