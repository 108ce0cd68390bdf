/*
 * Runs ReadOptionAngle over two tables of option texts, one that it must take and one that it must
 * refuse, each text paired with the rules for latitude, longitude or variation. The reader returns
 * a variant that holds a float for a text it takes and the reason, as a string, for one it
 * refuses, so both tests assert which of the two is there before they read it. Taken values are
 * compared by their bits, and refusals word for word, which also fixes the reason given when a
 * text breaks more than one rule.
 */
#include "table/option_angle.hpp"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/site_angles.hpp"

namespace vorn {
namespace {

// Gives the expected value as the engine's own single-precision sum, since a decimal literal such
// as -33.8667f could differ from it in the last bits and fail the bitwise comparison. Values such
// as 40.5 are exact in binary and stand as literals.
float Combined(float degrees, float minutes) {
    // The same failure site serves the longitude cases, since the tests look at the sum alone.
    return CombineDegreesMinutes(degrees, minutes, FailureSite::LatitudeSum);
}

// North and west are positive, south and east negative, and a letter gives its sign to both parts:
// 151,12E is -151 and -12, together -151.2. A minus on the minutes alone is taken when the degrees
// are an unsigned zero, so 0,-30 is -0.5. The bounds belong to the range: 90, 360 and 180 are
// taken.
TEST(OptionAngleTest, TakesPlainDecimalsWithASignOrAHemisphereLetter) {
    const struct {
        const char* text;
        const AngleRules* rules;
        float expected;
        // clang-format off
    } cases[] = {
        {"40,30", &kLatitudeRules, 40.5f},
        {"+40,30", &kLatitudeRules, 40.5f},
        {"40,+30", &kLatitudeRules, 40.5f},
        {"40,30N", &kLatitudeRules, 40.5f},
        {"40,30n", &kLatitudeRules, 40.5f},
        {"33,52S", &kLatitudeRules, Combined(-33.0f, -52.0f)},
        {"33,52s", &kLatitudeRules, Combined(-33.0f, -52.0f)},
        {"-33,-52", &kLatitudeRules, Combined(-33.0f, -52.0f)},
        {"-33.87", &kLatitudeRules, Combined(-33.87f, 0.0f)},
        {"33.87S", &kLatitudeRules, Combined(-33.87f, 0.0f)},
        {"0,-30", &kLatitudeRules, -0.5f},
        {"0,30S", &kLatitudeRules, -0.5f},
        {"-0,-30", &kLatitudeRules, -0.5f},
        {"40.5,0", &kLatitudeRules, 40.5f},
        {"40,59.5", &kLatitudeRules, Combined(40.0f, 59.5f)},
        {".5", &kLatitudeRules, 0.5f},
        {"5.", &kLatitudeRules, 5.0f},
        {"90", &kLatitudeRules, 90.0f},
        {"90,0S", &kLatitudeRules, -90.0f},
        {"79,55", &kLongitudeRules, Combined(79.0f, 55.0f)},
        {"79,55W", &kLongitudeRules, Combined(79.0f, 55.0f)},
        {"151,12E", &kLongitudeRules, Combined(-151.0f, -12.0f)},
        {"151,12e", &kLongitudeRules, Combined(-151.0f, -12.0f)},
        {"-360", &kLongitudeRules, -360.0f},
        {"360W", &kLongitudeRules, 360.0f},
        {"6.5", &kVariationRules, 6.5f},
        {"6.5W", &kVariationRules, 6.5f},
        {"12.5E", &kVariationRules, -12.5f},
        {"15E", &kVariationRules, -15.0f},
        {"-12.5", &kVariationRules, -12.5f},
        {"180E", &kVariationRules, -180.0f},
        {"0", &kVariationRules, 0.0f},
        {"0E", &kVariationRules, 0.0f},
        {"-0", &kVariationRules, 0.0f},
    };
    // clang-format on
    for (const auto& c : cases) {
        const auto read = ReadOptionAngle(c.text, *c.rules);
        // Must pass before the std::get below, which throws on the wrong alternative. The streamed
        // reason is evaluated only on failure, when the string is there.
        ASSERT_TRUE(std::holds_alternative<float>(read))
            << c.text << ": " << std::get<std::string>(read);
        const float value = std::get<float>(read);
        // Bit for bit, so that a hemisphere form is its signed form exactly,
        // and never a negative zero.
        EXPECT_EQ(std::memcmp(&value, &c.expected, sizeof value), 0)
            << c.text << " gives " << value << ", not " << c.expected;
    }
}

// An E followed by digits is no exponent here, so 4E1 and 1e2 are refused for their form, and so
// are blanks in any place. The minutes are judged before the range: 95,75 breaks both rules and
// gets the reason for its minutes. Numbers of some forty digits still get the ordinary reason for
// range or minutes.
TEST(OptionAngleTest, RefusesWhatTheOptionDoesNotMean) {
    const std::string latitudeForm =
        "plain decimal degrees wanted, D or D,M, signed or followed by N or S";
    const std::string longitudeForm =
        "plain decimal degrees wanted, D or D,M, signed or followed by W or E";
    // Variation has no D,M form, so 6,5 is refused under its rules though a latitude may be
    // written that way.
    const std::string variationForm = "plain decimal degrees wanted, signed or followed by W or E";
    const std::string together = "a sign and a hemisphere letter together";
    const std::string minutes = "minutes of 60 or more";
    // Unsigned minutes count as positive beside negative degrees, so -33,30 is refused. A sign
    // written before a zero counts too: +0,-30 and -0,30 are refused, while 0,-30 is taken.
    const std::string sign = "the minutes' sign differs from the degrees'";
    const struct {
        const char* text;
        const AngleRules* rules;
        std::string why;
        // clang-format off
    } cases[] = {
        {"", &kLatitudeRules, "an empty value"},
        {"", &kVariationRules, "an empty value"},
        {"E", &kVariationRules, variationForm},
        {"-", &kVariationRules, variationForm},
        {".", &kVariationRules, variationForm},
        {"+.", &kLatitudeRules, latitudeForm},
        {"N", &kLatitudeRules, latitudeForm},
        {"abc", &kLatitudeRules, latitudeForm},
        {"4E1", &kLatitudeRules, latitudeForm},
        {"1e2", &kVariationRules, variationForm},
        {"1E+2", &kVariationRules, variationForm},
        {"1D2", &kVariationRules, variationForm},
        {"&H28", &kLatitudeRules, latitudeForm},
        {"6.5!", &kVariationRules, variationForm},
        {"7%", &kVariationRules, variationForm},
        {" 40,30", &kLatitudeRules, latitudeForm},
        {"4 0,30", &kLatitudeRules, latitudeForm},
        {"40, 30", &kLatitudeRules, latitudeForm},
        {"40,30 S", &kLatitudeRules, latitudeForm},
        {"40,", &kLatitudeRules, latitudeForm},
        {",30", &kLatitudeRules, latitudeForm},
        {"40,30,0", &kLatitudeRules, latitudeForm},
        {"1.2.3", &kLatitudeRules, latitudeForm},
        {"--40", &kLatitudeRules, latitudeForm},
        {"S40", &kLatitudeRules, latitudeForm},
        {"40W", &kLatitudeRules, latitudeForm},
        {"40N", &kLongitudeRules, longitudeForm},
        {"6,5", &kVariationRules, variationForm},
        {"40SS", &kLatitudeRules, latitudeForm},
        {"-33,52S", &kLatitudeRules, together},
        {"33,-52S", &kLatitudeRules, together},
        {"+40N", &kLatitudeRules, together},
        {"-12.5E", &kVariationRules, together},
        {"90.01", &kLatitudeRules, "beyond 90 degrees"},
        {"95,75", &kLatitudeRules, minutes},
        {"95", &kLatitudeRules, "beyond 90 degrees"},
        {"90,1S", &kLatitudeRules, "beyond 90 degrees"},
        {"-90,-0.5", &kLatitudeRules, "beyond 90 degrees"},
        {"360,1", &kLongitudeRules, "beyond 360 degrees"},
        {"361E", &kLongitudeRules, "beyond 360 degrees"},
        {"180.5", &kVariationRules, "beyond 180 degrees"},
        {"181W", &kVariationRules, "beyond 180 degrees"},
        {"1000000000000000000000000000000000000000", &kVariationRules, "beyond 180 degrees"},
        {"40,60", &kLatitudeRules, minutes},
        {"40,-60", &kLatitudeRules, minutes},
        {"0,60", &kLatitudeRules, minutes},
        {"40,90", &kLatitudeRules, minutes},
        {"0,1000000000000000000000000000000000000000", &kLatitudeRules, minutes},
        {"-33,30", &kLatitudeRules, sign},
        {"33,-30", &kLatitudeRules, sign},
        {"-0,30", &kLatitudeRules, sign},
        {"+0,-30", &kLatitudeRules, sign},
    };
    // clang-format on
    for (const auto& c : cases) {
        const auto read = ReadOptionAngle(c.text, *c.rules);
        // The float in the message is read only when the assertion fails, which is when the
        // variant holds one.
        ASSERT_TRUE(std::holds_alternative<std::string>(read))
            << "'" << c.text << "' taken as " << std::get<float>(read);
        EXPECT_EQ(std::get<std::string>(read), c.why) << "'" << c.text << "'";
    }
}

}  // namespace
}  // namespace vorn
