/*
 * Turns input bytes into keys, through a 128-entry table for single-byte charsets or through a
 * UTF-8 reader. The reader lives in the decoder, so a character may be split between two
 * DecodeInput calls; EndInput closes one that is still open. Bytes that form no valid character,
 * and characters without a code, become RefusedChar.
 */
#include "model/utf8_keys.hpp"

#include "report/cp437.hpp"

namespace vorn {
namespace {

// least is the smallest code that needs this many bytes; Utf8Take uses it to reject overlong
// forms.
void Start(Utf8Reader& r, int needed, char32_t bits, char32_t least) {
    r.needed = needed;
    r.code = bits;
    r.least = least;
}

// A sequence cut short costs one refused key and the new byte is still read: C3 41 gives
// RefusedChar, then 41.
void TakeByte(InputDecoder& d, unsigned char byte, std::vector<Key>& keys) {
    if (d.reader.needed > 0) {
        if (IsUtf8Continuation(byte)) {
            switch (Utf8Take(d.reader, byte)) {
                case Utf8Step::More: return;
                case Utf8Step::Complete: keys.push_back(Utf8CharacterKey(d.reader)); return;
                case Utf8Step::Invalid: keys.push_back(keys::RefusedChar); return;
            }
        }
        d.reader.needed = 0;  // cut short: refused, and the byte starts afresh
        keys.push_back(keys::RefusedChar);
    }
    if (byte < 0x80) {
        keys.push_back(byte);
    } else if (Utf8Take(d.reader, byte) == Utf8Step::Invalid) {
        keys.push_back(keys::RefusedChar);
    }
}

}  // namespace

// Once a sequence is open, the caller must pass continuation bytes only, since the top bits are
// masked off unchecked. C3 A9 starts with 3, then gives 3 * 64 + 0x29 = 0xE9.
Utf8Step Utf8Take(Utf8Reader& r, unsigned char byte) {
    if (r.needed == 0) {
        if (byte >= 0xC2 && byte <= 0xDF) {
            Start(r, 1, byte & 0x1F, 0x80);
        } else if (byte >= 0xE0 && byte <= 0xEF) {
            Start(r, 2, byte & 0x0F, 0x800);
        } else if (byte >= 0xF0 && byte <= 0xF4) {
            Start(r, 3, byte & 0x07, 0x10000);
        } else {
            return Utf8Step::Invalid;  // a continuation byte, an overlong lead or no lead at all
        }
        return Utf8Step::More;
    }
    r.code = (r.code << 6) | (byte & 0x3F);
    if (--r.needed > 0) return Utf8Step::More;
    const char32_t c = r.code;
    // E0 80 80 decodes to 0, below its least of 0x800, and is invalid; so are surrogates.
    const bool valid = c >= r.least && c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF);
    return valid ? Utf8Step::Complete : Utf8Step::Invalid;
}

// Returns the character's length in bytes, or 0 with code untouched when the text is empty,
// malformed or cut short.
std::size_t Utf8CharacterAt(std::string_view text, char32_t& code) {
    if (text.empty()) return 0;
    const auto first = static_cast<unsigned char>(text[0]);
    if (first < 0x80) {
        code = first;
        return 1;
    }
    Utf8Reader reader;
    Utf8Step step = Utf8Take(reader, first);
    std::size_t length = 1;
    while (step == Utf8Step::More && length < text.size() &&
           IsUtf8Continuation(static_cast<unsigned char>(text[length]))) {
        step = Utf8Take(reader, static_cast<unsigned char>(text[length++]));
    }
    if (step != Utf8Step::Complete) return 0;
    code = reader.code;
    return length;
}

Key Utf8CharacterKey(const Utf8Reader& r) {
    const int code = Cp437FromUnicode(r.code);
    return code >= 0 ? code : keys::RefusedChar;
}

ByteKeys ByteKeysOf(const TextCharset& charset) {
    ByteKeys keys{};
    // Entry 0 stands for byte 0x80; DecodeInput subtracts the same offset.
    for (std::size_t i = 0; i < keys.size(); ++i) {
        keys[i] = charset.read[i] >= 0 ? charset.read[i] : keys::RefusedChar;
    }
    return keys;
}

InputDecoder InputDecoderFor(const TextCharset& charset) {
    InputDecoder decoder;
    decoder.utf8 = charset.utf8;
    decoder.bytes = ByteKeysOf(charset);
    return decoder;
}

void DecodeInput(InputDecoder& d, std::string_view bytes, std::vector<Key>& keys) {
    if (!d.utf8) {
        for (char c : bytes) {
            const auto byte = static_cast<unsigned char>(c);
            keys.push_back(byte < 0x80 ? Key{byte} : d.bytes[byte - 0x80u]);
        }
        return;
    }
    keys.reserve(keys.size() + bytes.size());
    for (char c : bytes) TakeByte(d, static_cast<unsigned char>(c), keys);
}

// Call this when no more bytes will come: an unfinished character becomes one refused key, and the
// reader is ready for a new one.
void EndInput(InputDecoder& d, std::vector<Key>& keys) {
    if (d.reader.needed == 0) return;
    d.reader.needed = 0;
    keys.push_back(keys::RefusedChar);
}

}  // namespace vorn
