#pragma once
// Turns the bytes a terminal sends into keys. Pure: no I/O and no clock; the
// caller passes the time with every byte and ticks the decoder while it waits,
// so a lone Esc is told from the start of an escape sequence by the gap after
// it. Tested and fuzzed without a terminal.

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "model/keys.hpp"
#include "model/utf8_keys.hpp"

namespace vorn {

// How long an Esc (or an unfinished sequence, terminal string or UTF-8
// character) waits for its next byte before it stands on its own.
inline constexpr std::int64_t kEscapeTimeoutMs = 50;

// Bytes read and dropped, not kept: a terminal string (an operating-system
// command, a device control string, an application program command, a
// privacy message, a start-of-string) up to its terminator, or a control
// sequence longer than the decoder keeps up to its final byte. Either ends as
// one key of no meaning. Such strings are the replies to queries other
// programs on the terminal make; they are no keys.
enum class Skipping {
    Nothing,
    String,        // the string's text
    StringEsc,     // an Esc in the string: ESC \ ends it, anything else cuts it short
    LongSequence,  // the parameter and intermediate bytes of an overlong sequence
};

struct KeyDecoder {
    // Escape sequences known by their exact bytes (the built-in forms and the
    // terminal's own key strings); anything else starting with CSI or SS3 is
    // parsed by its grammar.
    std::map<std::string, Key> sequences;
    std::string pending;  // an escape sequence read so far, starting with Esc
    Skipping skipping = Skipping::Nothing;
    std::int64_t lastByteMs = 0;
    Utf8Reader utf8;  // a UTF-8 character read so far
    bool utf8AfterEsc = false;
    // A terminal in a single-byte locale (Latin-1, say): the key of each byte
    // 128 to 255. Unset: those bytes are read as UTF-8.
    std::optional<ByteKeys> singleBytes;
    std::deque<Key> keys;  // decoded, not yet taken
};

// A decoder with the built-in table of xterm, tmux/screen, rxvt and
// Linux-console forms.
KeyDecoder MakeKeyDecoder();

// Adds (or replaces) one sequence; ignored unless it starts with Esc and has
// at least two bytes.
void DecoderAddSequence(KeyDecoder& decoder, std::string_view bytes, Key key);

void DecoderFeed(KeyDecoder& decoder, unsigned char byte, std::int64_t nowMs);
// Resolves what has waited kEscapeTimeoutMs or longer since its last byte.
void DecoderTick(KeyDecoder& decoder, std::int64_t nowMs);
// When DecoderTick will next resolve something; empty when nothing waits.
std::optional<std::int64_t> DecoderDeadline(const KeyDecoder& decoder);

bool DecoderHasKey(const KeyDecoder& decoder);
// The oldest decoded key; call only when DecoderHasKey.
Key DecoderPopKey(KeyDecoder& decoder);
// Drops decoded keys and any unfinished input; the table stays.
void DecoderReset(KeyDecoder& decoder);

}  // namespace vorn
