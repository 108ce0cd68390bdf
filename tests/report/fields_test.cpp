/*
 * Checks how numbers and text are laid out in fixed fields, how a format is reused over several
 * values, and when tabbing or printing text starts a new line. The formatters are compared by the
 * string they return; the printing functions write to a RecordingSink, whose recorded text is
 * compared. That sink never breaks a line itself, so a line end in the result comes from the
 * report code or from the test's own text.
 */
#include "report/fields.hpp"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "report/recording_sink.hpp"

namespace vorn {
namespace {

// The statement the writes below stand for; any site serves.
constexpr FailureSite kSite = FailureSite::CityName;

TEST(FieldsTest, NumericFieldsInBothFormats) {
    struct Case {
        float value;
        const char* twoDecimals;  // "###.##"
        const char* oneDecimal;   // "###.#"
    };
    // A leading % marks a number that needs more than the three places before the point, sign
    // included: -99.99 fits, -100 becomes "%-100.00". Rounding comes first, so 999.996 turns into
    // 1000.00 and is marked. 0.125 is an exact tie and goes away from zero to 0.13, while 2.675 as
    // a float lies just below its tie and gives 2.67. The minus also counts towards the switch to
    // an exponent: 1234567 is written out, -1000000 is not.
    const Case cases[] = {
        {0.5f, "  0.50", "  0.5"},
        {-0.5f, " -0.50", " -0.5"},
        {0.0f, "  0.00", "  0.0"},
        {-0.0f, "  0.00", "  0.0"},
        {5.0f, "  5.00", "  5.0"},
        {-10.0f, "-10.00", "-10.0"},
        {77.0f, " 77.00", " 77.0"},
        {107.3f, "107.30", "107.3"},
        {0.125f, "  0.13", "  0.1"},
        {-0.125f, " -0.13", " -0.1"},
        {2.675f, "  2.67", "  2.7"},
        {0.995f, "  1.00", "  1.0"},
        {9.995f, "  9.99", " 10.0"},
        {0.0001f, "  0.00", "  0.0"},
        {-0.001f, " -0.00", " -0.0"},
        {-0.006f, " -0.01", " -0.0"},
        {999.99f, "999.99", "%1000.0"},
        {999.996f, "%1000.00", "%1000.0"},
        {-99.99f, "-99.99", "%-100.0"},
        {-100.0f, "%-100.00", "%-100.0"},
        {1234567.0f, "%1234567.00", "%1234567.0"},
        {-999999.0f, "%-999999.00", "%-999999.0"},
        {12345678.0f, "% 12.35E+06", "% 12.3E+06"},
        {-1000000.0f, "%-10.00E+05", "%-10.0E+05"},
        // Rounding carries into the exponent.
        {99996000.0f, "% 10.00E+07", "% 10.0E+07"},
        {3.4028235e38f, "% 34.03E+37", "% 34.0E+37"},
        // The smallest float: all of its 105 significant digits are read.
        {1e-45f, "  0.00", "  0.0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatNumberField(c.value, 3, 2), c.twoDecimals) << c.value;
        EXPECT_EQ(FormatNumberField(c.value, 3, 1), c.oneDecimal) << c.value;
    }
    // A leading 0 only where the field has room for it.
    EXPECT_EQ(FormatNumberField(-0.5f, 1, 2), "-.50");
    // With no sign the single place is free for the 0; for -0.5 the minus takes it, and the 0 is
    // dropped without a % mark.
    EXPECT_EQ(FormatNumberField(0.5f, 1, 2), "0.50");
}

TEST(FieldsTest, TextFieldIsLeftAlignedPaddedOrCut) {
    EXPECT_EQ(FormatTextField("SBS-4", 20), "SBS-4" + std::string(15, ' '));
    EXPECT_EQ(FormatTextField("", 20), std::string(20, ' '));
    // Text that is too long loses its end without any mark, unlike a number: 25 letters keep their
    // first 20.
    EXPECT_EQ(FormatTextField("ABCDEFGHIJKLMNOPQRSTUVWXY", 20), "ABCDEFGHIJKLMNOPQRST");
}

TEST(FieldsTest, FormatScan) {
    struct Case {
        const char* name;
        const char* format;
        std::vector<float> values;
        const char* expected;
    };
    // The format starts again while values remain, and output stops at the first number field that
    // has no value left. So "#.# and #.#!" with one value prints "1.0 and " and leaves out the
    // "!". A format with no number field is printed once, however many values there are.
    const Case cases[] = {
        {"one format for two values",
         "###.##    ",
         {43.074738f, 190.98569f},
         " 43.07    190.99    "},
        {"trailing literals", "###.#     ", {77.0f}, " 77.0     "},
        {"leading literals repeat", "<#.#>", {1.0f, 2.0f}, "<1.0><2.0>"},
        {"a field without a value is dropped", "#.# and #.#!", {1.0f}, "1.0 and "},
        {"second field takes the second value", "#.# and #.#!", {1.0f, 2.0f}, "1.0 and 2.0!"},
        {"a format without a field", "abc", {1.0f, 2.0f}, "abc"},
        {"a text field is literal for numbers", "\\ \\ #.#", {1.0f}, "\\ \\ 1.0"},
        {"a point alone is literal", ".#.#", {1.0f}, ".1.0"},
    };
    for (const Case& c : cases) {
        RecordingSink sink;
        PrintFormatted(sink, c.format, c.values, kSite);
        EXPECT_EQ(sink.Text(), c.expected) << c.name;
    }
    RecordingSink sink;
    PrintFormatted(sink, "\\                  \\", "SBS-4", kSite);
    // The two backslashes count as places, so this field is four wide and cuts ABCDEF to ABCD; the
    // number field stays literal when text is printed.
    PrintFormatted(sink, "|\\  \\|##.#", "ABCDEF", kSite);
    EXPECT_EQ(sink.Text(), "SBS-4" + std::string(15, ' ') + "|ABCD|##.#");
}

TEST(FieldsTest, TabRule) {
    struct Case {
        // Characters already on the line, so the next one lands in column startColumn + 1; tab
        // counts columns from 1.
        int startColumn;
        int tab;
        std::string expected;
    };
    // Tab 7 on an empty line takes 6 blanks. After 12 characters the next column is 13, already
    // past 10, so the line ends and 9 blanks follow. Tab 85 on a line of 80 becomes 85 - 80 = 5,
    // hence 4 blanks.
    const Case cases[] = {
        {0, 7, std::string(6, ' ')},
        {0, 10, std::string(9, ' ')},
        {0, 31, std::string(30, ' ')},
        {0, 33, std::string(32, ' ')},
        {12, 10, std::string(12, 'x') + "\n" + std::string(9, ' ')},
        {9, 10, std::string(9, 'x')},         // already there
        {0, 0, ""},                           // below 1 counts as column 1
        {5, -3, std::string(5, 'x') + "\n"},  // ... which is behind us
        {0, 85, std::string(4, ' ')},         // beyond the line wraps to its left part
        {79, 80, std::string(79, 'x')},
    };
    for (const Case& c : cases) {
        RecordingSink sink;
        for (int i = 0; i < c.startColumn; ++i) sink.PutChar('x');
        TabToColumn(sink, c.tab, kSite);
        EXPECT_EQ(sink.Text(), c.expected) << c.startColumn << " to " << c.tab;
    }
}

TEST(FieldsTest, FitRule) {
    const std::string label = "for the city of   ";
    // The tab's 9 blanks and the 18 characters of the label leave 80 - 27 = 53 columns: 53 just
    // fits, 54 moves down, and 85 moves down too although no line can hold it.
    for (const std::size_t length : {53u, 54u, 85u}) {
        RecordingSink sink;
        TabToColumn(sink, 10, kSite);
        PrintText(sink, label, kSite);
        ASSERT_EQ(sink.Column(), 27);
        const std::string city(length, 'C');
        PrintText(sink, city, kSite);
        const std::string before = std::string(9, ' ') + label;
        EXPECT_EQ(sink.Text(), length <= 53 ? before + city : before + "\n" + city) << length;
    }
    // Empty text never ends a line, even at the margin.
    RecordingSink full;
    PrintText(full, std::string(80, 'x'), kSite);
    PrintText(full, "", kSite);
    EXPECT_EQ(full.Text(), std::string(80, 'x'));
    // A text too long for any line is not broken before on a fresh line.
    RecordingSink fresh;
    PrintText(fresh, std::string(81, 'y'), kSite);
    EXPECT_EQ(fresh.Text(), std::string(81, 'y'));
    // A field never ends the line of its own, even when it does not fit.
    RecordingSink late;
    // 77 characters and a field of 6 make 83, past the width of 80.
    PrintText(late, std::string(77, 'z'), kSite);
    const std::array<float, 1> value{5.0f};
    PrintFormatted(late, "###.##", value, kSite);
    EXPECT_EQ(late.Text(), std::string(77, 'z') + "  5.00");
}

}  // namespace
}  // namespace vorn
