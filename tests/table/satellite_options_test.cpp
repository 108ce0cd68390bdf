// The slots of --satellite: how the values are read.

#include "table/satellite_options.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace vorn {
namespace {

// The name ends at the last equals sign, so a=b=-61.5 is the name a=b at -61.5. Longitudes are
// kept in degrees west: 97W becomes 97 and 19.2E becomes -19.2, while an unsigned number counts as
// west.
TEST(SatelliteOptionsTest, NamesAndLongitudesInTheOrderGiven) {
    const auto read = ReadSatelliteOptions({"Galaxy 19=97W", "Astra 1KR=19.2E", "a=b=-61.5",
                                            "T=107.3", "U=0.5w", "V=360", "W=0E", "X=.5e"},
                                           true);
    ASSERT_TRUE(std::holds_alternative<std::vector<CatalogueEntry>>(read))
        << std::get<SiteOptionError>(read).text;
    const auto& slots = std::get<std::vector<CatalogueEntry>>(read);
    const std::vector<std::pair<std::string, float>> expected = {
        {"Galaxy 19", 97.0f}, {"Astra 1KR", -19.2f}, {"a=b", -61.5f}, {"T", 107.3f},
        {"U", 0.5f},          {"V", 360.0f},         {"W", 0.0f},     {"X", -0.5f}};
    // Stops the test on a wrong count, as the loop indexes both lists by the same number.
    ASSERT_EQ(slots.size(), expected.size());
    for (std::size_t i = 0; i < slots.size(); ++i) {
        EXPECT_EQ(slots[i].name, expected[i].first);
        // Compared without a tolerance: the text 19.2E must give the very float of the literal
        // -19.2f.
        EXPECT_EQ(slots[i].orbitLongitude, expected[i].second) << slots[i].name;
    }
    // EXPECT_EQ above takes -0.0 and 0.0 as equal, so the sign bit needs its own check. Slot 6 is
    // W=0E, where negating the zero for east would set it.
    EXPECT_FALSE(std::signbit(slots[6].orbitLongitude)) << "0E is no negative zero";

    // With no values given the reader returns the built-in catalogue, recognised here by its size
    // and its first name.
    const auto builtIn = ReadSatelliteOptions({}, true);
    const auto& catalogue = std::get<std::vector<CatalogueEntry>>(builtIn);
    ASSERT_EQ(catalogue.size(), Catalogue().size());
    EXPECT_EQ(catalogue.front().name, Catalogue().front().name);
}

// The message quotes the value with its control bytes escaped: a form feed as \f, others as \x and
// two capital hex digits. The bytes C2 85 are U+0085 in UTF-8, a control character, whereas FF
// can't occur in UTF-8 and gets a reason of its own.
TEST(SatelliteOptionsTest, ABadValueIsNamedWithWhatIsWrong) {
    const std::string wanted = "plain decimal degrees wanted, signed or followed by W or E";
    const struct {
        const char* value;
        std::string error;
    } cases[] = {
        {"Galaxy 19", "'Galaxy 19' for '--satellite': NAME=LONGITUDE wanted (\"Galaxy 19=97W\")"},
        {"=97", "'=97' for '--satellite': a name before '=' wanted"},
        {"A\fB=97", "'A\\fB=97' for '--satellite': a control character in the name"},
        {"A\x7f=97", "'A\\x7F=97' for '--satellite': a control character in the name"},
        {"A\xc2\x85=97", "'A\\xC2\\x85=97' for '--satellite': a control character in the name"},
        {"A\xff=97", "'A\\xFF=97' for '--satellite': a name that is not UTF-8 text"},
        {"X=", "'X=' for '--satellite': an empty value"},
        {"X=W", "'X=W' for '--satellite': " + wanted},
        {"X=-97W", "'X=-97W' for '--satellite': a sign and a hemisphere letter together"},
        {"X=97WE", "'X=97WE' for '--satellite': " + wanted},
        {"X=97 W", "'X=97 W' for '--satellite': " + wanted},
        {"X=1e2", "'X=1e2' for '--satellite': " + wanted},
        {"X=97,30", "'X=97,30' for '--satellite': " + wanted},
        {"X=9.7.1", "'X=9.7.1' for '--satellite': " + wanted},
        {"X=360.5", "'X=360.5' for '--satellite': beyond 360 degrees"},
        {"X=-361", "'X=-361' for '--satellite': beyond 360 degrees"},
        {"X=0x61", "'X=0x61' for '--satellite': " + wanted},
    };
    for (const auto& c : cases) {
        // A good value comes first, so one bad value must refuse the whole list, and the message
        // must name the bad one.
        const auto read = ReadSatelliteOptions({"Good=97", c.value}, true);
        ASSERT_TRUE(std::holds_alternative<SiteOptionError>(read)) << c.value;
        EXPECT_EQ(std::get<SiteOptionError>(read).text, "invalid argument " + c.error);
    }
    // The longest name taken has 255 characters; one more is refused.
    const auto longName = ReadSatelliteOptions({std::string(256, 'n') + "=97"}, true);
    EXPECT_TRUE(std::holds_alternative<SiteOptionError>(longName));
    EXPECT_TRUE(std::holds_alternative<std::vector<CatalogueEntry>>(
        ReadSatelliteOptions({std::string(255, 'n') + "=97"}, true)));
}

}  // namespace
}  // namespace vorn
