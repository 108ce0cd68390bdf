#include "text/decimals.hpp"

#include <array>
#include <charconv>
#include <cmath>

namespace vorn {
namespace {

std::string Fixed(double value, int decimals) {
    std::array<char, 400> digits{};
    const auto [end, error] = std::to_chars(digits.data(), digits.data() + digits.size(), value,
                                            std::chars_format::fixed, decimals);
    return std::string(digits.data(), error == std::errc{} ? end : digits.data());
}

// The value lies on a half between two numbers of `decimals` decimals: it is
// m / (2 x 10^decimals) with m odd, which for a binary fraction means that
// value x 2^(decimals + 1) is an odd whole number (the 5^decimals divides m).
bool OnAHalf(double value, int decimals) {
    const double scaled = std::ldexp(value, decimals + 1);
    return std::isfinite(scaled) && std::trunc(scaled) == scaled && std::fmod(scaled, 2.0) != 0.0;
}

// The decimal text (digits and one point, a sign in front) one unit of its
// last place further from zero.
void AwayFromZero(std::string& text) {
    std::size_t i = text.size();
    while (i-- > 0) {
        if (text[i] == '.') continue;
        if (text[i] == '-') break;
        if (text[i] != '9') {
            ++text[i];
            return;
        }
        text[i] = '0';
    }
    text.insert(i + 1, 1, '1');  // all nines: one more digit in front
}

}  // namespace

std::string FixedDecimals(double value, int decimals) {
    std::string text;
    if (OnAHalf(value, decimals)) {
        // Exactly decimals + 1 decimals, the last a 5: dropped, and rounded up in size.
        text = Fixed(value, decimals + 1);
        text.pop_back();
        if (decimals == 0) text.pop_back();  // the point
        AwayFromZero(text);
    } else {
        text = Fixed(value, decimals);
    }
    if (text.starts_with('-') && text.find_first_not_of("-0.") == std::string::npos) {
        text.erase(0, 1);
    }
    return text;
}

}  // namespace vorn
