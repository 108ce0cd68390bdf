#include "report/fields.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <optional>
#include <system_error>

namespace vorn {

namespace {

// A non-negative decimal number: 0.digits x 10^point. No leading zeros in
// digits, no trailing zeros either; zero has no digits.
struct Decimal {
    std::string digits;
    int point = 0;  // digits standing before the decimal point (may be <= 0)
};

void DropTrailingZeros(Decimal& d) {
    while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
    if (d.digits.empty()) d.point = 0;
}

// Keeps the first `keep` digits; a first dropped digit of 5 or more raises the
// last kept one, with carry. `keep` may be 0 or negative (everything dropped).
void RoundToDigits(Decimal& d, int keep) {
    if (keep >= static_cast<int>(d.digits.size())) return;
    if (keep < 0) {
        d = Decimal{};
        return;
    }
    const bool up = d.digits[static_cast<std::size_t>(keep)] >= '5';
    d.digits.resize(static_cast<std::size_t>(keep));
    if (up) {
        std::size_t i = d.digits.size();
        while (i > 0 && d.digits[i - 1] == '9') d.digits[--i] = '0';
        if (i == 0) {
            d.digits.insert(d.digits.begin(), '1');
            ++d.point;
        } else {
            ++d.digits[i - 1];
        }
    }
    DropTrailingZeros(d);
}

// The exact value of the float, every digit of it, then rounded to 16
// significant digits. A float's exact decimal expansion has at most 112
// significant digits, so 120 decimals after the first digit hold all of them.
Decimal SixteenDigits(float magnitude) {
    Decimal d;
    if (magnitude == 0.0f) return d;
    std::array<char, 160> buffer{};
    const auto result =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), static_cast<double>(magnitude),
                      std::chars_format::scientific, 120);
    const std::string_view text(buffer.data(),
                                static_cast<std::size_t>(result.ptr - buffer.data()));
    const std::size_t e = text.find('e');
    for (const char c : text.substr(0, e)) {
        if (c != '.') d.digits.push_back(c);
    }
    int exponent = 0;
    const std::string_view exponentText = text.substr(e + 1);
    const char* first = exponentText.data() + (exponentText.front() == '+' ? 1 : 0);
    std::from_chars(first, exponentText.data() + exponentText.size(), exponent);
    d.point = exponent + 1;
    DropTrailingZeros(d);
    RoundToDigits(d, 16);
    return d;
}

// The digit at a position counted from the first significant one; zeros
// stand outside the string on both sides.
char DigitAt(const Decimal& d, int index) {
    if (index < 0 || index >= static_cast<int>(d.digits.size())) return '0';
    return d.digits[static_cast<std::size_t>(index)];
}

// The integer digits (without leading zeros), a point and m decimals.
std::string FixedDigits(const Decimal& d, int m) {
    std::string text;
    for (int i = 0; i < d.point; ++i) text.push_back(DigitAt(d, i));
    text.push_back('.');
    for (int i = 0; i < m; ++i) text.push_back(DigitAt(d, d.point + i));
    return text;
}

struct Field {
    enum class Kind { Number, Text } kind;
    std::size_t begin = 0;
    std::size_t end = 0;  // one past the field
    int n = 0;            // integer positions, or the text width
    int m = 0;            // decimals
};

std::optional<Field> FieldAt(std::string_view format, std::size_t pos) {
    if (format[pos] == '#') {
        std::size_t i = pos;
        while (i < format.size() && format[i] == '#') ++i;
        if (i == format.size() || format[i] != '.') return std::nullopt;
        const std::size_t point = i++;
        while (i < format.size() && format[i] == '#') ++i;
        return Field{Field::Kind::Number, pos, i, static_cast<int>(point - pos),
                     static_cast<int>(i - point - 1)};
    }
    if (format[pos] == '\\') {
        std::size_t i = pos + 1;
        while (i < format.size() && format[i] == ' ') ++i;
        if (i == format.size() || format[i] != '\\') return std::nullopt;
        return Field{Field::Kind::Text, pos, i + 1, static_cast<int>(i + 1 - pos), 0};
    }
    return std::nullopt;
}

void PutText(OutputSink& sink, std::string_view text) {
    for (const char c : text) sink.PutChar(static_cast<unsigned char>(c));
}

