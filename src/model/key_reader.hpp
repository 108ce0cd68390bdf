#pragma once
// Turns the bytes of the keyboard into keys: bytes and the time they came in,
// finished keys and the next deadline out. Pure: no I/O and no clock, so it
// is tested and fuzzed without a terminal. One reader serves both sources of
// keys, each with its own rules:
//
// - a terminal in raw mode sends escape sequences for its special keys, and
//   a lone Esc is told from the start of one by the gap after it; DEL is
//   Backspace and NUL Ctrl-2; CR is Enter and LF Ctrl-J;
// - a stream (redirected standard input) is typed text, every ASCII byte its
//   code: a line ends with CR, LF or CR LF, each one Enter.
//
// Characters beyond ASCII become keys of code page 437 (keys::RefusedChar
// where the code page lacks one), read as UTF-8 with the one codec, or one
// byte a character in a single-byte set. Anything that is not a well-formed
// character (a byte that cannot start one, a stray continuation byte, a
// character cut short, an overlong form, a surrogate, a code above U+10FFFF)
// is refused too; a character cut short is one refused key, and the byte
// that cut it is read afresh.

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/keys.hpp"
#include "text/text_charset.hpp"
#include "text/utf8.hpp"

namespace vorn {

enum class KeySource { Terminal, Stream };

// How long an Esc (or an unfinished sequence, terminal string or UTF-8
// character) from a terminal waits for its next byte before it stands on its
// own. A stream has no such gaps: what it leaves unfinished waits for its
// next bytes or its end.
inline constexpr std::int64_t kEscapeTimeoutMs = 50;

// Bytes from a terminal read and dropped, not kept: a terminal string (an
// operating-system command, a device control string, an application program
// command, a privacy message, a start-of-string) up to its terminator, or a
// control sequence longer than the reader keeps up to its final byte. Either
// ends as one key of no meaning. Such strings are the replies to queries
// other programs on the terminal make; they are no keys.
enum class Skipping {
    Nothing,
    String,        // the string's text
    StringEsc,     // an Esc in the string: ESC \ ends it, anything else cuts it short
    LongSequence,  // the parameter and intermediate bytes of an overlong sequence
};

struct KeyReader {
    KeySource source = KeySource::Stream;
    // A single-byte set: the key of each byte 128 to 255. Unset: those bytes
    // are read as UTF-8.
    std::optional<std::array<Key, 128>> singleBytes;
    Utf8Reader utf8;  // a UTF-8 character read so far
    // A terminal's escape sequences known by their exact bytes (the built-in
    // forms and the terminal's own key strings); anything else starting with
    // CSI or SS3 is parsed by its grammar.
    std::map<std::string, Key> sequences;
    std::string pending;  // an escape sequence read so far, starting with Esc
    Skipping skipping = Skipping::Nothing;
    bool utf8AfterEsc = false;  // the character follows an Esc: Alt with it
    std::int64_t lastByteMs = 0;
    // A stream's last key was CR: a LF right after it ends the same line.
    bool afterCarriageReturn = false;
    // Finished keys, those from `taken` on not yet taken.
    std::vector<Key> keys;
    std::size_t taken = 0;
};

// A reader for `source` whose characters beyond ASCII are in `charset`. A
// terminal is taken to send UTF-8 unless the set is one of single bytes: code
// page 437 (the C locale's set) says nothing about the terminal. A stream in
// code page 437 has every byte for its code.
KeyReader MakeKeyReader(KeySource source, const TextCharset& charset = Cp437Charset());

// Adds (or replaces) one of a terminal's key strings; ignored unless it
// starts with Esc and has at least two bytes.
void AddKeyString(KeyReader& reader, std::string_view bytes, Key key);

// Takes the bytes that came at nowMs (none: only the time has passed). What
// has waited kEscapeTimeoutMs since its last byte is finished first.
void ReadKeys(KeyReader& reader, std::string_view bytes, std::int64_t nowMs);
// No more bytes come: what is unfinished stands on its own.
void EndKeys(KeyReader& reader);
// When the time alone will next finish a key; empty when nothing waits for it.
std::optional<std::int64_t> KeysDeadline(const KeyReader& reader);

// Inline: they are called for every key.
inline bool HasKey(const KeyReader& reader) { return reader.taken < reader.keys.size(); }
// The oldest finished key, if any.
inline std::optional<Key> NextKey(KeyReader& reader) {
    if (!HasKey(reader)) return std::nullopt;
    return reader.keys[reader.taken++];
}
// Drops the finished keys and any unfinished input; the key strings stay.
void DropKeys(KeyReader& reader);

}  // namespace vorn
