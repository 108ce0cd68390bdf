/*
 * Builds the chart's wording from the request and its slots. Names and the variation's source pass
 * through CleanUtf8 before they are joined with figures, and the figures come from Fixed, whose
 * output does not depend on the locale. ListLines knows nothing of fonts: it packs finished labels
 * by asking the caller whether a line fits.
 */
#include "chart/chart_text.hpp"

#include <charconv>
#include <cmath>

namespace vorn {
namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
constexpr std::string_view kDegree = "\xC2\xB0";

// The length of the well-formed character at the start of `text`, or 0.
std::size_t CharacterLength(std::string_view text) {
    // Plain char may be signed, which would break the range tests. The text must not be empty, as
    // its first byte is read at once.
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    std::size_t length = 0;
    unsigned low = 0x80, high = 0xBF;  // the second byte's range
    if (lead < 0x80) return 1;
    // C0 and C1 could only start overlong forms of ASCII, so they are left out.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // The narrowed second byte shuts out overlong forms after E0 and F0, and values above
        // U+10FFFF after F4.
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    // The size is tested first, so a character cut off at the end is never read past.
    if (text.size() < length || byte(1) < low || byte(1) > high) return 0;
    for (std::size_t i = 2; i < length; ++i) {
        if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
    }
    return length;
}

}  // namespace

std::string CleanUtf8(std::string_view text) {
    std::string clean;
    while (!text.empty()) {
        const std::size_t length = CharacterLength(text);
        const std::string_view character = text.substr(0, length);
        const auto first = static_cast<unsigned char>(text[0]);
        // The C1 controls, U+0080 to U+009F, are C2 followed by 80 to 9F.
        const bool control =
            (length == 1 && (first < 0x20 || first == 0x7F)) ||
            (length == 2 && first == 0xC2 && static_cast<unsigned char>(text[1]) < 0xA0);
        clean.append(length == 0 || control ? kReplacement : character);
        // A bad byte is dropped alone and reading resumes at the next, so a cut-off E2 82 gives
        // two replacements. Each pass removes at least one byte, so the loop ends.
        text.remove_prefix(length == 0 ? 1 : length);
    }
    return clean;
}

std::string Fixed(double value, int decimals) {
    char digits[64];
    const auto [end, error] =
        std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, decimals);
    // A number too long for the buffer gives an empty text.
    std::string text(digits, error == std::errc{} ? end : digits);
    // Tested on the digits, after rounding: -0.004 with two decimals loses its sign, -0.5 with one
    // keeps it.
    if (text.starts_with('-') && text.find_first_not_of("-0.") == std::string::npos) {
        text.erase(0, 1);
    }
    return text;
}

std::string WithSide(double value, int decimals, std::string_view positive,
                     std::string_view negative) {
    const std::string size = Fixed(std::fabs(value), decimals);
    std::string text = size;
    text.append(kDegree);
    // The rounded text decides, so 0.004 with two decimals has no side either.
    if (size.find_first_not_of("0.") == std::string::npos) return text;
    text += ' ';
    text.append(value < 0 ? negative : positive);
    return text;
}

std::string SlotLabel(const ChartSlot& slot) {
    std::string label = CleanUtf8(slot.name);
    label += ' ';
    label += Fixed(std::fabs(slot.orbitLongitude), 1);
    label.append(kDegree);
    // Zero gets a side here, unlike in WithSide: it reads 0.0°W.
    label += slot.orbitLongitude < 0 ? 'E' : 'W';
    return label;
}

std::string ChartTitle(const ChartRequest& request) {
    const Site& site = request.site;
    std::string title = CleanUtf8(site.city);
    title += ": latitude " + WithSide(site.latitude, 2, "N", "S");
    // Longitude and variation count west as positive, so W comes first, where latitude has N.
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
        // The test includes the comma a line carries when another follows it. The first label on a
        // line is taken untested, so `lead` never stands alone and an overlong label cannot stall
        // the loop.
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
