// libFuzzer target: FormatNumberField over every 32-bit value, in the
// program's two fields and in fields of other sizes. The text must have the
// shape the field rules give for the size of the value (the normal field, the
// "%" overflow, the "%" exponent form) and stand for the value rounded as those
// rules round it.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "fuzz_check.hpp"
#include "report/fields.hpp"

namespace {

bool AllDigits(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

long double DecimalValue(std::string_view text) {
    return std::strtold(std::string(text).c_str(), nullptr);
}

long double PowerOfTen(int exponent) { return std::pow(10.0L, static_cast<long double>(exponent)); }

void CheckField(float value, int n, int m) {
    const std::string text = vorn::FormatNumberField(value, n, m);
    const std::string_view t = text;
    // Only these characters, so never an infinity or a not-a-number either.
    VORN_FUZZ_CHECK(!t.empty() &&
                    t.find_first_not_of(" -+%.0123456789E") == std::string_view::npos);

    const bool negative = value < 0.0f;  // -0 is zero, without a sign
    const int sign = negative ? 1 : 0;
    const long double magnitude = std::fabs(static_cast<long double>(value));
    const long double halfUnit = PowerOfTen(-m) / 2;
    // Rounding starts from 16 significant digits, which may stand this far
    // off the exact value.
    const long double slack = magnitude * 1e-15L;

    if (t[0] != '%') {
        // Normal field: exactly n + 1 + m wide, the point at n + 1.
        VORN_FUZZ_CHECK(t.size() == static_cast<std::size_t>(n + 1 + m));
        VORN_FUZZ_CHECK(t[static_cast<std::size_t>(n)] == '.');
        const std::string_view decimals = t.substr(static_cast<std::size_t>(n + 1));
        std::string_view whole = t.substr(0, static_cast<std::size_t>(n));
        whole.remove_prefix(std::min(whole.find_first_not_of(' '), whole.size()));
        const bool minus = !whole.empty() && whole[0] == '-';
        VORN_FUZZ_CHECK(minus == negative);
        if (minus) whole.remove_prefix(1);
        VORN_FUZZ_CHECK(AllDigits(whole) && AllDigits(decimals));
        if (whole.empty()) {
            VORN_FUZZ_CHECK(sign == n);  // no room left for the 0
        } else if (whole == "0") {
            VORN_FUZZ_CHECK(sign < n);
        } else {
            VORN_FUZZ_CHECK(whole[0] != '0');
            VORN_FUZZ_CHECK(static_cast<int>(whole.size()) + sign <= n);
        }
        const long double shown = DecimalValue(std::string(whole) + "." + std::string(decimals));
        VORN_FUZZ_CHECK(std::fabs(shown - magnitude) <= halfUnit + slack);
        return;
    }

    if (t.find('E') == std::string_view::npos) {
        // Overflow by 1 to 4 positions: "%", the sign, every integer digit.
        std::string_view body = t.substr(1);
        const bool minus = !body.empty() && body[0] == '-';
        VORN_FUZZ_CHECK(minus == negative);
        if (minus) body.remove_prefix(1);
        const std::size_t point = body.find('.');
        VORN_FUZZ_CHECK(point != std::string_view::npos && point > 0);
        const std::string_view whole = body.substr(0, point);
        const std::string_view decimals = body.substr(point + 1);
        VORN_FUZZ_CHECK(AllDigits(whole) && AllDigits(decimals) && whole[0] != '0');
        VORN_FUZZ_CHECK(decimals.size() == static_cast<std::size_t>(m));
        const int need = static_cast<int>(whole.size()) + sign;
        VORN_FUZZ_CHECK(need > n && need - n <= 4);
        VORN_FUZZ_CHECK(std::fabs(DecimalValue(body) - magnitude) <= halfUnit + slack);
        return;
    }

    // Large overflow: "%", blank or minus, n - 1 digits, ".", m digits, "E",
    // the exponent's sign and two digits.
    VORN_FUZZ_CHECK(t.size() == static_cast<std::size_t>(n + m + 6));
    VORN_FUZZ_CHECK(t[1] == (negative ? '-' : ' '));
    const std::string_view mantissa = t.substr(2, static_cast<std::size_t>(n + m));
    const std::size_t point = static_cast<std::size_t>(n - 1);
    VORN_FUZZ_CHECK(mantissa[point] == '.');
    VORN_FUZZ_CHECK(AllDigits(mantissa.substr(0, point)) && AllDigits(mantissa.substr(point + 1)));
    const std::string_view exponentPart = t.substr(static_cast<std::size_t>(n + m + 2));
    VORN_FUZZ_CHECK(exponentPart[0] == 'E' && (exponentPart[1] == '+' || exponentPart[1] == '-'));
    VORN_FUZZ_CHECK(AllDigits(exponentPart.substr(2)));
    // Only a value whose integer part needs more than n + 4 positions.
    VORN_FUZZ_CHECK(magnitude + halfUnit + slack >= PowerOfTen(n + 4 - sign));
    if (n - 1 + m == 0) return;  // no digit to compare
    VORN_FUZZ_CHECK(mantissa[n >= 2 ? 0 : 1] != '0');
    const int exponentSize = std::atoi(std::string(exponentPart.substr(2)).c_str());
    const int exponent = exponentPart[1] == '-' ? -exponentSize : exponentSize;
    const long double shown = DecimalValue(mantissa) * PowerOfTen(exponent);
    const long double unit = PowerOfTen(exponent - m);
    VORN_FUZZ_CHECK(std::fabs(shown - magnitude) <= unit / 2 * (1 + 1e-12L) + slack);
}

}  // namespace

// Input: the four bytes of a float, then optionally the field's n and m.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4) return 0;
    float value = 0;
    std::memcpy(&value, data, sizeof value);
    if (!std::isfinite(value)) return 0;  // values reaching a field are finite
    CheckField(value, 3, 2);
    CheckField(value, 3, 1);
    if (size >= 6) CheckField(value, 1 + data[4] % 12, data[5] % 10);
    return 0;
}
