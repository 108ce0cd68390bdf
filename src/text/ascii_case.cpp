/*
 * Folds and compares texts byte by byte through AsciiLower, so bytes from 128 up must match
 * exactly.
 */
#include "text/ascii_case.hpp"

namespace vorn {

std::string AsciiLowered(std::string_view text) {
    std::string lowered(text);
    for (char& c : lowered) c = AsciiLower(c);
    return lowered;
}

bool SameLettersIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
    }
    return true;
}

bool EndsIgnoringCase(std::string_view text, std::string_view suffix) {
    // The sizes are compared first, as the subtraction would wrap round for a longer suffix. An
    // empty suffix fits any text.
    return text.size() >= suffix.size() &&
           SameLettersIgnoringCase(text.substr(text.size() - suffix.size()), suffix);
}

}  // namespace vorn
