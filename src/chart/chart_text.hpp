#pragma once
// The words on the chart: the title, each satellite's label, the lists under
// the plot. Plain UTF-8, as the drawing library takes it.

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "chart/sky_view.hpp"

namespace vorn {

// The text as valid UTF-8 without control characters: each byte that is not
// part of a well-formed character, and each C0, DEL or C1 control, becomes
// U+FFFD.
std::string CleanUtf8(std::string_view text);

// An angle by its size (FixedDecimals) and its side: 40.50° N, 33.87° S;
// 0.00° with no side.
std::string WithSide(double value, int decimals, std::string_view positive,
                     std::string_view negative);

// "SBS-4 77.0°W": the name and the orbital longitude (east when negative).
std::string SlotLabel(const ChartSlot& slot);

// The site's name, latitude, longitude and variation, and the variation's
// source when it has one: "Pittsburgh: latitude 40.50° N, longitude 79.92° W,
// variation 6.50° W".
std::string ChartTitle(const ChartRequest& request);

// The labels joined with ", " into lines that `fits` accepts (a label too
// long for any line stands alone on its own); the first line starts with
// `lead`. No label, no line.
std::vector<std::string> ListLines(std::string_view lead, std::span<const std::string> labels,
                                   const std::function<bool(std::string_view)>& fits);

}  // namespace vorn
