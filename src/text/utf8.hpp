#pragma once
// The one UTF-8 codec: characters read byte by byte or from a whole text,
// written, checked and counted. A well-formed character is the shortest form
// of a code of at most U+10FFFF that is no surrogate; anything else (a byte
// that cannot start a character, a stray continuation byte, a character cut
// short, an overlong form) is ill-formed, and where a text is read whole each
// such byte stands for one character of its own.

#include <cstddef>
#include <string>
#include <string_view>

namespace vorn {

// --- Byte by byte ---

struct Utf8Reader {
    int needed = 0;  // continuation bytes still due; 0 when no character is started
    char32_t code = 0;
    char32_t least = 0;  // the smallest code a character of its length may carry
};

enum class Utf8Step { More, Complete, Invalid };

constexpr bool IsUtf8Continuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// Takes a byte: with no character started, an ASCII byte (Complete at once)
// or the first byte of a longer character; while one is started, a
// continuation byte (the caller checks IsUtf8Continuation, as a byte that is
// none cuts the character short and is read afresh). Complete: reader.code
// holds the character. Invalid: the reader starts afresh.
Utf8Step Utf8Take(Utf8Reader& reader, unsigned char byte);

// --- A whole text ---

// The well-formed character at the start of `text` (ASCII included): its
// number of bytes, with its code in `code`; 0 when the text is empty or
// starts with anything else.
std::size_t Utf8CharacterAt(std::string_view text, char32_t& code);

// The text holds only well-formed characters.
bool IsUtf8(std::string_view text);

// The number of characters, each ill-formed byte counted as one.
std::size_t Utf8Length(std::string_view text);

// The first `characters` characters of the text (counted as Utf8Length
// does): never half a character.
std::string_view Utf8Prefix(std::string_view text, std::size_t characters);

// The codes of the text, each ill-formed byte read as `replacement`.
std::u32string DecodeUtf8(std::string_view text, char32_t replacement = 0xFFFD);

// --- Writing ---

// The bytes of one code of at most U+10FFFF; a surrogate or a larger code
// is written as U+FFFD.
struct Utf8Bytes {
    char bytes[4] = {};
    unsigned char size = 0;
    constexpr std::string_view view() const { return {bytes, size}; }
};

constexpr Utf8Bytes EncodeUtf8(char32_t code) {
    if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) code = 0xFFFD;
    Utf8Bytes out;
    const auto put = [&out](char32_t byte) { out.bytes[out.size++] = static_cast<char>(byte); };
    if (code < 0x80) {
        put(code);
    } else if (code < 0x800) {
        put(0xC0 | (code >> 6));
        put(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        put(0xE0 | (code >> 12));
        put(0x80 | ((code >> 6) & 0x3F));
        put(0x80 | (code & 0x3F));
    } else {
        put(0xF0 | (code >> 18));
        put(0x80 | ((code >> 12) & 0x3F));
        put(0x80 | ((code >> 6) & 0x3F));
        put(0x80 | (code & 0x3F));
    }
    return out;
}

void AppendUtf8(char32_t code, std::string& out);

// The codes as UTF-8 text.
std::string EncodeUtf8(std::u32string_view codes);

}  // namespace vorn
