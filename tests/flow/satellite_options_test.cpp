// The slots of --satellite: how the values are read.

#include "flow/satellite_options.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace vorn {
namespace {

// Longitudes are stored as degrees west. A W suffix or a bare number keeps its sign, while E flips
// it, so "19.2E" becomes -19.2. The suffix may be lower case. The last '=' divides name from
// longitude, which is how "a=b=-61.5" keeps "a=b" as its name.
TEST(SatelliteOptionsTest, NamesAndLongitudesInTheOrderGiven) {
    const auto read = ReadSatelliteOptions({"Galaxy 19=97W", "Astra 1KR=19.2E", "a=b=-61.5",
                                            "T=107.3", "U=0.5w", "V=360", "W=0E", "X=.5e"});
    ASSERT_TRUE(std::holds_alternative<std::vector<CatalogueEntry>>(read))
        << std::get<SiteOptionError>(read).text;
    const auto& slots = std::get<std::vector<CatalogueEntry>>(read);
    const std::vector<std::pair<std::string, float>> expected = {
        {"Galaxy 19", 97.0f}, {"Astra 1KR", -19.2f}, {"a=b", -61.5f}, {"T", 107.3f},
        {"U", 0.5f},          {"V", 360.0f},         {"W", 0.0f},     {"X", -0.5f}};
    ASSERT_EQ(slots.size(), expected.size());
    for (std::size_t i = 0; i < slots.size(); ++i) {
        EXPECT_EQ(slots[i].name, expected[i].first);
        EXPECT_EQ(slots[i].orbitLongitude, expected[i].second) << slots[i].name;
    }
    // The equality above cannot catch this, because -0.0f == 0.0f; only the sign bit shows whether
    // E negated the zero.
    EXPECT_FALSE(std::signbit(slots[6].orbitLongitude)) << "0E is no negative zero";

    // No values at all is not an error: the built-in catalogue comes back instead of an empty
    // list.
    const auto builtIn = ReadSatelliteOptions({});
    const auto& catalogue = std::get<std::vector<CatalogueEntry>>(builtIn);
    ASSERT_EQ(catalogue.size(), Catalogue().size());
    EXPECT_EQ(catalogue.front().name, Catalogue().front().name);
}

TEST(SatelliteOptionsTest, ABadValueIsNamedWithWhatIsWrong) {
    // A sign and a letter exclude each other, so "-97W" and "+97W" are refused although "-61.5"
    // and "97W" are read. The limit includes 360 itself: the test above accepts it, and 360.5
    // fails here.
    const std::string longitude =
        "a longitude in degrees west wanted, or with W or E (97, -19.2, 97W, 19.2E), at most 360";
    const struct {
        const char* value;
        std::string why;
    } cases[] = {
        {"Galaxy 19", "NAME=LONGITUDE wanted (\"Galaxy 19=97W\")"},
        {"=97", "a name before '=' wanted"},
        {"A\fB=97", "a name without control characters wanted"},
        {"A\x7f=97", "a name without control characters wanted"},
        {"X=", longitude},
        {"X=W", longitude},
        {"X=-97W", longitude},
        {"X=+97W", longitude},
        {"X=97WE", longitude},
        {"X=97 W", longitude},
        {"X=1e2", longitude},
        {"X=9.7.1", longitude},
        {"X=360.5", longitude},
        {"X=-361", longitude},
        {"X=0x61", longitude},
    };
    // A good value stands first, so one bad value must fail the whole list and be the one named.
    for (const auto& c : cases) {
        const auto read = ReadSatelliteOptions({"Good=97", c.value});
        ASSERT_TRUE(std::holds_alternative<SiteOptionError>(read)) << c.value;
        EXPECT_EQ(std::get<SiteOptionError>(read).text,
                  "invalid argument '" + std::string(c.value) + "' for '--satellite': " + c.why);
    }
    // The limit of 255 counts the name alone: with "=97" the accepted value is 258 characters
    // long.
    const auto longName = ReadSatelliteOptions({std::string(256, 'n') + "=97"});
    EXPECT_TRUE(std::holds_alternative<SiteOptionError>(longName));
    EXPECT_TRUE(std::holds_alternative<std::vector<CatalogueEntry>>(
        ReadSatelliteOptions({std::string(255, 'n') + "=97"})));
}

}  // namespace
}  // namespace vorn
