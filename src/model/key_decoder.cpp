#include "model/key_decoder.hpp"

#include "model/control_sequence.hpp"

namespace vorn {
namespace {

constexpr unsigned char kEsc = 0x1B;
// Longer than any key sequence: the rest of a runaway sequence is dropped,
// not kept.
constexpr std::size_t kMaxSequence = 32;

void Emit(KeyDecoder& d, Key key) { d.keys.push_back(key); }

void StartUtf8(KeyDecoder& d, unsigned char byte, bool afterEsc) {
    d.utf8AfterEsc = afterEsc;
    if (Utf8Take(d.utf8, byte) == Utf8Step::Invalid) {
        Emit(d, afterEsc ? keys::OtherSpecial : keys::RefusedChar);
    }
}

void ContinueUtf8(KeyDecoder& d, unsigned char byte) {
    const Utf8Step step = Utf8Take(d.utf8, byte);
    if (step == Utf8Step::More) return;
    if (d.utf8AfterEsc) {
        Emit(d, keys::OtherSpecial);  // Alt with a character beyond ASCII
    } else {
        Emit(d, step == Utf8Step::Complete ? Utf8CharacterKey(d.utf8) : keys::RefusedChar);
    }
}

void AbandonUtf8(KeyDecoder& d) {
    d.utf8.needed = 0;
    Emit(d, d.utf8AfterEsc ? keys::OtherSpecial : keys::RefusedChar);
}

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
Key ResolvePending(const KeyDecoder& d) {
    if (auto it = d.sequences.find(d.pending); it != d.sequences.end()) return it->second;
    if (d.pending.size() == 1) return keys::Esc;
    if (d.pending.size() == 2) return AltForm(static_cast<unsigned char>(d.pending[1]));
    return keys::OtherSpecial;
}

// Whether the table holds the pending bytes exactly, and whether it holds a
// longer sequence that starts with them.
struct TableMatch {
    bool exact = false;
    bool longer = false;
};

TableMatch MatchTable(const KeyDecoder& d) {
    TableMatch match;
    auto it = d.sequences.lower_bound(d.pending);
    if (it != d.sequences.end() && it->first == d.pending) {
        match.exact = true;
        ++it;
    }
    match.longer = it != d.sequences.end() && it->first.starts_with(d.pending);
    return match;
}

void ProcessByte(KeyDecoder& d, unsigned char byte);

// The pending sequence is over: it stands for `key`.
void EndSequence(KeyDecoder& d, Key key) {
    Emit(d, key);
    d.pending.clear();
}

// What follows Esc to open a terminal string: OSC, DCS, APC, PM and SOS.
bool IsStringIntroducer(unsigned char byte) {
    return byte == ']' || byte == 'P' || byte == '_' || byte == '^' || byte == 'X';
}

// The text of a terminal string: the bytes of a command string (BS to CR and
// the printable ones) and any byte beyond ASCII (a UTF-8 window title).
bool IsStringText(unsigned char byte) { return (byte >= 0x08 && byte <= 0x0D) || byte >= 0x20; }

void StartSkipping(KeyDecoder& d, Skipping what) {
    d.pending.clear();
    d.skipping = what;
}

// The string or the long sequence is over: one key of no meaning.
void EndSkipping(KeyDecoder& d) {
    d.skipping = Skipping::Nothing;
    Emit(d, keys::OtherSpecial);
}

// A byte of a terminal string, or of a control sequence too long to keep. A
// control code that belongs to neither cuts it short and starts afresh, so
// that Ctrl-C still breaks.
void ProcessSkippedByte(KeyDecoder& d, unsigned char byte) {
    switch (d.skipping) {
        case Skipping::String:
            if (byte == kEsc) {
                d.skipping = Skipping::StringEsc;
            } else if (byte == keys::CtrlG) {
                EndSkipping(d);  // BEL: xterm's terminator, taken for every kind
            } else if (!IsStringText(byte)) {
                EndSkipping(d);
                ProcessByte(d, byte);
            }
            return;
        case Skipping::StringEsc:
            EndSkipping(d);
            if (byte == '\\') return;  // ESC \: the string terminator
            d.pending.assign(1, static_cast<char>(kEsc));
            ProcessByte(d, byte);
            return;
        case Skipping::LongSequence:
            if (byte >= 0x20 && byte <= 0x3F) return;  // parameters and intermediates
            EndSkipping(d);
            if (byte < 0x40 || byte > 0x7E) ProcessByte(d, byte);  // not its final byte
            return;
        case Skipping::Nothing: return;
    }
}

// The byte right after Esc.
void ProcessAfterEsc(KeyDecoder& d, unsigned char byte) {
    if (byte == kEsc) {
        Emit(d, keys::Esc);  // Esc twice: the first stands alone
        return;
    }
    if (byte >= 0x80) {
        d.pending.clear();
        if (d.singleBytes) return Emit(d, keys::OtherSpecial);  // Alt with a character beyond ASCII
        StartUtf8(d, byte, true);
        return;
    }
    d.pending.push_back(static_cast<char>(byte));
    const TableMatch match = MatchTable(d);
    if (match.longer) return;
    if (match.exact) return EndSequence(d, ResolvePending(d));
    // "ESC [", "ESC O" and a string's opening wait for what follows; alone,
    // a string's opening is the Alt form of its byte.
    if (byte != '[' && byte != 'O' && !IsStringIntroducer(byte)) EndSequence(d, AltForm(byte));
}

void ProcessSequenceByte(KeyDecoder& d, unsigned char byte) {
    if (d.pending.size() == 1) return ProcessAfterEsc(d, byte);
    const auto second = static_cast<unsigned char>(d.pending[1]);
    if (d.pending.size() == 2 && IsStringIntroducer(second) && !MatchTable(d).longer) {
        StartSkipping(d, Skipping::String);
        return ProcessSkippedByte(d, byte);
    }
    if (byte < 0x20 || byte >= 0x7F) {
        // Not part of any sequence: the sequence ends unfinished and the byte
        // starts afresh.
        EndSequence(d, ResolvePending(d));
        return ProcessByte(d, byte);
    }
    d.pending.push_back(static_cast<char>(byte));
    const TableMatch match = MatchTable(d);
    if (match.longer) return;
    if (match.exact) return EndSequence(d, ResolvePending(d));
    // Only CSI and SS3 have a grammar here.
    if (second != '[' && second != 'O') return EndSequence(d, keys::OtherSpecial);
    const ParseResult parsed = ParseControlSequence(d.pending);
    if (parsed.status != Parse::Incomplete) {
        return EndSequence(d, parsed.status == Parse::Complete ? parsed.key : keys::OtherSpecial);
    }
    // Longer than any key: the rest is read up to its final byte and dropped.
    if (d.pending.size() >= kMaxSequence) StartSkipping(d, Skipping::LongSequence);
}

void ProcessByte(KeyDecoder& d, unsigned char byte) {
    if (d.utf8.needed > 0) {
        if (IsUtf8Continuation(byte)) return ContinueUtf8(d, byte);
        AbandonUtf8(d);
    }
    if (d.skipping != Skipping::Nothing) return ProcessSkippedByte(d, byte);
    if (!d.pending.empty()) {
        ProcessSequenceByte(d, byte);
        return;
    }
    if (byte == kEsc) {
        d.pending.assign(1, static_cast<char>(kEsc));
    } else if (byte == 0x7F) {
        Emit(d, keys::Backspace);  // what terminals send for the Backspace key
    } else if (byte == 0) {
        Emit(d, keys::Ctrl2);
    } else if (byte < 0x80) {
        Emit(d, byte);
    } else if (d.singleBytes) {
        Emit(d, (*d.singleBytes)[byte - 0x80u]);
    } else {
        StartUtf8(d, byte, false);
    }
}

void AddBuiltInForms(KeyDecoder& d) {
    // Only forms the grammar alone would get wrong; "CSI ... A" and
    // "CSI n ; m ~" and their kind are parsed.
    const std::string csi = "\x1b[";
    for (int n = 1; n <= 5; ++n) {
        // Linux console F1 to F5: CSI [ A .. CSI [ E.
        d.sequences[csi + "[" + static_cast<char>('A' + n - 1)] = keys::FunctionKey(n);
    }
}

}  // namespace

KeyDecoder MakeKeyDecoder() {
    KeyDecoder d;
    AddBuiltInForms(d);
    return d;
}

void DecoderAddSequence(KeyDecoder& d, std::string_view bytes, Key key) {
    if (bytes.size() < 2 || bytes.size() > kMaxSequence ||
        static_cast<unsigned char>(bytes[0]) != kEsc) {
        return;
    }
    d.sequences[std::string(bytes)] = key;
}

void DecoderFeed(KeyDecoder& d, unsigned char byte, std::int64_t nowMs) {
    DecoderTick(d, nowMs);
    d.lastByteMs = nowMs;
    ProcessByte(d, byte);
}

void DecoderTick(KeyDecoder& d, std::int64_t nowMs) {
    const auto deadline = DecoderDeadline(d);
    if (!deadline || nowMs < *deadline) return;
    if (d.utf8.needed > 0) AbandonUtf8(d);
    if (!d.pending.empty()) EndSequence(d, ResolvePending(d));
    if (d.skipping != Skipping::Nothing) EndSkipping(d);  // a stray Esc in it included
}

std::optional<std::int64_t> DecoderDeadline(const KeyDecoder& d) {
    if (d.pending.empty() && d.utf8.needed == 0 && d.skipping == Skipping::Nothing) {
        return std::nullopt;
    }
    return d.lastByteMs + kEscapeTimeoutMs;
}

bool DecoderHasKey(const KeyDecoder& d) { return !d.keys.empty(); }

Key DecoderPopKey(KeyDecoder& d) {
    const Key key = d.keys.front();
    d.keys.pop_front();
    return key;
}

void DecoderReset(KeyDecoder& d) {
    d.keys.clear();
    d.pending.clear();
    d.skipping = Skipping::Nothing;
    d.utf8.needed = 0;
}

}  // namespace vorn
