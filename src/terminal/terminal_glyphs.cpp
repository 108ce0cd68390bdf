#include "terminal/terminal_glyphs.hpp"

#include "text/cp437.hpp"

namespace vorn {
namespace {

// One byte that a terminal in a single-byte set prints: no C0, DEL or C1
// control.
bool PrintableByte(std::string_view glyph) {
    if (glyph.size() != 1) return false;
    const auto byte = static_cast<unsigned char>(glyph[0]);
    return (byte >= 0x20 && byte < 0x7F) || byte >= 0xA0;
}

}  // namespace

void AppendGlyph(const TextCharset& charset, unsigned char ch, std::string& out) {
    if (ch >= 32 && ch <= 126) {
        out.push_back(static_cast<char>(ch));
    } else if (charset.utf8) {
        out.append(Cp437Glyph(ch));
    } else if (const std::string_view glyph = CharsetGlyph(charset, ch);
               !charset.bytesAsCodes && PrintableByte(glyph)) {
        out.append(glyph);
    } else {
        out.push_back(ch == 0 ? ' ' : '?');
    }
}

void AppendGlyphs(const TextCharset& charset, std::string_view text, std::string& out) {
    for (char ch : text) AppendGlyph(charset, static_cast<unsigned char>(ch), out);
}

}  // namespace vorn
