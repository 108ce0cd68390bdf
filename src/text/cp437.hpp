#pragma once
// The console's character set, code page 437: every code 0 to 255 has a glyph,
// the control codes included. The terminal adapter sends these glyphs in the
// terminal's set (UTF-8 in a UTF-8 locale) so that a typed control code is
// shown and never acts on the terminal.

#include <string_view>

namespace vorn {

// The UTF-8 form of the glyph of a code; code 0 shows as a blank.
std::string_view Cp437Glyph(unsigned char code);

// The code itself, as a text of one byte.
std::string_view Cp437Byte(unsigned char code);

// The code (128..255) whose glyph is a Unicode character, or -1 when the code
// page lacks it. ASCII is not handled here.
int Cp437FromUnicode(char32_t code);

}  // namespace vorn
