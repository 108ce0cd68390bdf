#include "orbit/geosynchronous.hpp"

#include <gtest/gtest.h>

namespace vorn::orbit {
namespace {

ElementSet Orbit(double meanMotion, double eccentricity) {
    ElementSet set;
    set.meanMotion = meanMotion;
    set.eccentricity = eccentricity;
    return set;
}

// The period within 1% of a sidereal day (1436.07 minutes: mean motions of
// 0.99281 to 1.01285 a day) and an eccentricity below 0.01.
TEST(GeosynchronousTest, PeriodAndEccentricity) {
    const struct {
        double meanMotion, eccentricity;
        bool kept;
    } cases[] = {
        {1.0027, 0.0002, true}, {0.9929, 0.0, true},    {0.9927, 0.0, false},  {1.0128, 0.0, true},
        {1.0130, 0.0, false},   {1.0027, 0.0099, true}, {1.0027, 0.01, false}, {2.0057, 0.7, false},
        {15.5, 0.001, false},   {16.46, 0.0304, false},  // decaying: only counted, never propagated
    };
    std::vector<ElementSet> sets;
    std::size_t kept = 0;
    for (const auto& c : cases) {
        EXPECT_EQ(IsGeosynchronous(Orbit(c.meanMotion, c.eccentricity)), c.kept)
            << c.meanMotion << " " << c.eccentricity;
        sets.push_back(Orbit(c.meanMotion, c.eccentricity));
        sets.back().catalogueNumber = static_cast<std::uint32_t>(sets.size());
        kept += c.kept;
    }
    const GeosynchronousSets split = KeepGeosynchronous(sets);
    ASSERT_EQ(split.kept.size(), kept);
    EXPECT_EQ(split.leftOut, sets.size() - kept);
    // In their order: the 1st, 2nd, 4th and 6th.
    EXPECT_EQ(split.kept[0].catalogueNumber, 1u);
    EXPECT_EQ(split.kept[3].catalogueNumber, 6u);
}

}  // namespace
}  // namespace vorn::orbit
