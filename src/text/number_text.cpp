/*
 * Reads numbers strictly and cuts text into trimmed pieces and lines, without regard to the
 * locale. The pieces are views into the caller's text, so they live no longer than it does.
 */
#include "text/number_text.hpp"

#include <charconv>
#include <cmath>
#include <system_error>

namespace vorn {

std::optional<double> ParseDecimal(std::string_view text) {
    bool negative = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        // The sign is taken off by hand because from_chars accepts no leading plus.
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    // A digit or a point and a digit first: no second sign, no "inf" or "nan".
    if (text.empty() ||
        !((text[0] >= '0' && text[0] <= '9') ||
          (text[0] == '.' && text.size() > 1 && text[1] >= '0' && text[1] <= '9'))) {
        return std::nullopt;
    }
    double value = 0;
    const auto [end, error] =
        std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
    // Stopping before the end refuses "12abc" and "1.5 "; "1e400" fails as out of range.
    if (error != std::errc{} || end != text.data() + text.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return negative ? -value : value;
}

std::string_view TrimBlanks(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

std::optional<std::string_view> TakeLine(std::string_view& rest) {
    if (rest.empty()) return std::nullopt;
    const std::size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    // A final LF leaves `rest` empty, so "a\n" is one line, while "a\n\nb" is three with an empty
    // one between.
    rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
}

}  // namespace vorn
