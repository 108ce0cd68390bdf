/*
 * Feeds the element-set reader texts built from one valid pair of lines and checks both what it
 * returns and how it refuses bad input. Most variants pass through a helper that overwrites fixed
 * columns and then renews the check digit, so the reader gets past the checksum to the field under
 * test. Good texts are compared field by field with values worked out by hand, including epoch
 * years and catalogue numbers that begin with a letter. Bad texts must throw an ElementsError
 * whose message opens with the file name and line number and contains the expected fault.
 */
#include "orbit/two_line_sets.hpp"

#include <gtest/gtest.h>

#include <string>

#include "orbit/calendar.hpp"

namespace vorn::orbit {
namespace {

const std::string kLine1 = "1 40000U 20001A   24338.44404320 -.00000252  00000-0  31038-3 0  9996";
const std::string kLine2 = "2 40000  12.0883  64.8233 0004876  64.4675 103.9898  1.00292536 12347";

// The line with its columns from `column` (from 1) replaced and its
// checksum made right again, so that each fault stands alone.
std::string Edited(std::string line, std::size_t column, const std::string& text) {
    // The replacement covers as many columns as the text is long, so a text of the field's full
    // width leaves the later fields in place. Column 19, for example, is index 18.
    line.replace(column - 1, text.size(), text);
    line[68] = static_cast<char>('0' + TwoLineChecksum(line));
    return line;
}

TEST(TwoLineSetsTest, ReadsEveryFieldWithOrWithoutANameLine) {
    // The second text lacks a final line end; the third has a "0 " before the name, trailing
    // blanks, CR LF line ends and an empty last line, none of which may reach the fields.
    const std::string texts[] = {
        kLine1 + "\n" + kLine2 + "\n",
        "EUTELSAT 99\n" + kLine1 + "\n" + kLine2,
        "0 EUTELSAT 99  \r\n" + kLine1 + "\r\n" + kLine2 + "   \r\n\r\n",
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        const auto sets = ReadTwoLineSets(text, "geo.tle");
        ASSERT_EQ(sets.size(), 1u);
        const ElementSet& set = sets[0];
        // The loop variable must stay a reference: its address tells the first text, which has no
        // name line, from the others.
        EXPECT_EQ(set.name, &text == &texts[0] ? "" : "EUTELSAT 99");
        EXPECT_EQ(set.catalogueNumber, 40000u);
        // Day 338 of the leap year 2024 is 3 December, and 0.44404320 of 86400 s is 38365.332 s,
        // or 10:39:25.332. The tolerance of 1e-8 days, just under a millisecond, absorbs the
        // digits dropped there.
        EXPECT_NEAR(set.epochDays, *ParseIsoUtc("2024-12-03T10:39:25.332Z"), 1e-8);
        EXPECT_DOUBLE_EQ(set.meanMotionDot, -0.00000252);
        EXPECT_DOUBLE_EQ(set.meanMotionDdot, 0);
        // The field reads 31038-3: the decimal point is implied before the digits and the exponent
        // follows its sign.
        EXPECT_DOUBLE_EQ(set.bstar, 0.31038e-3);
        EXPECT_DOUBLE_EQ(set.inclination, 12.0883);
        EXPECT_DOUBLE_EQ(set.ascendingNode, 64.8233);
        EXPECT_DOUBLE_EQ(set.eccentricity, 0.0004876);
        EXPECT_DOUBLE_EQ(set.argumentOfPerigee, 64.4675);
        EXPECT_DOUBLE_EQ(set.meanAnomaly, 103.9898);
        EXPECT_DOUBLE_EQ(set.meanMotion, 1.00292536);
    }
    // Two sets, the second named: the lines after a set start the next.
    const auto two =
        ReadTwoLineSets(kLine1 + "\n" + kLine2 + "\nB\n" + kLine1 + "\n" + kLine2, "geo.tle");
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(two[1].name, "B");
}

TEST(TwoLineSetsTest, EpochYearsFrom1957To2056) {
    const auto epoch = [](const std::string& yy) {
        // Day 001 with a zero fraction is midnight on 1 January, so the result depends on the two
        // year digits alone: 57 to 99 fall in the 1900s, 00 to 56 in the 2000s.
        return ReadTwoLineSets(Edited(kLine1, 19, yy + "001.00000000") + "\n" + kLine2, "f")[0]
            .epochDays;
    };
    EXPECT_DOUBLE_EQ(epoch("57"), *ParseIsoUtc("1957-01-01T00:00Z"));
    EXPECT_DOUBLE_EQ(epoch("99"), *ParseIsoUtc("1999-01-01T00:00Z"));
    EXPECT_DOUBLE_EQ(epoch("00"), *ParseIsoUtc("2000-01-01T00:00Z"));
    EXPECT_DOUBLE_EQ(epoch("56"), *ParseIsoUtc("2056-01-01T00:00Z"));
}

TEST(TwoLineSetsTest, CatalogueNumbersIncludingAlpha5) {
    const struct {
        const char* field;
        std::optional<std::uint32_t> number;
    } cases[] = {
        {"00005", 5},      {"    5", 5},      {"99999", 99999},  {"A0000", 100000},
        {"H9999", 179999}, {"J0000", 180000}, {"P0000", 230000}, {"Z9999", 339999},
        {"I0000", {}},     {"O1234", {}},     {"a0000", {}},     {"1234A", {}},
        {"     ", {}},     {"12 45", {}},     {"1234", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ParseCatalogueNumber(c.field), c.number) << '"' << c.field << '"';
    }
    // Both lines get the new number because the reader refuses a pair whose numbers differ. T is
    // 27, hence 270042.
    const auto sets =
        ReadTwoLineSets(Edited(kLine1, 3, "T0042") + "\n" + Edited(kLine2, 3, "T0042"), "f");
    EXPECT_EQ(sets[0].catalogueNumber, 270042u);
}

TEST(TwoLineSetsTest, BadInputNamesTheFileTheLineAndTheFault) {
    std::string wrongSum = kLine2;
    // Set directly, since Edited would put the right digit, 7, back.
    wrongSum[68] = '0';
    const struct {
        std::string text;  // after a name line, so the set starts on line 2
        const char* line;
        const char* says;
    } cases[] = {
        {kLine1 + "\n" + wrongSum, "line 3",
         "checksum 0 in column 69, but its columns add up to 7"},
        {kLine1 + "\n" + Edited(kLine2, 9, "190.0000"), "line 3", "inclination is out of range"},
        {kLine1 + "\n" + Edited(kLine2, 18, "360.5000"), "line 3", "node is out of range"},
        {kLine1 + "\n" + Edited(kLine2, 53, " 0.00000000"), "line 3",
         "mean motion is out of range"},
        {kLine1 + "\n" + Edited(kLine2, 53, " 1.0x292536"), "line 3",
         "mean motion (columns 53 to 63) is not a number"},
        {kLine1 + "\n" + Edited(kLine2, 27, "00O4876"), "line 3",
         "eccentricity (columns 27 to 33) is not a row of digits"},
        {Edited(kLine1, 21, "000.44404320") + "\n" + kLine2, "line 2",
         "epoch's day is out of range"},
        {Edited(kLine1, 54, " 3103x-3") + "\n" + kLine2, "line 2",
         "drag term (columns 54 to 61) is not a number"},
        {Edited(kLine1, 3, "40O00") + "\n" + Edited(kLine2, 3, "40O00"), "line 2",
         "catalogue number"},
        {kLine1 + "\n" + Edited(kLine2, 3, "40001"), "line 3", "is not line 1's \"40000\""},
        {kLine1.substr(0, 60) + "\n" + kLine2, "line 2",
         "line 1 of an element set is cut short: 60 characters"},
        {kLine1 + "\n" + kLine2 + " 0.0 1440.0", "line 3", "runs on past column 69"},
        {kLine1 + "\n", "line 2", "line 1 of an element set without its line 2"},
        {kLine2 + "\n", "line 2", "line 2 of an element set without its line 1"},
        {"ANOTHER NAME\n" + kLine1 + "\n" + kLine2, "line 1",
         "a name line not followed by an element set"},
        {kLine1 + "\n" + kLine2 + "\nLAST", "line 4", "a name line at the end"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            ReadTwoLineSets("NAME\n" + c.text, "geo.tle");
            ADD_FAILURE() << "no error";
        } catch (const ElementsError& error) {
            const std::string message = error.what();
            EXPECT_EQ(message.rfind(std::string("geo.tle: ") + c.line + ": ", 0), 0u) << message;
            EXPECT_NE(message.find(c.says), std::string::npos) << message;
        }
    }
}

}  // namespace
}  // namespace vorn::orbit
