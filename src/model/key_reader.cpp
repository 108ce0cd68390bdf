#include "model/key_reader.hpp"

#include "model/control_sequence.hpp"
#include "text/cp437.hpp"

namespace vorn {
namespace {

constexpr unsigned char kEsc = 0x1B;
// Longer than any key sequence: the rest of a runaway sequence is dropped,
// not kept.
constexpr std::size_t kMaxSequence = 32;

// A finished key; from a stream, its line ends made Enter.
void Emit(KeyReader& r, Key key) {
    if (r.source == KeySource::Stream) {
        const bool lineFeed = key == '\n';
        if (lineFeed && r.afterCarriageReturn) {
            r.afterCarriageReturn = false;  // the second half of CR LF
            return;
        }
        r.afterCarriageReturn = key == '\r';
        if (lineFeed) key = keys::Enter;  // a lone LF ends a line of a Unix text file
    }
    r.keys.push_back(key);
}

// --- Characters beyond ASCII ---

// Alt with a character beyond ASCII has no meaning; a character alone is its
// key of code page 437, or refused.
void EmitCharacter(KeyReader& r, Utf8Step step) {
    if (r.utf8AfterEsc) return Emit(r, keys::OtherSpecial);
    if (step != Utf8Step::Complete) return Emit(r, keys::RefusedChar);
    const int code = Cp437FromUnicode(r.utf8.code);
    Emit(r, code >= 0 ? code : keys::RefusedChar);
}

// A byte of 128 or more with no character started.
void StartCharacter(KeyReader& r, unsigned char byte, bool afterEsc) {
    r.utf8AfterEsc = afterEsc;
    if (r.singleBytes) {
        Emit(r, afterEsc ? keys::OtherSpecial : (*r.singleBytes)[byte - 0x80u]);
    } else if (Utf8Take(r.utf8, byte) == Utf8Step::Invalid) {
        EmitCharacter(r, Utf8Step::Invalid);
    }
}

void ContinueCharacter(KeyReader& r, unsigned char byte) {
    const Utf8Step step = Utf8Take(r.utf8, byte);
    if (step != Utf8Step::More) EmitCharacter(r, step);
}

void AbandonCharacter(KeyReader& r) {
    r.utf8.needed = 0;
    EmitCharacter(r, Utf8Step::Invalid);
}

// --- A terminal's escape sequences ---

// Esc and then, in the same burst, a byte that forms no key with it: the Alt
// form of that byte's key. Alt with a control key (Alt+Enter, Alt+Tab,
// Ctrl+Alt with a letter) has no meaning; only Ctrl-C keeps its meaning in
// every form, so that the break key is never lost.
Key AltForm(unsigned char byte) {
    if (byte == keys::CtrlC) return keys::CtrlC;
    if (byte < 0x20) return keys::OtherSpecial;
    return keys::AltKey(byte);
}

// What an unfinished sequence stands for once nothing more comes.
Key ResolvePending(const KeyReader& r) {
    if (auto it = r.sequences.find(r.pending); it != r.sequences.end()) return it->second;
    if (r.pending.size() == 1) return keys::Esc;
    if (r.pending.size() == 2) return AltForm(static_cast<unsigned char>(r.pending[1]));
    return keys::OtherSpecial;
}

// Whether the table holds the pending bytes exactly, and whether it holds a
// longer sequence that starts with them.
struct TableMatch {
    bool exact = false;
    bool longer = false;
};

TableMatch MatchTable(const KeyReader& r) {
    TableMatch match;
    auto it = r.sequences.lower_bound(r.pending);
    if (it != r.sequences.end() && it->first == r.pending) {
        match.exact = true;
        ++it;
    }
    match.longer = it != r.sequences.end() && it->first.starts_with(r.pending);
    return match;
}

void TerminalByte(KeyReader& r, unsigned char byte);

// The pending sequence is over: it stands for `key`.
void EndSequence(KeyReader& r, Key key) {
    Emit(r, key);
    r.pending.clear();
}

// What follows Esc to open a terminal string: OSC, DCS, APC, PM and SOS.
bool IsStringIntroducer(unsigned char byte) {
    return byte == ']' || byte == 'P' || byte == '_' || byte == '^' || byte == 'X';
}

// The text of a terminal string: the bytes of a command string (BS to CR and
// the printable ones) and any byte beyond ASCII (a UTF-8 window title).
bool IsStringText(unsigned char byte) { return (byte >= 0x08 && byte <= 0x0D) || byte >= 0x20; }

void StartSkipping(KeyReader& r, Skipping what) {
    r.pending.clear();
    r.skipping = what;
}

// The string or the long sequence is over: one key of no meaning.
void EndSkipping(KeyReader& r) {
    r.skipping = Skipping::Nothing;
    Emit(r, keys::OtherSpecial);
}

// A byte of a terminal string, or of a control sequence too long to keep. A
// control code that belongs to neither cuts it short and starts afresh, so
// that Ctrl-C still breaks.
void SkippedByte(KeyReader& r, unsigned char byte) {
    switch (r.skipping) {
        case Skipping::String:
            if (byte == kEsc) {
                r.skipping = Skipping::StringEsc;
            } else if (byte == keys::CtrlG) {
                EndSkipping(r);  // BEL: xterm's terminator, taken for every kind
            } else if (!IsStringText(byte)) {
                EndSkipping(r);
                TerminalByte(r, byte);
            }
            return;
        case Skipping::StringEsc:
            EndSkipping(r);
            if (byte == '\\') return;  // ESC \: the string terminator
            r.pending.assign(1, static_cast<char>(kEsc));
            TerminalByte(r, byte);
            return;
        case Skipping::LongSequence:
            if (byte >= 0x20 && byte <= 0x3F) return;  // parameters and intermediates
            EndSkipping(r);
            if (byte < 0x40 || byte > 0x7E) TerminalByte(r, byte);  // not its final byte
            return;
        case Skipping::Nothing: return;
    }
}

// The byte right after Esc.
void ByteAfterEsc(KeyReader& r, unsigned char byte) {
    if (byte == kEsc) {
        Emit(r, keys::Esc);  // Esc twice: the first stands alone
        return;
    }
    if (byte >= 0x80) {
        r.pending.clear();
        StartCharacter(r, byte, true);
        return;
    }
    r.pending.push_back(static_cast<char>(byte));
    const TableMatch match = MatchTable(r);
    if (match.longer) return;
    if (match.exact) return EndSequence(r, ResolvePending(r));
    // "ESC [", "ESC O" and a string's opening wait for what follows; alone,
    // a string's opening is the Alt form of its byte.
    if (byte != '[' && byte != 'O' && !IsStringIntroducer(byte)) EndSequence(r, AltForm(byte));
}

void SequenceByte(KeyReader& r, unsigned char byte) {
    if (r.pending.size() == 1) return ByteAfterEsc(r, byte);
    const auto second = static_cast<unsigned char>(r.pending[1]);
    if (r.pending.size() == 2 && IsStringIntroducer(second) && !MatchTable(r).longer) {
        StartSkipping(r, Skipping::String);
        return SkippedByte(r, byte);
    }
    if (byte < 0x20 || byte >= 0x7F) {
        // Not part of any sequence: the sequence ends unfinished and the byte
        // starts afresh.
        EndSequence(r, ResolvePending(r));
        return TerminalByte(r, byte);
    }
    r.pending.push_back(static_cast<char>(byte));
    const TableMatch match = MatchTable(r);
    if (match.longer) return;
    if (match.exact) return EndSequence(r, ResolvePending(r));
    // Only CSI and SS3 have a grammar here.
    if (second != '[' && second != 'O') return EndSequence(r, keys::OtherSpecial);
    const ParseResult parsed = ParseControlSequence(r.pending);
    if (parsed.status != Parse::Incomplete) {
        return EndSequence(r, parsed.status == Parse::Complete ? parsed.key : keys::OtherSpecial);
    }
    // Longer than any key: the rest is read up to its final byte and dropped.
    if (r.pending.size() >= kMaxSequence) StartSkipping(r, Skipping::LongSequence);
}

// --- One byte ---

void TerminalByte(KeyReader& r, unsigned char byte) {
    if (r.skipping != Skipping::Nothing) return SkippedByte(r, byte);
    if (!r.pending.empty()) return SequenceByte(r, byte);
    if (byte == kEsc) {
        r.pending.assign(1, static_cast<char>(kEsc));
    } else if (byte == 0x7F) {
        Emit(r, keys::Backspace);  // what terminals send for the Backspace key
    } else if (byte == 0) {
        Emit(r, keys::Ctrl2);
    } else if (byte < 0x80) {
        Emit(r, byte);
    } else {
        StartCharacter(r, byte, false);
    }
}

void ReadByte(KeyReader& r, unsigned char byte) {
    if (r.utf8.needed > 0) {
        if (IsUtf8Continuation(byte)) return ContinueCharacter(r, byte);
        AbandonCharacter(r);
    }
    if (r.source == KeySource::Terminal) return TerminalByte(r, byte);
    if (byte < 0x80) return Emit(r, byte);
    StartCharacter(r, byte, false);
}

// Keys are about to come: those all taken make room.
void MakeRoom(KeyReader& r) {
    if (r.taken < r.keys.size()) return;
    r.keys.clear();
    r.taken = 0;
}

// Whatever is unfinished stands on its own.
void Finish(KeyReader& r) {
    if (r.utf8.needed > 0) AbandonCharacter(r);
    if (!r.pending.empty()) EndSequence(r, ResolvePending(r));
    if (r.skipping != Skipping::Nothing) EndSkipping(r);  // a stray Esc in it included
}

std::array<Key, 128> ByteKeysOf(const TextCharset& charset) {
    std::array<Key, 128> keys{};
    for (std::size_t i = 0; i < keys.size(); ++i) {
        keys[i] = charset.read[i] >= 0 ? charset.read[i] : keys::RefusedChar;
    }
    return keys;
}

}  // namespace

KeyReader MakeKeyReader(KeySource source, const TextCharset& charset) {
    KeyReader r;
    r.source = source;
    const bool terminal = source == KeySource::Terminal;
    if (!charset.utf8 && !(terminal && charset.bytesAsCodes)) r.singleBytes = ByteKeysOf(charset);
    if (terminal) {
        // Only forms the grammar alone would get wrong; "CSI ... A" and
        // "CSI n ; m ~" and their kind are parsed. The Linux console's F1 to
        // F5: CSI [ A .. CSI [ E.
        for (int n = 1; n <= 5; ++n) {
            r.sequences[std::string("\x1b[[") + static_cast<char>('A' + n - 1)] =
                keys::FunctionKey(n);
        }
    }
    return r;
}

void AddKeyString(KeyReader& r, std::string_view bytes, Key key) {
    if (bytes.size() < 2 || bytes.size() > kMaxSequence ||
        static_cast<unsigned char>(bytes[0]) != kEsc) {
        return;
    }
    r.sequences[std::string(bytes)] = key;
}

void ReadKeys(KeyReader& r, std::string_view bytes, std::int64_t nowMs) {
    MakeRoom(r);
    if (const auto deadline = KeysDeadline(r); deadline && nowMs >= *deadline) Finish(r);
    if (bytes.empty()) return;
    r.lastByteMs = nowMs;
    for (const char c : bytes) ReadByte(r, static_cast<unsigned char>(c));
}

void EndKeys(KeyReader& r) {
    MakeRoom(r);
    Finish(r);
}

std::optional<std::int64_t> KeysDeadline(const KeyReader& r) {
    if (r.source == KeySource::Stream) return std::nullopt;
    if (r.pending.empty() && r.utf8.needed == 0 && r.skipping == Skipping::Nothing) {
        return std::nullopt;
    }
    return r.lastByteMs + kEscapeTimeoutMs;
}

void DropKeys(KeyReader& r) {
    r.keys.clear();
    r.taken = 0;
    r.pending.clear();
    r.skipping = Skipping::Nothing;
    r.utf8.needed = 0;
}

}  // namespace vorn
