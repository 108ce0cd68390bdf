#pragma once
// How one character code of a cell is shown on the terminal.

#include <string>
#include <string_view>

namespace vorn {

// Codes 32-126 as themselves; the others as their code page 437 glyph in
// UTF-8, or "?" (a blank for code 0) where the locale is not UTF-8.
void AppendGlyph(bool utf8, unsigned char ch, std::string& out);
void AppendGlyphs(bool utf8, std::string_view text, std::string& out);

}  // namespace vorn
