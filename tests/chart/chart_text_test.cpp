// The chart's words: clean UTF-8 for the drawing library, the labels, the
// title and the wrapped lists.

#include <gtest/gtest.h>

#include <string>

#include "chart/chart_text.hpp"

namespace vorn {
namespace {

// The replacement count is the point here: a malformed sequence yields one U+FFFD per byte, so the
// three bytes of a surrogate give three, while C2 85 is well formed and its one control character
// gives one.
TEST(ChartText, CleanUtf8KeepsCharactersAndReplacesFaultsAndControls) {
    const std::string fffd = "\xEF\xBF\xBD";
    // A hex escape swallows every hex digit after it, so the literals break before "al"; joined,
    // \xA9al would be read as \xA9a.
    const struct {
        std::string in, out;
    } cases[] = {
        {"Montr\xC3\xA9"
         "al",
         "Montr\xC3\xA9"
         "al"},
        {"\xE6\x9D\xB1\xE4\xBA\xAC \xF0\x9F\x93\xA1", "\xE6\x9D\xB1\xE4\xBA\xAC \xF0\x9F\x93\xA1"},
        {"Montr\x82"
         "al",
         "Montr" + fffd + "al"},  // code page 437's é alone
        {"A\fB\x1B@\x7F", "A" + fffd + "B" + fffd + "@" + fffd},
        {"\xC2\x85", fffd},                               // C1 control
        {"\xC0\xAF", fffd + fffd},                        // overlong
        {"\xED\xA0\x80", fffd + fffd + fffd},             // surrogate
        {"\xF4\x90\x80\x80", fffd + fffd + fffd + fffd},  // beyond U+10FFFF
        {"end\xE2\x82", "end" + fffd + fffd},             // cut short
    };
    for (const auto& c : cases) EXPECT_EQ(CleanUtf8(c.in), c.out) << c.in;
}

TEST(ChartText, LabelsAndTitleNameTheSides) {
    EXPECT_EQ(SlotLabel({"SBS-4", 77.0f}), "SBS-4 77.0\u00b0W");
    // Longitudes count west as positive, so -13.0 prints as 13.0 with an E.
    EXPECT_EQ(SlotLabel({"EUTELSAT", -13.0f}), "EUTELSAT 13.0\u00b0E");
    EXPECT_EQ(SlotLabel({"ANIK E2", 107.3f}), "ANIK E2 107.3\u00b0W");

    ChartRequest request;
    request.site = Site{"Lima, Peru", -12.05f, 77.04f, -0.0001f};
    EXPECT_EQ(ChartTitle(request),
              "Lima, Peru: latitude 12.05\u00b0 S, longitude 77.04\u00b0 W, variation 0.00\u00b0");
    request.site = Site{"Perth", -31.95f, -115.86f, 1.5f};
    request.variationSource = "WMM2025, 2027-03-01";
    EXPECT_EQ(ChartTitle(request),
              "Perth: latitude 31.95\u00b0 S, longitude 115.86\u00b0 E, variation 1.50\u00b0 W "
              "(WMM2025, 2027-03-01)");
    // Halves away from zero, as the table's CSV has them.
    request.site = Site{"Pittsburgh", 40.125f, 79.92f, 6.625f};
    // Without the reset the WMM2025 source would still follow the variation in brackets. Both
    // 40.125 and 6.625 are exact in binary, so they are true ties; rounding to even would give
    // 40.12 and 6.62.
    request.variationSource.reset();
    EXPECT_EQ(
        ChartTitle(request),
        "Pittsburgh: latitude 40.13\u00b0 N, longitude 79.92\u00b0 W, variation 6.63\u00b0 W");
    // The side depends on the rounded figure: -0.001 becomes 0.00 and loses its letter, while
    // -0.01 survives rounding and keeps its S.
    EXPECT_EQ(WithSide(-0.001, 2, "N", "S"), "0.00\u00b0");
    EXPECT_EQ(WithSide(-0.01, 2, "N", "S"), "0.01\u00b0 S");
}

TEST(ChartText, ListLinesWrapBetweenLabels) {
    const std::vector<std::string> labels = {"AAAA", "BB", "CCCCCCCCCCCCCCCCCCCC", "D"};
    // With 12 characters allowed, "Gone: AAAA," takes 11 and " BB," no longer fits. The
    // twenty-character label is too long for any line, yet stays whole on its own.
    const auto fits = [](std::string_view line) { return line.size() <= 12; };
    EXPECT_EQ(ListLines("Gone: ", labels, fits),
              (std::vector<std::string>{"Gone: AAAA,", "BB,", "CCCCCCCCCCCCCCCCCCCC,", "D"}));
    // An empty list gives no lines at all, not a lone heading.
    EXPECT_TRUE(ListLines("Gone: ", {}, fits).empty());
    const auto wide = [](std::string_view) { return true; };
    EXPECT_EQ(ListLines("Gone: ", labels, wide),
              (std::vector<std::string>{"Gone: AAAA, BB, CCCCCCCCCCCCCCCCCCCC, D"}));
}

}  // namespace
}  // namespace vorn
