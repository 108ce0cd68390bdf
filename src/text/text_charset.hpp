#pragma once
// A character set of the world outside (a locale's, a printer's), as iconv
// knows it, seen from code page 437, the set every character is kept in:
// how each byte of 128 to 255 of a stream in that set reads, and how each code
// of 128 to 255 is written in it. Only sets that keep ASCII as it is are
// taken, so line ends, the form feed and the digits are the same bytes in all.

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace vorn {

struct TextCharset {
    bool utf8 = false;          // several bytes a character: read as UTF-8
    bool bytesAsCodes = false;  // every byte is its code: code page 437 itself
    // Byte 128 + i as a character of its own: its code, or -1 when code page
    // 437 lacks it or the byte starts a character of several bytes.
    std::array<int, 128> read{};
    // Code 128 + i: its bytes in the set, "?" when the set lacks it.
    std::array<std::string, 128> write{};
    // The glyph of control code i (0 to 31, and 127 at [32]) as a screen in
    // the set shows it: its bytes, "?" when the set lacks it.
    std::array<std::string, 33> controls{};
};

// Code page 437 itself; also what the C locale's bytes are taken as.
TextCharset Cp437Charset();

// UTF-8, as FindTextCharset("UTF-8") finds it, without asking iconv.
const TextCharset& Utf8Charset();

// The set iconv knows by `name` (case-insensitive, with its aliases: utf8,
// IBM437, latin1, ...), when it keeps ASCII as it is; nothing otherwise, or
// for a name with a "/" (an iconv suffix) or a blank in it.
std::optional<TextCharset> FindTextCharset(std::string_view name);

// The set of the locale whose nl_langinfo(CODESET) is `codeset`: the C
// locale's ASCII, and a set iconv does not know, take every byte as its code.
TextCharset LocaleTextCharset(std::string_view codeset);

// The bytes of one code: 0 to 127 as they are, the rest from the table.
std::string_view CharsetBytes(const TextCharset& charset, unsigned char code);

// A whole text of codes the same way.
std::string CharsetText(const TextCharset& charset, std::string_view codes);

// The bytes that show a code's glyph on a screen in the set: 32 to 126 as
// they are, every other code (the control codes included) as its code page
// 437 glyph in the set, "?" when the set lacks it; code 0 is a blank.
std::string_view CharsetGlyph(const TextCharset& charset, unsigned char code);

}  // namespace vorn
