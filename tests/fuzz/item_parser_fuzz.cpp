// libFuzzer target: ParseInputLine on any line, for any list of up to four
// items. Every outcome must be well formed (values of the asked kinds, finite
// numbers without a negative zero, one of the three rejections), and where a
// line has a plain form its result is worked out independently: a decimal
// number by the 18-digit rule and a 64-bit-significand rounding, an &H or &O
// number by its bit pattern, text items by splitting at the commas. Blanks in
// a line of numbers must not change what it gives.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/item_parser.hpp"
#include "fuzz_check.hpp"

namespace {

using vorn::InputItemKind;
using vorn::ParsedLine;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool SameNumber(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

bool SameOutcome(const ParsedLine& a, const ParsedLine& b) {
    if (a.accepted != b.accepted || a.message != b.message || a.values.size() != b.values.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.values.size(); ++i) {
        if (a.values[i].kind != b.values[i].kind || a.values[i].text != b.values[i].text ||
            !SameNumber(a.values[i].number, b.values[i].number)) {
            return false;
        }
    }
    return true;
}

void CheckWellFormed(const ParsedLine& parsed, std::string_view line,
                     const std::vector<InputItemKind>& items) {
    if (!parsed.accepted) {
        VORN_FUZZ_CHECK(parsed.values.empty());
        VORN_FUZZ_CHECK(parsed.message.empty() || parsed.message == "Overflow" ||
                        parsed.message == "Type mismatch");
        return;
    }
    VORN_FUZZ_CHECK(parsed.message.empty());
    VORN_FUZZ_CHECK(parsed.values.size() == items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        const vorn::InputValue& value = parsed.values[i];
        VORN_FUZZ_CHECK(value.kind == items[i]);
        if (value.kind == InputItemKind::Number) {
            VORN_FUZZ_CHECK(std::isfinite(value.number));
            VORN_FUZZ_CHECK(value.number != 0 || !std::signbit(value.number));
            VORN_FUZZ_CHECK(value.text.empty());
        } else {
            VORN_FUZZ_CHECK(line.find(value.text) != std::string_view::npos);
            VORN_FUZZ_CHECK(value.number == 0);
        }
    }
}

// What a line holding one plainly written decimal number gives: sign, digits
// with at most one point, an exponent of 1 to 4 digits; no blanks, no mark.
// Empty when the line is not of that form; "Overflow" as a rejection.
std::optional<ParsedLine> PlainDecimal(std::string_view line) {
    std::size_t i = 0;
    bool negative = false;
    if (i < line.size() && (line[i] == '+' || line[i] == '-')) negative = line[i++] == '-';
    std::string digits;
    long scale = 0;
    bool point = false;
    for (; i < line.size(); ++i) {
        if (IsDigit(line[i])) {
            digits.push_back(line[i]);
            if (point) --scale;
        } else if (line[i] == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (digits.empty()) return std::nullopt;
    if (i < line.size()) {
        if (std::string_view("EeDd").find(line[i]) == std::string_view::npos) return std::nullopt;
        ++i;
        bool exponentNegative = false;
        if (i < line.size() && (line[i] == '+' || line[i] == '-')) {
            exponentNegative = line[i++] == '-';
        }
        const std::size_t first = i;
        while (i < line.size() && IsDigit(line[i])) ++i;
        if (i == first || i - first > 4 || i != line.size()) return std::nullopt;
        const long exponent = std::atol(std::string(line.substr(first, i - first)).c_str());
        scale += exponentNegative ? -exponent : exponent;
    }
    digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size()));
    float expected = 0;
    if (!digits.empty()) {
        // Only 18 significant digits count; the others keep their place.
        if (digits.size() > 18) {
            scale += static_cast<long>(digits.size() - 18);
            digits.resize(18);
        }
        const std::string text = digits + "e" + std::to_string(scale);
        const long double formed = std::strtold(text.c_str(), nullptr);
        // From here on the double rounds to an infinite float.
        if (formed >= 0x1.ffffffp127L) return ParsedLine{false, {}, "Overflow"};
        const double rounded = static_cast<double>(formed);
        if (rounded >= 0x1.ffffffp127) return ParsedLine{false, {}, "Overflow"};
        expected = static_cast<float>(rounded);
    }
    if (negative && expected != 0) expected = -expected;
    return ParsedLine{true, {{InputItemKind::Number, {}, expected}}, {}};
}

// What "&H..." (hexadecimal), "&O..." or "&..." (octal) digits alone give: up
// to 16 bits a signed 16-bit number, up to 32 bits a signed 32-bit one, beyond
// that no number at all.
std::optional<ParsedLine> PlainAmpersand(std::string_view line) {
    if (line.size() < 2 || line[0] != '&') return std::nullopt;
    std::string_view digits = line.substr(1);
    int base = 8;
    if (digits[0] == 'H' || digits[0] == 'h') base = 16;
    if (base == 16 || digits[0] == 'O' || digits[0] == 'o') digits.remove_prefix(1);
    if (digits.empty() || digits.size() > 24) return std::nullopt;
    std::uint64_t magnitude = 0;
    for (const char c : digits) {
        int digit = 99;
        if (IsDigit(c)) digit = c - '0';
        if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        if (digit >= base) return std::nullopt;
        const std::uint64_t next =
            magnitude * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(digit);
        magnitude =
            std::min<std::uint64_t>(next, std::uint64_t{1} << 40);  // past 32 bits is enough
    }
    if (magnitude > 0xFFFFFFFFu) return ParsedLine{false, {}, {}};
    const std::int64_t value = magnitude <= 0xFFFF ? static_cast<std::int16_t>(magnitude)
                                                   : static_cast<std::int32_t>(magnitude);
    return ParsedLine{true, {{InputItemKind::Number, {}, static_cast<float>(value)}}, {}};
}

std::string_view TrimBlanks(std::string_view text) {
    text.remove_prefix(std::min(text.find_first_not_of(' '), text.size()));
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    return text;
}

// Text items from a line without quotes: the pieces between the commas,
// trimmed; accepted only when there are as many pieces as items.
ParsedLine SplitTexts(std::string_view line, std::size_t items) {
    ParsedLine parsed{true, {}, {}};
    for (;;) {
        const std::size_t comma = line.find(',');
        parsed.values.push_back(
            {InputItemKind::Text, std::string(TrimBlanks(line.substr(0, comma))), 0});
        if (comma == std::string_view::npos) break;
        line.remove_prefix(comma + 1);
    }
    if (parsed.values.size() != items) return ParsedLine{false, {}, {}};
    return parsed;
}

ParsedLine Parse(std::string_view line, const std::vector<InputItemKind>& items) {
    ParsedLine parsed = vorn::ParseInputLine(line, items);
    CheckWellFormed(parsed, line, items);
    return parsed;
}

}  // namespace

// Input: one byte for the items (bits 0-1: count - 1; bit 2 + i: item i is a
// number), then the line.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    std::vector<InputItemKind> items;
    for (int i = 0; i <= (data[0] & 3); ++i) {
        items.push_back((data[0] >> (2 + i)) & 1 ? InputItemKind::Number : InputItemKind::Text);
    }
    const std::string_view line(reinterpret_cast<const char*>(data + 1), size - 1);
    const bool quoted = line.find('"') != std::string_view::npos;

    const ParsedLine asked = Parse(line, items);
    const auto numbers = std::count(items.begin(), items.end(), InputItemKind::Number);
    if (numbers == static_cast<long>(items.size()) && !quoted &&
        line.find('&') == std::string_view::npos) {
        std::string compact(line);
        compact.erase(std::remove(compact.begin(), compact.end(), ' '), compact.end());
        VORN_FUZZ_CHECK(SameOutcome(asked, Parse(compact, items)));
    }
    if (numbers == 0 && !quoted) {
        VORN_FUZZ_CHECK(SameOutcome(asked, SplitTexts(line, items.size())));
    }

    const ParsedLine number = Parse(line, {InputItemKind::Number});
    if (const auto expected = PlainDecimal(line)) VORN_FUZZ_CHECK(SameOutcome(number, *expected));
    if (const auto expected = PlainAmpersand(line)) VORN_FUZZ_CHECK(SameOutcome(number, *expected));

    const ParsedLine text = Parse(line, {InputItemKind::Text});
    if (!quoted) VORN_FUZZ_CHECK(SameOutcome(text, SplitTexts(line, 1)));
    return 0;
}
