#include "model/item_parser.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "model/decimal_rounding.hpp"

namespace vorn {
namespace {

constexpr std::size_t kSignificantDigits = 18;
constexpr std::int64_t kExponentLimit = 32767;
// Exponent digits keep accumulating only up to here; far beyond any value a
// 255-character line could bring back into the float range.
constexpr std::int64_t kExponentCap = 1'000'000;

constexpr const char* kOverflow = "Overflow";
constexpr const char* kTypeMismatch = "Type mismatch";

enum class Outcome { Ok, Rejected, Overflow, TypeMismatch };

struct NumberResult {
    Outcome outcome = Outcome::Ok;
    float value = 0;
};

struct Scanner {
    std::string_view line;
    std::size_t pos = 0;

    bool AtEnd() const { return pos >= line.size(); }
    char Peek() const { return AtEnd() ? '\0' : line[pos]; }
    void SkipBlanks() {
        while (!AtEnd() && line[pos] == ' ') ++pos;
    }
};

bool IsDecimalDigit(char c) { return c >= '0' && c <= '9'; }

int DigitValue(char c, int base) {
    int value = -1;
    if (c >= '0' && c <= '9') {
        value = c - '0';
    } else if (c >= 'A' && c <= 'F') {
        value = c - 'A' + 10;
    } else if (c >= 'a' && c <= 'f') {
        value = c - 'a' + 10;
    }
    return value >= 0 && value < base ? value : -1;
}

bool IsTypeMark(char c) { return c == '!' || c == '#' || c == '%' || c == '&'; }

// Reads an optional type mark (blanks before it skipped); '\0' when none.
char ReadTypeMark(Scanner& s) {
    s.SkipBlanks();
    const char c = s.Peek();
    if (!IsTypeMark(c)) return '\0';
    ++s.pos;
    return c;
}

bool FitsMark(std::int64_t value, char mark) {
    if (mark == '%') {
        return value >= std::numeric_limits<std::int16_t>::min() &&
               value <= std::numeric_limits<std::int16_t>::max();
    }
    return value >= std::numeric_limits<std::int32_t>::min() &&
           value <= std::numeric_limits<std::int32_t>::max();
}

float Unsigned(float value) { return value == 0 ? 0.0f : value; }

// The value digits x 10^scale, digits being 1 to 18 significant decimal digits.
//
// The exact decimal value is rounded once to nearest in a format with a 64-bit
// significand, then to double, then to float. The first two roundings are
// done in integers (RoundDecimalThroughExtended): a long double is that
// format on x86-64 only, so reading into one would round differently on a
// machine whose long double is wider or narrower.
NumberResult ConvertDecimal(bool negative, const std::string& digits, std::int64_t scale) {
    if (digits.empty()) return {};
    const auto count = static_cast<std::int64_t>(digits.size());
    // 10^(count-1+scale) <= value < 10^(count+scale).
    if (count - 1 + scale >= 39) return {Outcome::Overflow, 0};  // >= 1E39 > FLT_MAX
    if (count + scale <= -46) return {};                         // below half the smallest float: 0

    std::uint64_t significand = 0;
    for (const char c : digits)
        significand = significand * 10 + static_cast<std::uint64_t>(c - '0');
    const double rounded = RoundDecimalThroughExtended(significand, static_cast<int>(scale));
    // Doubles from here up round past FLT_MAX (the tie goes to 2^128, as
    // FLT_MAX has an odd significand). Checked before converting, so that no
    // overflow trap can fire.
    const double floatEdge = std::ldexp(1.0, 128) - std::ldexp(1.0, 103);
    if (rounded >= floatEdge) return {Outcome::Overflow, 0};
    const float value = static_cast<float>(rounded);
    return {Outcome::Ok, Unsigned(negative ? -value : value)};
}

// A decimal number as read, before its value is formed.
struct DecimalText {
    bool negative = false;
    std::string digits;         // significant digits used, at most 18
    std::int64_t dropped = 0;   // ignored digits before the point
    std::int64_t fraction = 0;  // used digits (and leading zeros) after the point
    bool point = false;
    bool exponentLetter = false;
    std::int64_t exponent = 0;
};

// The sign and the digits with at most one point.
void ReadSignificand(Scanner& s, DecimalText& d) {
    s.SkipBlanks();
    if (s.Peek() == '+' || s.Peek() == '-') {
        d.negative = s.Peek() == '-';
        ++s.pos;
    }
    for (;;) {
        s.SkipBlanks();
        const char c = s.Peek();
        if (IsDecimalDigit(c)) {
            if (d.digits.empty() && c == '0') {
                if (d.point) ++d.fraction;
            } else if (d.digits.size() < kSignificantDigits) {
                d.digits.push_back(c);
                if (d.point) ++d.fraction;
            } else if (!d.point) {
                ++d.dropped;
            }
        } else if (c == '.' && !d.point) {
            d.point = true;
        } else {
            break;
        }
        ++s.pos;
    }
}

// An optional exponent: the letter E or D, a sign, digits.
void ReadExponent(Scanner& s, DecimalText& d) {
    const char letter = s.Peek();
    if (letter != 'E' && letter != 'e' && letter != 'D' && letter != 'd') return;
    d.exponentLetter = true;
    ++s.pos;
    s.SkipBlanks();
    bool negative = false;
    if (s.Peek() == '+' || s.Peek() == '-') {
        negative = s.Peek() == '-';
        ++s.pos;
    }
    for (;;) {
        s.SkipBlanks();
        const char c = s.Peek();
        if (!IsDecimalDigit(c)) break;
        d.exponent = std::min(d.exponent * 10 + (c - '0'), kExponentCap);
        ++s.pos;
    }
    if (negative) d.exponent = -d.exponent;
    d.exponent = std::min(d.exponent, kExponentLimit);
}

// Whether the number may carry the type mark: % and & ask for a whole number
// (digits only) in their range. At most 18 digits were used and none dropped,
// so the value is exact in 64 bits.
bool FitsWholeMark(const DecimalText& d, char mark) {
    if (mark != '%' && mark != '&') return true;
    if (d.point || d.exponentLetter || d.dropped > 0) return false;
    std::int64_t whole = 0;
    for (char c : d.digits) whole = whole * 10 + (c - '0');
    return FitsMark(d.negative ? -whole : whole, mark);
}

// sign, digits with at most one point, exponent letter E/D, sign, digits;
// blanks anywhere inside are ignored.
NumberResult ReadDecimal(Scanner& s) {
    DecimalText d;
    ReadSignificand(s, d);
    ReadExponent(s, d);
    const NumberResult result =
        ConvertDecimal(d.negative, d.digits, d.exponent - d.fraction + d.dropped);
    if (result.outcome != Outcome::Ok) return result;
    if (!FitsWholeMark(d, ReadTypeMark(s))) return {Outcome::TypeMismatch, 0};
    return result;
}

// After the '&': H and hexadecimal digits, O and octal digits, or octal digits
// directly; a sign may stand right after the prefix; no blanks inside.
NumberResult ReadAmpersand(Scanner& s) {
    int base = 8;
    if (s.Peek() == 'H' || s.Peek() == 'h') {
        base = 16;
        ++s.pos;
    } else if (s.Peek() == 'O' || s.Peek() == 'o') {
        ++s.pos;
    }
    bool negative = false;
    if (s.Peek() == '+' || s.Peek() == '-') {
        negative = s.Peek() == '-';
        ++s.pos;
    }
    constexpr std::uint64_t kMax32 = 0xFFFF'FFFF;
    std::uint64_t magnitude = 0;  // a prefix without digits is 0
    bool tooLong = false;
    for (int d = DigitValue(s.Peek(), base); d >= 0; d = DigitValue(s.Peek(), base)) {
        magnitude = magnitude * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(d);
        if (magnitude > kMax32) {
            tooLong = true;
            magnitude = kMax32;
        }
        ++s.pos;
    }
    const char mark = ReadTypeMark(s);
    // More than 32 bits of digits cannot be read as any number: the line is
    // simply not accepted.
    if (tooLong) return {Outcome::Rejected, 0};

    // The digits give a bit pattern: up to 16 bits a signed 16-bit number
    // (FFFF is -1) unless the & mark asks for 32 bits, otherwise a signed
    // 32-bit number. A sign then negates that number.
    std::int64_t value = magnitude <= 0xFFFF && mark != '&' ? static_cast<std::int16_t>(magnitude)
                                                            : static_cast<std::int32_t>(magnitude);
    if (negative) value = -value;
    if ((mark == '%' || mark == '&') && !FitsMark(value, mark)) return {Outcome::TypeMismatch, 0};
    return {Outcome::Ok, Unsigned(static_cast<float>(static_cast<double>(value)))};
}

NumberResult ReadNumberItem(Scanner& s) {
    s.SkipBlanks();
    if (s.Peek() == '&') {
        ++s.pos;
        return ReadAmpersand(s);
    }
    return ReadDecimal(s);
}

std::string ReadTextItem(Scanner& s) {
    s.SkipBlanks();
    if (s.Peek() == '"') {
        ++s.pos;
        const std::size_t close = s.line.find('"', s.pos);
        const std::size_t stop = close == std::string_view::npos ? s.line.size() : close;
        std::string text(s.line.substr(s.pos, stop - s.pos));
        s.pos = close == std::string_view::npos ? stop : stop + 1;
        return text;
    }
    const std::size_t comma = s.line.find(',', s.pos);
    const std::size_t stop = comma == std::string_view::npos ? s.line.size() : comma;
    std::string_view text = s.line.substr(s.pos, stop - s.pos);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    s.pos = stop;
    return std::string(text);
}

ParsedLine Reject(const char* message = "") { return {false, {}, message}; }

}  // namespace

ParsedLine ParseInputLine(std::string_view line, const std::vector<InputItemKind>& items) {
    Scanner s{line};
    ParsedLine parsed;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (items[i] == InputItemKind::Text) {
            parsed.values.push_back({InputItemKind::Text, ReadTextItem(s), 0});
        } else {
            const NumberResult number = ReadNumberItem(s);
            if (number.outcome == Outcome::Overflow) return Reject(kOverflow);
            if (number.outcome == Outcome::TypeMismatch) return Reject(kTypeMismatch);
            if (number.outcome == Outcome::Rejected) return Reject();
            parsed.values.push_back({InputItemKind::Number, {}, number.value});
        }
        s.SkipBlanks();
        const bool last = i + 1 == items.size();
        if (last ? !s.AtEnd() : s.Peek() != ',') return Reject();
        if (!last) ++s.pos;
    }
    parsed.accepted = true;
    return parsed;
}

}  // namespace vorn
