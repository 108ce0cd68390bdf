#pragma once
// Letters A to Z and a to z as one, whatever the locale: the case fold of
// option names and values, file suffixes and compass letters. Every other
// byte is itself.

#include <string>
#include <string_view>

namespace vorn {

constexpr char AsciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
constexpr char AsciiUpper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// The text with A to Z as a to z.
std::string AsciiLowered(std::string_view text);

// The two texts are the same but for the case of A to Z.
bool SameLettersIgnoringCase(std::string_view a, std::string_view b);

// The text ends in `suffix` but for the case of A to Z.
bool EndsIgnoringCase(std::string_view text, std::string_view suffix);

}  // namespace vorn
