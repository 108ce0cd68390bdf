#include "text/cp437.hpp"

#include <gtest/gtest.h>
#include <iconv.h>

#include <string>

namespace vorn {
namespace {

// The upper half against the C library's own IBM437 table.
TEST(Cp437Test, UpperHalfMatchesTheSystemCodePage) {
    iconv_t cd = iconv_open("UTF-8", "IBM437");
    ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1));
    for (int code = 128; code < 256; ++code) {
        char in = static_cast<char>(code);
        char out[8] = {};
        char* inp = &in;
        char* outp = out;
        std::size_t inLeft = 1, outLeft = sizeof out;
        ASSERT_NE(iconv(cd, &inp, &inLeft, &outp, &outLeft), static_cast<std::size_t>(-1));
        EXPECT_EQ(Cp437Glyph(static_cast<unsigned char>(code)),
                  std::string(out, sizeof out - outLeft))
            << "code " << code;
    }
    iconv_close(cd);
}

// The control codes have glyphs of their own; the system table has none.
TEST(Cp437Test, ControlCodesAndAscii) {
    struct Case {
        unsigned char code;
        const char* glyph;
    };
    for (const Case& k : {Case{0, " "}, Case{1, "\u263A"}, Case{7, "\u2022"}, Case{13, "\u266A"},
                          Case{27, "\u2190"}, Case{31, "\u25BC"}, Case{32, " "}, Case{65, "A"},
                          Case{126, "~"}, Case{127, "\u2302"}}) {
        EXPECT_EQ(Cp437Glyph(k.code), k.glyph) << "code " << int{k.code};
    }
}

}  // namespace
}  // namespace vorn
