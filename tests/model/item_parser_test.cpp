#include "model/item_parser.hpp"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <fenv.h>
#include <limits>

namespace vorn {
namespace {

using K = InputItemKind;
const std::vector<K> kOneNumber{K::Number};
const std::vector<K> kTwoNumbers{K::Number, K::Number};
const std::vector<K> kOneText{K::Text};

InputValue T(std::string text) { return {K::Text, std::move(text), 0}; }
InputValue N(float number) { return {K::Number, {}, number}; }

struct NumberCase {
    const char* line;
    float expected;
};

// One number item, accepted: the float delivered, bit for bit (no -0).
TEST(ItemParserTest, NumberForms) {
    const float afterOne = std::nextafter(1.0f, 2.0f);
    // clang-format off
    const NumberCase cases[] = {
        {"6.5", 6.5f}, {"6.5!", 6.5f}, {"6.5#", 6.5f}, {"7%", 7.0f}, {" 7 % ", 7.0f},
        {"1e2", 100.0f}, {"1E2", 100.0f}, {"1D2", 100.0f}, {"1d2", 100.0f},
        {"1E+2", 100.0f}, {"25E-2", 0.25f}, {"1E", 1.0f}, {"1E+", 1.0f}, {"-2d-", -2.0f},
        // blanks inside a number are ignored
        {"4 0", 40.0f}, {"- 5", -5.0f}, {"+3", 3.0f}, {" 1 . 5 E 1 ", 15.0f}, {"1 e - 1", 0.1f},
        {".5", 0.5f}, {"5.", 5.0f}, {"0.001", 0.001f}, {"-32768%", -32768.0f},
        {"2147483647&", 2147483648.0f},
        // no digit at all is 0, never negative
        {"", 0.0f}, {"   ", 0.0f}, {".", 0.0f}, {"-", 0.0f}, {"-.E5", 0.0f}, {"-0", 0.0f},
        {"-0.0e7", 0.0f}, {"%", 0.0f}, {"-1E-50", 0.0f},
        // hexadecimal and octal; up to 16 bits signed 16-bit unless & follows
        {"&HFFFF", -1.0f}, {"&HFFFF&", 65535.0f}, {"&HFFFF &", 65535.0f}, {"&hff", 255.0f},
        {"&H7FFF%", 32767.0f}, {"&H8000", -32768.0f}, {"&HFFFF%", -1.0f},
        {"&H10000", 65536.0f}, {"&HFFFFFFFF", -1.0f}, {"&H80000000", -2147483648.0f},
        {"&H00000000000000FF", 255.0f}, {"&H-1", -1.0f}, {"&H-10", -16.0f},
        {"&O17", 15.0f}, {"&o17", 15.0f}, {"&17", 15.0f}, {"&-17", -15.0f},
        {"&O177777", -1.0f}, {"&", 0.0f}, {"&H", 0.0f}, {"&H-", 0.0f}, {" &H10 ! ", 16.0f},
        // the float range
        {"3.4028235E38", FLT_MAX}, {"3.40282356E38", FLT_MAX}, {"-3.4028235E38", -FLT_MAX},
        {"1.4E-45", std::numeric_limits<float>::denorm_min()}, {"7.1E-46", 1.4E-45f},
        {"7E-46", 0.0f}, {"1E-46", 0.0f}, {"1E-99999999999999999999", 0.0f},
        // digits beyond the 18th are ignored, but keep their place
        {"12345678901234567890", 12345678901234567890.0f},
        {"0.000000000000000000001234567890123456789", 1.234567890123456789E-21f},
        // 1 + 2^-24 + 2^-53 = 1.00000005960464488641...: the float midpoint
        // 1 + 2^-24 lies just below. Truncated to 18 digits the value falls
        // under the double midpoint, becomes the double 1 + 2^-24 and then
        // ties to even (1); rounded at the 18th digit it would go above.
        {"1.000000059604644889", 1.0f}, {"1.00000005960464488641", 1.0f},
        {"1.00000005960464489", afterOne},
        // formed value rounded to double, then to float: a direct rounding of
        // 1.00000005960464488 to float would give afterOne
        {"1.00000005960464488", 1.0f},
    };
    // clang-format on
    for (const NumberCase& c : cases) {
        SCOPED_TRACE(c.line);
        const ParsedLine parsed = ParseInputLine(c.line, kOneNumber);
        ASSERT_TRUE(parsed.accepted) << parsed.message;
        ASSERT_EQ(parsed.values.size(), 1u);
        EXPECT_EQ(parsed.values[0].kind, K::Number);
        EXPECT_EQ(parsed.values[0].number, c.expected);
        EXPECT_EQ(std::signbit(parsed.values[0].number), std::signbit(c.expected));
    }
}

struct RejectCase {
    const char* line;
    const char* message;  // "" for "Redo from start" alone
};

TEST(ItemParserTest, NumberRejections) {
    // clang-format off
    const RejectCase cases[] = {
        {"1E39", "Overflow"}, {"-1E39", "Overflow"}, {"3.4028236E38", "Overflow"},
        {"3.40282357E38", "Overflow"}, {"99999999999999999999999999999999999999999", "Overflow"},
        {"1E99999999999999999999", "Overflow"}, {"1E39,", "Overflow"},
        {"6.5%", "Type mismatch"}, {"5.%", "Type mismatch"}, {"1E2%", "Type mismatch"},
        {"1E%", "Type mismatch"}, {"32768%", "Type mismatch"}, {"-32769%", "Type mismatch"},
        {"2147483648&", "Type mismatch"}, {"1.5&", "Type mismatch"},
        {"1234567890123456789012&", "Type mismatch"}, {"&H10000%", "Type mismatch"},
        {"6,5", ""}, {"N", ""}, {"6.5.1", ""}, {"5-3", ""}, {"1E5E3", ""}, {"7%%", ""},
        {"7!5", ""}, {"\"5\"", ""}, {"&H F", ""}, {"&HF F", ""}, {"&H -1", ""}, {"&8", ""},
        {"&HG", ""}, {"-&H10", ""}, {"&H1FFFFFFFF", ""}, {"&O77777777777", ""},
    };
    // clang-format on
    for (const RejectCase& c : cases) {
        SCOPED_TRACE(c.line);
        const ParsedLine parsed = ParseInputLine(c.line, kOneNumber);
        EXPECT_FALSE(parsed.accepted);
        EXPECT_TRUE(parsed.values.empty());
        EXPECT_EQ(parsed.message, c.message);
    }
}

// The run traps floating-point overflow and invalid operations; reading a
// too-large number must answer "Overflow", not raise the trap.
TEST(ItemParserTest, OverflowDoesNotTrap) {
    feclearexcept(FE_ALL_EXCEPT);
    feenableexcept(FE_OVERFLOW | FE_INVALID | FE_DIVBYZERO);
    const char* lines[] = {"3.4028236E38", "1E39", "1E4933", "1E32767", "-3.40282357E38"};
    std::vector<std::string> messages;
    for (const char* line : lines) messages.push_back(ParseInputLine(line, kOneNumber).message);
    fedisableexcept(FE_ALL_EXCEPT);
    EXPECT_EQ(messages, std::vector<std::string>(5, "Overflow"));
}

struct LineCase {
    const char* line;
    std::vector<K> items;
    bool accepted;
    std::vector<InputValue> values;
    const char* message = "";
};

TEST(ItemParserTest, ItemsAndSeparators) {
    const LineCase cases[] = {
        // text items
        {"Pittsburgh, PA", kOneText, false, {}},
        {"\"Pittsburgh, PA\"", kOneText, true, {T("Pittsburgh, PA")}},
        {"   Pitts  burgh   ", kOneText, true, {T("Pitts  burgh")}},
        {"", kOneText, true, {T("")}},
        {"   ", kOneText, true, {T("")}},
        {"y", kOneText, true, {T("y")}},
        {"y   ", kOneText, true, {T("y")}},
        {"yes", kOneText, true, {T("yes")}},
        {" \"  padded  \"  ", kOneText, true, {T("  padded  ")}},
        {"\"no close, here ", kOneText, true, {T("no close, here ")}},
        {"\"\"", kOneText, true, {T("")}},
        {"ab\"c\"", kOneText, true, {T("ab\"c\"")}},
        {"\"ab\"c", kOneText, false, {}},
        {",", kOneText, false, {}},
        {"Montr\x82"
         "al",
         kOneText,
         true,
         {T("Montr\x82"
            "al")}},
        // two numbers
        {"40,30", kTwoNumbers, true, {N(40), N(30)}},
        {" 40 , 30 ", kTwoNumbers, true, {N(40), N(30)}},
        {",30", kTwoNumbers, true, {N(0), N(30)}},
        {",", kTwoNumbers, true, {N(0), N(0)}},
        {"40 30", kTwoNumbers, false, {}},
        {"40", kTwoNumbers, false, {}},
        {"", kTwoNumbers, false, {}},
        {"40,30,0", kTwoNumbers, false, {}},
        {"40,30,", kTwoNumbers, false, {}},
        {"40;30", kTwoNumbers, false, {}},
        // the first failing item decides the message
        {"X,1E39", kTwoNumbers, false, {}},
        {"1E39,X", kTwoNumbers, false, {}, "Overflow"},
        {"40,6.5%", kTwoNumbers, false, {}, "Type mismatch"},
        // mixed kinds
        {"\"a, b\" , -7", {K::Text, K::Number}, true, {T("a, b"), N(-7)}},
        {"abc ,5", {K::Text, K::Number}, true, {T("abc"), N(5)}},
        {"5,abc\"", {K::Number, K::Text}, true, {N(5), T("abc\"")}},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.line);
        const ParsedLine parsed = ParseInputLine(c.line, c.items);
        EXPECT_EQ(parsed.accepted, c.accepted);
        EXPECT_EQ(parsed.values, c.values);
        EXPECT_EQ(parsed.message, c.message);
    }
}

}  // namespace
}  // namespace vorn
