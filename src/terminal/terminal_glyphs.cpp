#include "terminal/terminal_glyphs.hpp"

#include "text/cp437.hpp"

namespace vorn {

void AppendGlyph(bool utf8, unsigned char ch, std::string& out) {
    if (ch >= 32 && ch <= 126) {
        out.push_back(static_cast<char>(ch));
    } else if (utf8) {
        out.append(Cp437Glyph(ch));
    } else {
        out.push_back(ch == 0 ? ' ' : '?');
    }
}

void AppendGlyphs(bool utf8, std::string_view text, std::string& out) {
    for (char ch : text) AppendGlyph(utf8, static_cast<unsigned char>(ch), out);
}

}  // namespace vorn
