#include "model/decimal_rounding.hpp"

#include <gtest/gtest.h>

#include <charconv>
#include <limits>
#include <random>
#include <string>

#include "model/item_parser.hpp"

namespace vorn {
namespace {

float ReadNumber(const std::string& line) {
    const ParsedLine parsed = ParseInputLine(line, {InputItemKind::Number});
    EXPECT_TRUE(parsed.accepted) << line;
    return parsed.accepted ? parsed.values[0].number : std::numeric_limits<float>::quiet_NaN();
}

// Decimals just below a double's midpoint that itself lies just below a
// float's midpoint: rounded to 64 bits first they land on the double
// midpoint, which goes up to the float midpoint, which goes up to the even
// float. Rounding in any wider format (a 113-bit long double) or directly
// gives the float below. The expected floats were worked out with exact
// fractions, apart from this code.
TEST(DecimalRoundingTest, DoubleRoundingCasesGiveTheFloatOfThe64BitPath) {
    const struct {
        const char* line;
        float expected;
    } cases[] = {
        {"389953538775444003E-18", 0x1.8f4ffcp-2f},
        {"0.389953538775444003", 0x1.8f4ffcp-2f},
        {"-0.389953538775444003", -0x1.8f4ffcp-2f},
        {"337978461175225648E-21", 0x1.626568p-12f},
        {"684211581945419256D-18", 0x1.5e50fcp-1f},
        {"614613668403762816E-23", 0x1.9c75d4p-18f},
        {"869720309972763006E-18", 0x1.bd4bfcp-1f},
        {"755931134001977439E5", 0x1.001e94p+76f},
        {"220191893500441024E6", 0x1.750504p+77f},
        {"884873208166441586E20", 0x1.0a4828p+126f},
        {"226093474628920303E-55", 0x1.ec6354p-126f},
        {"323164644761505544E-53", 0x1.12eb08p-118f},
        // Floats below the normal range, where the float's own step is wider.
        {"334864860838463907E-56", 0x1.23b56p-128f},
        {"631477636717174712E-57", 0x1.b8138p-131f},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ReadNumber(c.line), c.expected) << c.line;
    }
}

TEST(DecimalRoundingTest, ExactValuesAndTies) {
    EXPECT_EQ(RoundDecimalThroughExtended(1, 0), 1.0);
    EXPECT_EQ(RoundDecimalThroughExtended(65, -1), 6.5);
    EXPECT_EQ(RoundDecimalThroughExtended(999999999999999999, 0), 1e18);
    EXPECT_EQ(RoundDecimalThroughExtended(1, 38), 1e38);
    EXPECT_EQ(RoundDecimalThroughExtended(1, -45), 1e-45);
    // 2^53 + 1 is a tie for the double: to even, down.
    EXPECT_EQ(RoundDecimalThroughExtended(9007199254740993, 0), 9007199254740992.0);
    // 2^53 + 3 ties up to the even 2^53 + 4.
    EXPECT_EQ(RoundDecimalThroughExtended(9007199254740995, 0), 9007199254740996.0);
}

// Where long double is the 64-bit-significand format (x86-64), reading into
// it is the same rounding; random values over the whole range agree with it.
TEST(DecimalRoundingTest, AgreesWithAnExtendedLongDouble) {
    if (std::numeric_limits<long double>::digits != 64) {
        GTEST_SKIP() << "long double has " << std::numeric_limits<long double>::digits
                     << " significand bits here";
    }
    std::mt19937_64 random(64);
    std::uniform_int_distribution<int> lengths(1, 18), digits(0, 9), scales(-63, 38);
    int compared = 0;
    while (compared < 200000) {
        const int length = lengths(random);
        std::string text(1, static_cast<char>('1' + digits(random) % 9));
        for (int i = 1; i < length; ++i) text.push_back(static_cast<char>('0' + digits(random)));
        const int scale = scales(random);
        if (length + scale <= -45 || length - 1 + scale >= 39) continue;
        const std::string decimal = text + "e" + std::to_string(scale);
        long double formed = 0;
        std::from_chars(decimal.data(), decimal.data() + decimal.size(), formed);
        const std::uint64_t significand = std::stoull(text);
        ASSERT_EQ(RoundDecimalThroughExtended(significand, scale), static_cast<double>(formed))
            << decimal;
        ++compared;
    }
}

}  // namespace
}  // namespace vorn
