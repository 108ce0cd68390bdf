/*
 * Turns a request and its slots into the words drawn on the chart. Names and the variation's
 * source go through CleanUtf8 before they are joined to figures, and the title's angles through
 * WithSide. ListLines joins its labels as given, without cleaning them, and leaves the measuring
 * to the caller's `fits`.
 */
#include "chart/chart_text.hpp"

#include <cmath>

#include "text/decimals.hpp"
#include "text/utf8.hpp"

namespace vorn {
namespace {

constexpr char32_t kReplacement = 0xFFFD;
constexpr std::string_view kDegree = "\xC2\xB0";

}  // namespace

std::string CleanUtf8(std::string_view text) {
    std::u32string codes = DecodeUtf8(text, kReplacement);
    for (char32_t& code : codes) {
        if (code < 0x20 || (code >= 0x7F && code <= 0x9F)) code = kReplacement;
    }
    return EncodeUtf8(codes);
}

std::string WithSide(double value, int decimals, std::string_view positive,
                     std::string_view negative) {
    const std::string size = FixedDecimals(std::fabs(value), decimals);
    std::string text = size;
    text.append(kDegree);
    // Tested on the digits, not the value, so that -0.001 at two decimals reads 0.00° and not
    // 0.00° with a side.
    if (size.find_first_not_of("0.") == std::string::npos) return text;
    text += ' ';
    text.append(value < 0 ? negative : positive);
    return text;
}

std::string SlotLabel(const ChartSlot& slot) {
    std::string label = CleanUtf8(slot.name);
    label += ' ';
    label += FixedDecimals(std::fabs(slot.orbitLongitude), 1);
    label.append(kDegree);
    // Zero counts as west here: 0 gives 0.0°W, where WithSide would give no side.
    label += slot.orbitLongitude < 0 ? 'E' : 'W';
    return label;
}

std::string ChartTitle(const ChartRequest& request) {
    const Site& site = request.site;
    std::string title = CleanUtf8(site.city);
    title += ": latitude " + WithSide(site.latitude, 2, "N", "S");
    title += ", longitude " + WithSide(site.longitude, 2, "W", "E");
    title += ", variation " + WithSide(site.magneticVariation, 2, "W", "E");
    if (request.variationSource) title += " (" + CleanUtf8(*request.variationSource) + ")";
    return title;
}

std::vector<std::string> ListLines(std::string_view lead, std::span<const std::string> labels,
                                   const std::function<bool(std::string_view)>& fits) {
    std::vector<std::string> lines;
    std::string line(lead);
    bool empty = true;  // no label on the line yet
    for (const std::string& label : labels) {
        // The trailing comma is part of the test, so a line broken here still fits once it gets
        // one. A line's first label goes untested, so `lead` is never left alone.
        if (!empty && !fits(line + ", " + label + ",")) {
            lines.push_back(line + ",");
            line.clear();
            empty = true;
        }
        if (!empty) line += ", ";
        line += label;
        empty = false;
    }
    if (!empty) lines.push_back(line);
    return lines;
}

}  // namespace vorn
