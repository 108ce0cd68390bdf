/*
 * Checks that case folding in comparison, lowering, raising and suffix matching reaches the ASCII
 * letters and leaves bytes next to or beyond them alone.
 */
#include "text/ascii_case.hpp"

#include <gtest/gtest.h>

namespace vorn {
namespace {

TEST(AsciiCaseTest, OnlyTheAsciiLettersFold) {
    struct Case {
        const char* a;
        const char* b;
        bool same;
    };
    // The last three pairs differ only by 0x20, as 'A' (0x41) and 'a' (0x61) do, so a fold that
    // merely masked that bit would match them.
    const Case cases[] = {
        {"WMM", "wmm", true},
        {"Json", "JSON", true},
        {"csv", "csv", true},
        {"", "", true},
        {"wmm", "wmm ", false},
        {"wmm", "wnm", false},
        {"@", "`", false},
        {"[", "{", false},                // next to the letters, not letters
        {"\xC3\x89", "\xC3\xA9", false},  // É and é: no fold beyond ASCII
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SameLettersIgnoringCase(c.a, c.b), c.same) << c.a << " / " << c.b;
    }
    EXPECT_EQ(AsciiLowered("Sky.SVG \xC3\x89"), "sky.svg \xC3\x89");
    EXPECT_EQ(AsciiUpper('w'), 'W');
    EXPECT_EQ(AsciiUpper('{'), '{');
    EXPECT_TRUE(EndsIgnoringCase("sky.PnG", ".png"));
    // The text is one character shorter than the suffix.
    EXPECT_FALSE(EndsIgnoringCase("png", ".png"));
}

}  // namespace
}  // namespace vorn
