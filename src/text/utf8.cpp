/*
 * Decodes UTF-8 with one state machine, Utf8Take, which the whole-text functions reach through
 * Utf8CharacterAt. Utf8CharacterAt refuses what is ill-formed; Next turns that refusal into a step
 * of one byte, so counting, cutting and decoding split a text at the same places. IsUtf8 stops at
 * the first refusal instead.
 */
#include "text/utf8.hpp"

namespace vorn {
namespace {

Utf8Step Start(Utf8Reader& r, int needed, char32_t bits, char32_t least) {
    r.needed = needed;
    r.code = bits;
    r.least = least;
    return Utf8Step::More;
}

// The length of the character at the start of `text` (1 for an ill-formed
// byte), with its code, or the replacement for an ill-formed byte.
std::size_t Next(std::string_view text, char32_t& code, char32_t replacement) {
    const std::size_t length = Utf8CharacterAt(text, code);
    // Only one byte is passed over, so the bytes after it are read afresh: E2 96 41 counts as
    // three characters, the last an "A".
    if (length != 0) return length;
    code = replacement;
    return 1;
}

}  // namespace

Utf8Step Utf8Take(Utf8Reader& r, unsigned char byte) {
    if (r.needed == 0) {
        if (byte < 0x80) {
            r.code = byte;
            return Utf8Step::Complete;
        }
        // C0 and C1 are left out because they could only begin overlong forms of ASCII.
        if (byte >= 0xC2 && byte <= 0xDF) return Start(r, 1, byte & 0x1F, 0x80);
        if (byte >= 0xE0 && byte <= 0xEF) return Start(r, 2, byte & 0x0F, 0x800);
        if (byte >= 0xF0 && byte <= 0xF4) return Start(r, 3, byte & 0x07, 0x10000);
        return Utf8Step::Invalid;  // a continuation byte, an overlong lead or no lead at all
    }
    // Each continuation byte adds six bits: E2 96 91 goes from 2 to 0x96 to 0x2591.
    r.code = (r.code << 6) | (byte & 0x3F);
    if (--r.needed > 0) return Utf8Step::More;
    const char32_t c = r.code;
    // `least` catches overlong forms such as E0 80 80, which decodes to 0. By now `needed` is 0,
    // so the reader is ready for a new character either way.
    const bool valid = c >= r.least && c <= 0x10FFFF && !(c >= 0xD800 && c <= 0xDFFF);
    return valid ? Utf8Step::Complete : Utf8Step::Invalid;
}

std::size_t Utf8CharacterAt(std::string_view text, char32_t& code) {
    Utf8Reader reader;
    std::size_t length = 0;
    Utf8Step step = Utf8Step::More;
    while (step == Utf8Step::More && length < text.size()) {
        const auto byte = static_cast<unsigned char>(text[length]);
        if (length > 0 && !IsUtf8Continuation(byte)) break;
        step = Utf8Take(reader, byte);
        ++length;
    }
    // A character cut short leaves the step at More and ends here too. `code` is written only on
    // success.
    if (step != Utf8Step::Complete) return 0;
    code = reader.code;
    return length;
}

bool IsUtf8(std::string_view text) {
    char32_t code = 0;
    while (!text.empty()) {
        const std::size_t length = Utf8CharacterAt(text, code);
        if (length == 0) return false;
        text.remove_prefix(length);
    }
    return true;
}

std::size_t Utf8Length(std::string_view text) {
    std::size_t count = 0;
    char32_t code = 0;
    // Only the length matters here, so the replacement 0 is never seen.
    for (std::size_t at = 0; at < text.size(); ++count) at += Next(text.substr(at), code, 0);
    return count;
}

std::string_view Utf8Prefix(std::string_view text, std::size_t characters) {
    std::size_t at = 0;
    char32_t code = 0;
    for (; characters > 0 && at < text.size(); --characters) at += Next(text.substr(at), code, 0);
    return text.substr(0, at);
}

std::u32string DecodeUtf8(std::string_view text, char32_t replacement) {
    std::u32string codes;
    char32_t code = 0;
    for (std::size_t at = 0; at < text.size();) {
        at += Next(text.substr(at), code, replacement);
        codes.push_back(code);
    }
    return codes;
}

void AppendUtf8(char32_t code, std::string& out) { out.append(EncodeUtf8(code).view()); }

std::string EncodeUtf8(std::u32string_view codes) {
    std::string text;
    // Exact for ASCII; longer characters make the string grow.
    text.reserve(codes.size());
    for (const char32_t code : codes) AppendUtf8(code, text);
    return text;
}

}  // namespace vorn
