#pragma once
// How one character code of a cell is shown on the terminal.

#include <string>
#include <string_view>

#include "text/text_charset.hpp"

namespace vorn {

// Codes 32-126 as themselves; the others as their code page 437 glyph in the
// terminal's character set (CharsetGlyph), or "?" (a blank for code 0) where
// that glyph is not one printable character there: in a set of several bytes
// a character but UTF-8 a glyph may take two columns, and in code page 437
// itself (the C locale's way) the bytes 128 to 255 may be controls to the
// terminal.
void AppendGlyph(const TextCharset& charset, unsigned char ch, std::string& out);
void AppendGlyphs(const TextCharset& charset, std::string_view text, std::string& out);

}  // namespace vorn
