#pragma once
// The console's character set, code page 437: every code 0 to 255 has a glyph,
// the control codes included. The terminal adapter sends these glyphs as UTF-8
// so that a typed control code is shown and never acts on the terminal.
// Streams read as text in a UTF-8 locale (redirected output, a printer asked
// for UTF-8) get the upper half as UTF-8 and the rest as it is.

#include <string>
#include <string_view>

namespace vorn {

// The UTF-8 form of the glyph of a code; code 0 shows as a blank.
std::string_view Cp437Glyph(unsigned char code);

// The code itself, as a text of one byte.
std::string_view Cp437Byte(unsigned char code);

// One code of a text stream in UTF-8: 128 to 255 as their glyphs, 0 to 127
// unchanged (control codes keep their meaning there: line ends, form feed).
std::string_view Cp437StreamUtf8(unsigned char code);
// A whole text the same way.
std::string Cp437TextToUtf8(std::string_view text);

// The code (128..255) whose glyph is a Unicode character, or -1 when the code
// page lacks it. ASCII is not handled here.
int Cp437FromUnicode(char32_t code);

}  // namespace vorn
