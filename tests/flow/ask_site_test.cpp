#include "flow/ask_site.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <deque>
#include <random>
#include <string>
#include <utility>

#include "model/text_screen.hpp"
#include "table/site_options.hpp"

namespace vorn {
namespace {

TableOptions Options(std::string latitude, std::string longitude, std::string variation) {
    TableOptions options;
    options.site = "x";
    options.latitude = std::move(latitude);
    options.longitude = std::move(longitude);
    options.variation = std::move(variation);
    return options;
}

std::uint32_t Bits(float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// The same answers through the dialogue's questions and through the options
// give the same 32-bit site, bit for bit, for sites whose minutes and
// variations carry decimals (where a different rounding would show).
TEST(AskSiteTest, TheSiteIsBitForBitTheOptionsSite) {
    std::mt19937 random(13);
    std::uniform_real_distribution<float> latitudes(-89.0f, 89.0f), longitudes(-359.0f, 359.0f),
        minutes(0.0f, 59.9f), variation(-30.0f, 30.0f);
    // Plain decimals with six places, as std::to_string writes them, and the
    // minutes with the sign of their degrees.
    const auto text = [](float value) { return std::to_string(value); };
    for (int i = 0; i < 2000; ++i) {
        const float latitudeDegrees = latitudes(random), longitudeDegrees = longitudes(random);
        const float latitudeMinutes = minutes(random), longitudeMinutes = minutes(random);
        const std::string latitude =
            text(latitudeDegrees) + "," + text(std::copysign(latitudeMinutes, latitudeDegrees));
        const std::string longitude =
            text(longitudeDegrees) + "," + text(std::copysign(longitudeMinutes, longitudeDegrees));
        const std::string magnetic = text(variation(random));
        std::deque<std::string> answers{"x", latitude, longitude, magnetic};
        TextScreen screen = MakeTextScreen(80, 25);
        const Site asked = AskSite(screen, [&answers] {
            std::string answer = answers.front();
            answers.pop_front();
            return answer;
        });
        ASSERT_TRUE(answers.empty()) << "every answer accepted";
        const auto read = ReadSiteOptions(Options(latitude, longitude, magnetic), true);
        ASSERT_TRUE(std::holds_alternative<Site>(read)) << std::get<SiteOptionError>(read).text;
        const Site& given = std::get<Site>(read);
        EXPECT_EQ(Bits(given.latitude), Bits(asked.latitude)) << latitude;
        EXPECT_EQ(Bits(given.longitude), Bits(asked.longitude)) << longitude;
        EXPECT_EQ(Bits(given.magneticVariation), Bits(asked.magneticVariation)) << magnetic;
    }
}

}  // namespace
}  // namespace vorn
