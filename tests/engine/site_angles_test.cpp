/*
 * Checks how degrees and minutes become one float angle, and that an overflow is reported at the
 * statement the caller names.
 */
#include "engine/site_angles.hpp"

#include <gtest/gtest.h>

#include <cfloat>

namespace vorn {
namespace {

// Minutes are divided by 60 and rounded to float before the sum, as the last row spells out.
// Minutes of 60 or more are not refused: 40 and 90 make 41.5.
TEST(SiteAnglesTest, DegreesAndMinutesAddUpAsFloats) {
    const struct {
        float degrees, minutes, expected;
    } cases[] = {
        {40.0f, 30.0f, 40.5f},
        {-33.0f, 30.0f, -32.5f},  // plain addition, not -33.5
        {40.0f, 90.0f, 41.5f},
        {0.0f, 30.0f, 0.5f},
        {79.0f, 55.0f,
         static_cast<float>(79.0 + static_cast<double>(static_cast<float>(55.0 / 60.0)))},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CombineDegreesMinutes(c.degrees, c.minutes, FailureSite::LatitudeSum), c.expected)
            << c.degrees << "," << c.minutes;
    }
}

TEST(SiteAnglesTest, ASumBeyondTheFloatRangeIsAnOverflowAtTheGivenStatement) {
    for (const FailureSite where : {FailureSite::LongitudeSum, FailureSite::LatitudeOptionSum}) {
        try {
            // FLT_MAX / 60 on top of FLT_MAX is about 1.017 times the largest float.
            CombineDegreesMinutes(FLT_MAX, FLT_MAX, where);
            FAIL() << "no failure";
        } catch (const RunEnding& ending) {
            EXPECT_EQ(ending.code, FailureCode::Overflow);
            EXPECT_EQ(ending.where, LocationOf(where));
        }
    }
}

}  // namespace
}  // namespace vorn
