/*
 * Turns a code page 437 code into the UTF-8 form of its glyph or into a one-byte text, and finds
 * the code for a Unicode character. Both lookup tables are built at compile time, so a lookup is a
 * single index and the views returned stay valid for the whole run. The reverse lookup searches
 * the upper code points instead of the encoded glyphs.
 */
#include "report/cp437.hpp"

#include <array>
#include <cstdint>

namespace vorn {
namespace {

// Unicode code points of the glyphs 0 to 31 and 127 to 255; 32 to 126 are ASCII.
constexpr std::array<std::uint16_t, 32> kLow = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,  // 0-7
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,  // 8-15
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,  // 16-23
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,  // 24-31
};

// Entry i belongs to code 127 + i, so code 128 stands at index 1; both readers of the table depend
// on this offset.
constexpr std::array<std::uint16_t, 129> kHigh = {
    0x2302,                                                          // 127
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 128-135
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  // 136-143
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 144-151
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  // 152-159
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // 160-167
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  // 168-175
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // 176-183
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  // 184-191
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // 192-199
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  // 200-207
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // 208-215
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  // 216-223
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // 224-231
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  // 232-239
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // 240-247
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  // 248-255
};

// The bytes carry no terminating zero, since a glyph of three bytes fills the array; size alone
// tells where it ends.
struct Glyph {
    char bytes[3] = {};
    unsigned char size = 0;
};

// Three bytes are enough, because a 16-bit code point never needs four. For example, 0x00C7 gives
// C3 87 and 0x2592 gives E2 96 92.
constexpr Glyph Encode(std::uint16_t cp) {
    Glyph g;
    if (cp < 0x80) {
        g.bytes[0] = static_cast<char>(cp);
        g.size = 1;
    } else if (cp < 0x800) {
        g.bytes[0] = static_cast<char>(0xC0 | (cp >> 6));
        g.bytes[1] = static_cast<char>(0x80 | (cp & 0x3F));
        g.size = 2;
    } else {
        g.bytes[0] = static_cast<char>(0xE0 | (cp >> 12));
        g.bytes[1] = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        g.bytes[2] = static_cast<char>(0x80 | (cp & 0x3F));
        g.size = 3;
    }
    return g;
}

constexpr std::array<Glyph, 256> MakeGlyphs() {
    std::array<Glyph, 256> glyphs{};
    for (int code = 0; code < 256; ++code) {
        std::uint16_t cp = static_cast<std::uint16_t>(code);
        if (code < 32) cp = kLow[static_cast<std::size_t>(code)];
        // Code 127 takes entry 0 and code 255 the last, entry 128.
        if (code >= 127) cp = kHigh[static_cast<std::size_t>(code - 127)];
        glyphs[static_cast<std::size_t>(code)] = Encode(cp);
    }
    return glyphs;
}

constexpr std::array<Glyph, 256> kGlyphs = MakeGlyphs();

constexpr std::array<char, 256> MakeBytes() {
    std::array<char, 256> bytes{};
    for (int code = 0; code < 256; ++code) {
        bytes[static_cast<std::size_t>(code)] = static_cast<char>(code);
    }
    return bytes;
}

// Static storage for Cp437Byte: a view of its by-value parameter would dangle once it returned.
constexpr std::array<char, 256> kBytes = MakeBytes();

}  // namespace

std::string_view Cp437Glyph(unsigned char code) {
    const Glyph& g = kGlyphs[code];
    return {g.bytes, g.size};
}

std::string_view Cp437Byte(unsigned char code) { return {&kBytes[code], 1}; }

int Cp437FromUnicode(char32_t code) {
    // Starts at 1 to leave out code 127, so 0x2302 gives -1. For example, 0x00E9 stands at index 3
    // and gives 130.
    for (std::size_t i = 1; i < kHigh.size(); ++i) {
        if (kHigh[i] == code) return static_cast<int>(127 + i);
    }
    return -1;
}

}  // namespace vorn