// The scan of one formatted write; `write` puts one value into a field.
template <typename Value, typename Write>
void ScanFormat(OutputSink& sink, std::string_view format, std::span<const Value> values,
                Field::Kind kind, Write write) {
    std::size_t pos = 0;
    std::optional<Field> pending;
    // Writes literals up to the next field of this kind (which becomes
    // pending) or to the end of the format (the scan then starts over).
    const auto scanToField = [&] {
        while (pos < format.size()) {
            if (const auto field = FieldAt(format, pos); field && field->kind == kind) {
                pending = field;
                return;
            }
            sink.PutChar(static_cast<unsigned char>(format[pos++]));
        }
        pos = 0;
    };
    for (const Value& value : values) {
        if (!pending) {
            scanToField();
            if (!pending) return;  // a format without a field takes no values
        }
        PutText(sink, write(value, *pending));
        pos = pending->end;
        pending.reset();
        scanToField();
    }
}

}  // namespace

std::string FormatNumberField(float value, int n, int m) {
    const bool negative = value < 0.0f;
    const Decimal exact = SixteenDigits(std::fabs(value));
    Decimal rounded = exact;
    RoundToDigits(rounded, rounded.point + m);

    const int integerDigits = rounded.digits.empty() ? 0 : std::max(rounded.point, 0);
    const int need = integerDigits + (negative ? 1 : 0);
    const std::string sign = negative ? "-" : "";

    if (need <= n) {
        std::string text = sign;
        if (integerDigits == 0 && need < n) text += '0';
        text += FixedDigits(rounded, m);
        const int width = n + 1 + m;
        return std::string(static_cast<std::size_t>(width) - text.size(), ' ') + text;
    }
    if (need - n <= 4) return "%" + sign + FixedDigits(rounded, m);
    // Exponent form: n - 1 digits before the point, m after it.
    Decimal mantissa = exact;
    RoundToDigits(mantissa, n - 1 + m);
    const int exponent = mantissa.point - (n - 1);
    std::string text = "%";
    text += negative ? '-' : ' ';
    for (int i = 0; i < n - 1; ++i) text.push_back(DigitAt(mantissa, i));
    text.push_back('.');
    for (int i = 0; i < m; ++i) text.push_back(DigitAt(mantissa, n - 1 + i));
    text += exponent < 0 ? "E-" : "E+";
    std::array<char, 12> digits{};
    const auto result =
        std::to_chars(digits.data(), digits.data() + digits.size(), std::abs(exponent));
    const std::string_view exponentDigits(digits.data(),
                                          static_cast<std::size_t>(result.ptr - digits.data()));
    if (exponentDigits.size() < 2) text.push_back('0');
    text += exponentDigits;
    return text;
}

std::string FormatTextField(std::string_view text, int width) {
    const std::size_t w = static_cast<std::size_t>(std::max(width, 0));
    std::string field(text.substr(0, w));
    field.resize(w, ' ');
    return field;
}

void TabToColumn(OutputSink& sink, int column, FailureSite where) {
    AtStatement(where, [&] {
        const int target = std::max(column - 1, 0) % sink.Width();
        if (target < sink.Column()) sink.PutLineEnd();
        for (int blanks = target - sink.Column(); blanks > 0; --blanks) sink.PutChar(' ');
    });
}

void PrintText(OutputSink& sink, std::string_view text, FailureSite where) {
    AtStatement(where, [&] {
        const int column = sink.Column();
        if (column > 0 && column + static_cast<long long>(text.size()) > sink.Width()) {
            sink.PutLineEnd();
        }
        PutText(sink, text);
    });
}

void PrintLineEnd(OutputSink& sink, FailureSite where) {
    AtStatement(where, [&] { sink.PutLineEnd(); });
}

void PrintFormatted(OutputSink& sink, std::string_view format, std::string_view text,
                    FailureSite where) {
    AtStatement(where, [&] {
        ScanFormat(sink, format, std::span<const std::string_view>(&text, 1), Field::Kind::Text,
                   [](std::string_view value, const Field& field) {
                       return FormatTextField(value, field.n);
                   });
    });
}

void PrintFormatted(OutputSink& sink, std::string_view format, std::span<const float> values,
                    FailureSite where) {
    AtStatement(where, [&] {
        ScanFormat(sink, format, values, Field::Kind::Number, [](float value, const Field& field) {
            return FormatNumberField(value, field.n, field.m);
        });
    });
}

}  // namespace vorn
