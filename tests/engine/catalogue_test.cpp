/*
 * Pins the satellite catalogue's size, its two ends, one slot in between and its order.
 */
#include "engine/catalogue.hpp"

#include <gtest/gtest.h>

namespace vorn {
namespace {

TEST(CatalogueTest, TwentyOneSlotsFromEastToWest) {
    const auto catalogue = Catalogue();
    ASSERT_EQ(catalogue.size(), 21u);
    EXPECT_EQ(catalogue.front().name, "SPACENET 2");
    EXPECT_EQ(catalogue.back().name, "ASC 1");
    EXPECT_EQ(catalogue[13].orbitLongitude, 107.3f);
    // Strictly rising longitudes also rule out two entries on one slot; i starts at 1 to have a
    // predecessor.
    for (std::size_t i = 1; i < catalogue.size(); ++i) {
        EXPECT_LT(catalogue[i - 1].orbitLongitude, catalogue[i].orbitLongitude) << i;
    }
    for (const CatalogueEntry& entry : catalogue) {
        EXPECT_LE(entry.name.size(), 15u) << entry.name;  // fits the 20-character field
    }
}

}  // namespace
}  // namespace vorn
