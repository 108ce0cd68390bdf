#include "text/decimals.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace vorn {
namespace {

TEST(DecimalsTest, HalvesGoAwayFromZeroAndZeroHasNoSign) {
    struct Case {
        double value;
        int decimals;
        const char* text;
    };
    const Case cases[] = {
        {40.125, 2, "40.13"},
        {6.625, 2, "6.63"},
        {-6.625, 2, "-6.63"},
        {0.125, 2, "0.13"},
        {0.25, 2, "0.25"},
        {2.5, 0, "3"},
        {-0.5, 0, "-1"},
        {9.5, 0, "10"},
        {99.875, 2, "99.88"},
        {-999.9995, 3, "-1000.000"},  // 999.9995 is not a half in binary: below it
        {0.0625, 3, "0.063"},
        {2.675, 2, "2.67"},  // the double nearest 2.675 lies below it
        {1.005, 2, "1.00"},
        {0.145f, 2, "0.14"},  // a float below its half
        {-0.0, 2, "0.00"},
        {-0.004, 2, "0.00"},
        {-0.005, 2, "-0.01"},
        {-0.0049, 1, "0.0"},
        {77.0, 1, "77.0"},
        {1e20, 2, "100000000000000000000.00"},
        {std::numeric_limits<double>::infinity(), 2, "inf"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FixedDecimals(c.value, c.decimals), c.text) << c.value << ' ' << c.decimals;
    }
}

// Every eighth from -250 to 250 at two decimals against whole-number
// arithmetic: j / 8 is 125 j thousandths, rounded to hundredths by size.
TEST(DecimalsTest, EighthsAsWholeNumbersRoundThem) {
    for (int j = -2000; j <= 2000; ++j) {
        const long long thousandths = 125LL * j;
        const long long size = (std::llabs(thousandths) + 5) / 10;  // hundredths, half up
        std::string expected = size != 0 && j < 0 ? "-" : "";
        expected += std::to_string(size / 100) + '.';
        expected += static_cast<char>('0' + size % 100 / 10);
        expected += static_cast<char>('0' + size % 10);
        ASSERT_EQ(FixedDecimals(j / 8.0, 2), expected) << j;
    }
}

}  // namespace
}  // namespace vorn
