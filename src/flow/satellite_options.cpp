/*
 * Turns the --satellite values into the list of slots to compute. ReadSatelliteOptions splits each
 * value at an equals sign, checks the name, then has ReadLongitude parse the rest. The first value
 * at fault ends the reading with an error that quotes it, so a caller gets the whole list or none
 * of it.
 */
#include "flow/satellite_options.hpp"

#include <charconv>
#include <cmath>
#include <optional>
#include <string_view>

namespace vorn {
namespace {

constexpr std::size_t kLongestName = 255;
constexpr float kWidestLongitude = 360.0f;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Degrees west, or nothing when the text is not a longitude.
std::optional<float> ReadLongitude(std::string_view text) {
    float west = 1.0f;
    // The letter is looked for before the sign, and just one of them is taken off: "19.2E" gives
    // -19.2, while "-97W" keeps its minus and fails the digit check below.
    if (!text.empty() && (text.back() == 'W' || text.back() == 'w')) {
        text.remove_suffix(1);
    } else if (!text.empty() && (text.back() == 'E' || text.back() == 'e')) {
        text.remove_suffix(1);
        west = -1.0f;
    } else if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        west = text.front() == '-' ? -1.0f : 1.0f;
        text.remove_prefix(1);
    }
    // Digits with at most one point and at least one digit; nothing else.
    std::size_t digits = 0;
    std::size_t points = 0;
    for (const char c : text) {
        if (IsDigit(c)) {
            ++digits;
        } else if (c == '.') {
            ++points;
        } else {
            return std::nullopt;
        }
    }
    if (digits == 0 || points > 1) return std::nullopt;
    float magnitude = 0.0f;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), magnitude,
                                              std::chars_format::fixed);
    // The whole text must be consumed, and a number that from_chars finds out of float range is
    // refused here too.
    if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    if (!(magnitude <= kWidestLongitude)) return std::nullopt;
    // Zero comes back as plain 0, since "0E" would otherwise give -0.
    return magnitude == 0.0f ? 0.0f : west * magnitude;
}

bool HasControlCharacter(std::string_view name) {
    for (const char c : name) {
        // Unsigned, since with a signed char the bytes of UTF-8 names from 0x80 up would be
        // negative and count as below 0x20.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) return true;
    }
    return false;
}

}  // namespace

std::variant<std::vector<CatalogueEntry>, SiteOptionError> ReadSatelliteOptions(
    const std::vector<std::string>& values) {
    std::vector<CatalogueEntry> slots;
    if (values.empty()) {
        const auto catalogue = Catalogue();
        slots.assign(catalogue.begin(), catalogue.end());
        return slots;
    }
    for (const std::string& value : values) {
        const std::string wrong = "invalid argument '" + value + "' for '--satellite': ";
        // The last equals sign divides, so "A=B=97W" names the satellite "A=B".
        const std::size_t equals = value.rfind('=');
        if (equals == std::string::npos) {
            return SiteOptionError{wrong + "NAME=LONGITUDE wanted (\"Galaxy 19=97W\")"};
        }
        const std::string_view name = std::string_view(value).substr(0, equals);
        if (name.empty()) return SiteOptionError{wrong + "a name before '=' wanted"};
        if (name.size() > kLongestName) {
            return SiteOptionError{wrong + "a name of at most 255 characters wanted"};
        }
        if (HasControlCharacter(name)) {
            return SiteOptionError{wrong + "a name without control characters wanted"};
        }
        const auto longitude = ReadLongitude(std::string_view(value).substr(equals + 1));
        if (!longitude) {
            return SiteOptionError{wrong +
                                   "a longitude in degrees west wanted, or with W or E "
                                   "(97, -19.2, 97W, 19.2E), at most 360"};
        }
        // Values keep their order, and a repeated name gives a second slot.
        slots.push_back(CatalogueEntry{*longitude, std::string(name)});
    }
    return slots;
}

}  // namespace vorn
