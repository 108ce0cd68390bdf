/*
 * Holds ReadSiteOptions to the number rules and the arithmetic of the dialogue's AskSite. Options
 * packs the strings, and ReadSiteOptions gives back either a Site or a SiteOptionError whose text
 * names the option at fault. A sum too large for a float takes a different path and is thrown as a
 * RunEnding. The last test sends the same strings through both readers and compares the results
 * with Bits.
 */
#include "flow/site_options.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <random>
#include <string>

#include "failure/failure.hpp"
#include "flow/ask_site.hpp"
#include "model/text_screen.hpp"

namespace vorn {
namespace {

// The site comes last, with a default, because few cases care about it; the dialogue asks for it
// first.
TableOptions Options(std::string latitude, std::string longitude, std::string variation,
                     std::string site = "x") {
    TableOptions options;
    options.site = std::move(site);
    options.latitude = std::move(latitude);
    options.longitude = std::move(longitude);
    options.variation = std::move(variation);
    return options;
}

// An angle is degrees plus minutes / 60, and the sign belongs to the degrees alone: "-33,30" is
// -33 + 0.5 = -32.5. Minutes may pass 60, so "40,90" is 41.5. Exponents may use E or D, &H28 is
// hexadecimal for 40, and a trailing !, # or % is accepted as a type mark.
TEST(SiteOptionsTest, ValuesAreReadByTheDialoguesNumberRules) {
    const struct {
        const char *latitude, *longitude, *variation;
        float expectedLatitude, expectedVariation;
    } cases[] = {
        {"40,30", "79,55", "6.5", 40.5f, 6.5f},
        {" 4 0 , 30 ", "79,55", "6.5!", 40.5f, 6.5f},  // blanks inside a number are ignored
        {"-33,30", "79,55", "-7", -32.5f, -7.0f},      // plain addition
        {"4E1,3D1", "79,55", "1e2", 40.5f, 100.0f},
        {",30", "79,55", "7%", 0.5f, 7.0f},
        {"&H28,30", "79,55", "", 40.5f, 0.0f},  // an empty number is 0
        {"40,90", "79,55", "6.5#", 41.5f, 6.5f},
    };
    for (const auto& c : cases) {
        const auto read = ReadSiteOptions(Options(c.latitude, c.longitude, c.variation));
        ASSERT_TRUE(std::holds_alternative<Site>(read))
            << c.latitude << ": " << std::get<SiteOptionError>(read).text;
        const Site& site = std::get<Site>(read);
        EXPECT_EQ(site.latitude, c.expectedLatitude) << c.latitude;
        EXPECT_EQ(site.magneticVariation, c.expectedVariation) << c.variation;
        // The rounding steps matter: 55 / 60 is rounded to float first, then added to 79 as a
        // double, and the sum is rounded again. Rounding only once could differ in the last bit,
        // and the comparison is exact.
        EXPECT_EQ(site.longitude,
                  static_cast<float>(79.0 + static_cast<double>(static_cast<float>(55.0 / 60.0))))
            << c.longitude;
    }
    // Blanks at the ends, the comma and the quotes all survive: the name is neither trimmed nor
    // split.
    const auto named = ReadSiteOptions(Options("40,30", "79,55", "6.5", "  Lima, \"Peru\" "));
    EXPECT_EQ(std::get<Site>(named).city, "  Lima, \"Peru\" ") << "the name as it stands";
}

// Each case has a single bad value, so the order in which the options are checked is not fixed
// here. A comma in the variation makes two numbers of it, 1E39 is beyond the float range, and the
// % mark refuses the fraction in 6.5 although "7%" is read above. An overlong site is reported
// without repeating it.
TEST(SiteOptionsTest, AMalformedValueIsNamedWithWhatIsWrong) {
    const std::string two = "degrees and minutes wanted (D,M)";
    const struct {
        TableOptions options;
        std::string error;
    } cases[] = {
        {Options("40", "79,55", "6.5"), "invalid argument '40' for '--latitude': " + two},
        {Options("40 30", "79,55", "6.5"), "invalid argument '40 30' for '--latitude': " + two},
        {Options("40,30,0", "79,55", "6.5"), "invalid argument '40,30,0' for '--latitude': " + two},
        {Options("40,30", "N,55", "6.5"), "invalid argument 'N,55' for '--longitude': " + two},
        {Options("40,30", "", "6.5"), "invalid argument '' for '--longitude': " + two},
        {Options("40,30", "79,55", "6,5"),
         "invalid argument '6,5' for '--variation': one number wanted"},
        {Options("40,30", "79,55", "1E39"), "invalid argument '1E39' for '--variation': Overflow"},
        {Options("40,30", "79,55", "6.5%"),
         "invalid argument '6.5%' for '--variation': Type mismatch"},
        {Options("40,30", "79,55", "6.5", std::string(256, 'n')),
         "invalid argument for '--site': longer than 255 characters"},
    };
    for (const auto& c : cases) {
        const auto read = ReadSiteOptions(c.options);
        ASSERT_TRUE(std::holds_alternative<SiteOptionError>(read)) << c.error;
        EXPECT_EQ(std::get<SiteOptionError>(read).text, c.error);
    }
    EXPECT_TRUE(std::holds_alternative<Site>(
        ReadSiteOptions(Options("40,30", "79,55", "6.5", std::string(255, 'n')))));
}

// Each number fits a float, whose largest value is about 3.403E+38, but 3.4E+38 + 3E+38 / 60 is
// 3.45E+38 and does not. The failure is therefore in the sum and arrives as an exception, unlike
// "1E39" above, which is refused as a value.
TEST(SiteOptionsTest, ALongitudeBeyondTheFloatRangeOverflowsAsInTheDialogue) {
    try {
        ReadSiteOptions(Options("3.4E+38,3E+38", "3.4E+38,3E+38", "0"));
        FAIL() << "no failure";
    } catch (const RunEnding& ending) {
        EXPECT_EQ(ending.code, FailureCode::Overflow);
    }
}

// Comparing the bits is stricter than ==, which takes 0 and -0 for equal.
std::uint32_t Bits(float value) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// The same answers through the dialogue's questions and through the options
// give the same 32-bit site, bit for bit, for sites whose minutes and
// variations carry decimals (where a different rounding would show).
TEST(SiteOptionsTest, TheSiteIsBitForBitTheDialoguesSite) {
    // The fixed seed repeats the same sites from run to run, so a failure can be reproduced.
    std::mt19937 random(13);
    std::uniform_real_distribution<float> degrees(-80.0f, 170.0f), minutes(0.0f, 90.0f),
        variation(-30.0f, 30.0f);
    // Positive values get an exponent that changes nothing, such as "12.500000e0", so both
    // spellings go through the two readers.
    const auto text = [](float value) {
        std::string spelled = std::to_string(value);
        return spelled + (value > 0 ? "e0" : "");
    };
    for (int i = 0; i < 2000; ++i) {
        const std::string latitude = text(degrees(random)) + "," + text(minutes(random));
        const std::string longitude = text(degrees(random)) + "," + text(minutes(random));
        const std::string magnetic = text(variation(random));
        // The answers stand in the order of the questions, and the lambda below hands out one for
        // each. If a question were repeated, the later answers would go to the wrong questions.
        std::deque<std::string> answers{"x", latitude, longitude, magnetic};
        TextScreen screen = MakeTextScreen(80, 25);
        const Site asked = AskSite(screen, [&answers] {
            std::string answer = answers.front();
            answers.pop_front();
            return answer;
        });
        ASSERT_TRUE(answers.empty()) << "every answer accepted";
        const auto read = ReadSiteOptions(Options(latitude, longitude, magnetic));
        ASSERT_TRUE(std::holds_alternative<Site>(read));
        const Site& given = std::get<Site>(read);
        EXPECT_EQ(Bits(given.latitude), Bits(asked.latitude)) << latitude;
        EXPECT_EQ(Bits(given.longitude), Bits(asked.longitude)) << longitude;
        EXPECT_EQ(Bits(given.magneticVariation), Bits(asked.magneticVariation)) << magnetic;
    }
}

}  // namespace
}  // namespace vorn
