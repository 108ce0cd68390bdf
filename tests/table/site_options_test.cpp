/*
 * Checks how ReadSiteOptions turns the texts for the site's name, latitude, longitude and
 * variation into a Site, or into a SiteOptionError whose text is compared whole. Options builds
 * the input, and a flag tells the reader whether the name is UTF-8 or one byte a character. The
 * first test compares a site given with hemisphere letters with the same site given with signs.
 * The second goes through refusals and the names just inside the limits.
 */
#include "table/site_options.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace vorn {
namespace {

// The name comes last and has a default that is accepted, so a case about an angle can leave it
// out and still reach the angle.
TableOptions Options(std::string latitude, std::string longitude, std::string variation,
                     std::string site = "x") {
    TableOptions options;
    options.site = std::move(site);
    options.latitude = std::move(latitude);
    options.longitude = std::move(longitude);
    options.variation = std::move(variation);
    return options;
}

// Both spellings must give equal floats, which is why they are compared without a tolerance. The
// checks with a tolerance then tie them to the true figures: 33 + 52/60 is 33.8667 and 151 + 12/60
// is 151.2, both negative for south and east.
TEST(SiteOptionsTest, EachValueIsReadAsItsAngle) {
    const auto read = ReadSiteOptions(Options("33,52S", "151,12E", "12.5E", "Sydney"), true);
    ASSERT_TRUE(std::holds_alternative<Site>(read)) << std::get<SiteOptionError>(read).text;
    const auto signedRead =
        ReadSiteOptions(Options("-33,-52", "-151,-12", "-12.5", "Sydney"), true);
    ASSERT_TRUE(std::holds_alternative<Site>(signedRead));
    const Site& site = std::get<Site>(read);
    const Site& signedSite = std::get<Site>(signedRead);
    EXPECT_EQ(site.latitude, signedSite.latitude);
    EXPECT_EQ(site.longitude, signedSite.longitude);
    EXPECT_EQ(site.magneticVariation, -12.5f);
    EXPECT_NEAR(site.latitude, -33.8667, 0.0001);
    EXPECT_NEAR(site.longitude, -151.2, 0.0001);
    const auto named = ReadSiteOptions(Options("40,30", "79,55", "6.5", "  Lima, \"Peru\" "), true);
    // The blanks at both ends, the comma and the quotes must all survive, so nothing is trimmed or
    // escaped when the name is read.
    EXPECT_EQ(std::get<Site>(named).city, "  Lima, \"Peru\" ") << "the name as it stands";
}

TEST(SiteOptionsTest, ARefusalNamesTheOptionTheValueAndWhy) {
    const std::string bytes255(255, 'n');
    // This is 510 bytes: within the limit when the name is counted in UTF-8 characters, too long
    // when each byte is a character. The same string is therefore expected to pass with the flag
    // set and to fail without it.
    std::string e255;  // 255 characters of two bytes each
    for (int i = 0; i < 255; ++i) e255 += "\u00e9";
    // Unlike the other refusals, this message leaves out the value.
    const std::string tooLong = "invalid argument for '--site': longer than 255 characters";
    // Escapes are written byte by byte: U+009B shows as \xC2\x9B, and the escape character as \e.
    // The literal with Montr is split after \xe9 because a hex escape takes in the hex digits that
    // follow it, and the a of the next part is one. Where several values are bad, the first in the
    // order name, latitude, longitude is reported.
    const struct {
        TableOptions options;
        bool utf8;
        std::string error;  // empty: accepted
    } cases[] = {
        {Options("95,75", "79,55", "6.5"), true,
         "invalid argument '95,75' for '--latitude': minutes of 60 or more"},
        {Options("91", "79,55", "6.5"), true,
         "invalid argument '91' for '--latitude': beyond 90 degrees"},
        {Options("40,30", "", "6.5"), true,
         "invalid argument '' for '--longitude': an empty value"},
        {Options("40,30", "79,55", "15E1"), true,
         "invalid argument '15E1' for '--variation': plain decimal degrees wanted, signed or "
         "followed by W or E"},
        {Options("40,30", "79,55", "-\x1b[2J"), true,
         "invalid argument '-\\e[2J' for '--variation': plain decimal degrees wanted, signed or "
         "followed by W or E"},
        // The name: characters of the locale, no control characters.
        {Options("40,30", "79,55", "6.5", bytes255), true, ""},
        {Options("40,30", "79,55", "6.5", bytes255 + "n"), true, tooLong},
        {Options("40,30", "79,55", "6.5", e255), true, ""},
        {Options("40,30", "79,55", "6.5", e255 + "n"), true, tooLong},
        {Options("40,30", "79,55", "6.5", e255), false, tooLong},
        {Options("40,30", "79,55", "6.5", "\u6771\u4eac \u0391\u03b8\u03ae\u03bd\u03b1"), true, ""},
        {Options("40,30", "79,55", "6.5", "A\fB"), true,
         "invalid argument 'A\\fB' for '--site': a control character"},
        {Options("40,30", "79,55", "6.5", "A\fB"), false,
         "invalid argument 'A\\fB' for '--site': a control character"},
        {Options("40,30", "79,55", "6.5", "\x1b@"), true,
         "invalid argument '\\e@' for '--site': a control character"},
        {Options("40,30", "79,55", "6.5", "tab\there"), true,
         "invalid argument 'tab\\there' for '--site': a control character"},
        {Options("40,30", "79,55", "6.5", "del\x7f"), false,
         "invalid argument 'del\\x7F' for '--site': a control character"},
        {Options("40,30", "79,55", "6.5", "csi\u009b2J"), true,
         "invalid argument 'csi\\xC2\\x9B2J' for '--site': a control character"},
        {Options("40,30", "79,55", "6.5", "next\u0085line"), true,
         "invalid argument 'next\\xC2\\x85line' for '--site': a control character"},
        // Outside UTF-8 each byte is a code page 437 character: 0x9B is a sign.
        {Options("40,30", "79,55", "6.5", "cent\x9b"), false, ""},
        {Options("40,30", "79,55", "6.5",
                 "Montr\xe9"
                 "al"),
         true, "invalid argument 'Montr\\xE9al' for '--site': not UTF-8 text"},
        {Options("40,30", "79,55", "6.5",
                 "Montr\xe9"
                 "al"),
         false, ""},
        // In the order of the questions: the name first.
        {Options("x", "y", "z", "A\fB"), true,
         "invalid argument 'A\\fB' for '--site': a control character"},
        {Options("x", "y", "z"), true,
         "invalid argument 'x' for '--latitude': plain decimal degrees wanted, D or D,M, signed "
         "or followed by N or S"},
        {Options("40", "y", "z"), true,
         "invalid argument 'y' for '--longitude': plain decimal degrees wanted, D or D,M, signed "
         "or followed by W or E"},
    };
    // An empty error stands for a name that must be accepted; any other text must match the
    // refusal in full.
    for (const auto& c : cases) {
        const auto read = ReadSiteOptions(c.options, c.utf8);
        if (c.error.empty()) {
            EXPECT_TRUE(std::holds_alternative<Site>(read))
                << *c.options.site << ": " << std::get<SiteOptionError>(read).text;
        } else {
            // Ends the test on an accepted value, since std::get for the error would throw.
            ASSERT_TRUE(std::holds_alternative<SiteOptionError>(read)) << c.error;
            EXPECT_EQ(std::get<SiteOptionError>(read).text, c.error);
        }
    }
}

}  // namespace
}  // namespace vorn
