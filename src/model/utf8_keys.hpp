#pragma once
// UTF-8 read byte by byte into keys of code page 437, the same way for typed
// keys and for redirected standard input in a UTF-8 locale: a character the
// code page has becomes its code, one it lacks is keys::RefusedChar, and so is
// anything that is not a well-formed character (a byte that cannot start one,
// a stray continuation byte, a character cut short, an overlong form, a
// surrogate, a code above U+10FFFF). A cut-short character is one refused key
// and the byte that cut it is read afresh.

#include <array>
#include <string_view>
#include <vector>

#include "model/keys.hpp"
#include "text/text_charset.hpp"
#include "text/utf8.hpp"

namespace vorn {

// The key of a completed character.
Key Utf8CharacterKey(const Utf8Reader& reader);

// How the bytes 128 to 255 of a stream read when it is not UTF-8: one byte a
// character, byte 128 + i the key [i] (its code, or keys::RefusedChar).
using ByteKeys = std::array<Key, 128>;

// The keys of a character set's single bytes; in code page 437 itself (the C
// locale's way) every byte is the code typed.
ByteKeys ByteKeysOf(const TextCharset& charset);

// Redirected standard input as typed keys: in a UTF-8 locale the bytes are
// read as UTF-8, in any other one byte by byte in the locale's set; ASCII is
// unchanged in all.
struct InputDecoder {
    bool utf8 = false;
    ByteKeys bytes = ByteKeysOf(Cp437Charset());
    Utf8Reader reader;
};

// A decoder for a stream in `charset`.
InputDecoder InputDecoderFor(const TextCharset& charset);

// Appends the keys of `bytes`; a character cut off by the end of the bytes
// waits for the next ones.
void DecodeInput(InputDecoder& decoder, std::string_view bytes, std::vector<Key>& keys);
// The input has ended: a character still unfinished is refused.
void EndInput(InputDecoder& decoder, std::vector<Key>& keys);

}  // namespace vorn
