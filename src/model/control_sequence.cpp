#include "model/control_sequence.hpp"

#include <vector>

namespace vorn {
namespace {

// Modifier bits of the xterm form "CSI n ; m X": m - 1.
constexpr int kShift = 1;
constexpr int kAlt = 2;
constexpr int kCtrl = 4;
constexpr int kMeta = 8;

bool IsNavigation(Key k) { return k >= keys::Left && k <= keys::PgDn; }
bool IsPlainFunction(Key k) { return k >= keys::F1 && k < keys::F1 + 12; }

Key WithModifiers(Key base, int mods) {
    if (mods & kMeta) mods |= kAlt;
    if (IsNavigation(base)) {
        if (mods & kCtrl) return base - keys::Left + keys::CtrlLeft;
        if (mods & kAlt) return keys::OtherSpecial;
        return base;  // Shift with a grey cursor key is the key itself
    }
    if (IsPlainFunction(base)) {
        const int n = base - keys::F1 + 1;
        if (mods & kCtrl) return keys::CtrlFunctionKey(n);
        if (mods & kAlt) return keys::AltFunctionKey(n);
        if (mods & kShift) return keys::ShiftFunctionKey(n);
        return base;
    }
    return base;
}

// A character reported with its modifiers (xterm's modifyOtherKeys form
// "CSI 27 ; m ; code ~" and the "CSI code ; m u" form).
Key ModifiedCharacter(int code, int mods) {
    if (mods & kMeta) mods |= kAlt;
    if (code == keys::Enter) {
        if (mods & kCtrl) return keys::CtrlEnter;
        return (mods & kAlt) ? keys::OtherSpecial : keys::Enter;
    }
    if (code == keys::Tab && (mods & kShift) && !(mods & (kCtrl | kAlt))) return keys::ShiftTab;
    if ((mods & kCtrl) && (code == 'c' || code == 'C')) return keys::CtrlC;  // breaks in every form
    if (mods & kAlt) return (mods & kCtrl) ? keys::OtherSpecial : keys::AltKey(code);
    if (mods & kCtrl) {
        if (code == '2' || code == '@' || code == ' ') return keys::Ctrl2;
        if ((code >= 'a' && code <= 'z') || (code >= '@' && code <= '_')) return code & 0x1F;
        return keys::OtherSpecial;
    }
    if (code == 127) return keys::Backspace;
    if (code >= 0 && code < 127) return code;
    return keys::OtherSpecial;
}

// The key of "CSI n ~" by its number n.
Key TildeKey(int n) {
    switch (n) {
        case 1:
        case 7: return keys::Home;
        case 2: return keys::Ins;
        case 3: return keys::Del;
        case 4:
        case 8: return keys::End;
        case 5: return keys::PgUp;
        case 6: return keys::PgDn;
        case 11:
        case 12:
        case 13:
        case 14:
        case 15: return keys::FunctionKey(n - 10);
        case 17:
        case 18:
        case 19:
        case 20:
        case 21: return keys::FunctionKey(n - 11);
        case 23:
        case 24: return keys::FunctionKey(n - 12);
        // Linux console and rxvt: Shift+F3 to Shift+F10.
        case 25:
        case 26: return keys::ShiftFunctionKey(n - 22);
        case 28:
        case 29: return keys::ShiftFunctionKey(n - 23);
        case 31:
        case 32:
        case 33:
        case 34: return keys::ShiftFunctionKey(n - 24);
        default: return keys::OtherSpecial;
    }
}

// The key of a sequence ending in a letter (CSI or SS3), before modifiers.
Key LetterKey(char final, bool ss3) {
    switch (final) {
        case 'A': return keys::Up;
        case 'B': return keys::Down;
        case 'C': return keys::Right;
        case 'D': return keys::Left;
        case 'H': return keys::Home;
        case 'F': return keys::End;
        case 'P':
        case 'Q':
        case 'R':
        case 'S': return keys::FunctionKey(final - 'P' + 1);
        case 'Z': return keys::ShiftTab;
        default: break;
    }
    if (ss3) {
        // The keypad in application mode.
        if (final == 'M') return keys::Enter;
        if (final == 'X') return '=';
        if (final >= 'j' && final <= 'y') return static_cast<Key>("*+,-./0123456789"[final - 'j']);
    }
    return keys::OtherSpecial;
}

// A control sequence cut into its parts by the grammar.
struct SequenceParts {
    Parse status = Parse::Incomplete;
    std::string_view params{};   // the parameter bytes
    bool intermediates = false;  // intermediate bytes before the final one
    char final = 0;
};

// "ESC [ ..." or "ESC O ..." after its first two bytes: parameters 0x30-0x3F,
// intermediates 0x20-0x2F, a final byte 0x40-0x7E.
SequenceParts SplitControlSequence(std::string_view body, bool ss3) {
    std::size_t i = 0;
    while (i < body.size() && body[i] >= 0x30 && body[i] <= 0x3F) ++i;
    const std::size_t paramEnd = i;
    // rxvt ends Shift forms with '$', an intermediate byte by the grammar.
    if (!ss3 && i < body.size() && body[i] == '$' && i == body.size() - 1) {
        // falls through with '$' as the final byte
    } else {
        while (i < body.size() && body[i] >= 0x20 && body[i] <= 0x2F) ++i;
    }
    if (i == body.size()) return {Parse::Incomplete};
    const char final = body[i];
    if (i != body.size() - 1) return {Parse::Invalid};
    if (!(final >= 0x40 && final <= 0x7E) && final != '$') return {Parse::Invalid};
    return {Parse::Complete, body.substr(0, paramEnd), i != paramEnd, final};
}

// Numeric parameters separated by ';', -1 where one is empty. False for
// anything else (private markers, sub-parameters, huge numbers): not a key
// form this program knows.
bool ReadParameters(std::string_view text, std::vector<int>& params) {
    int value = -1;
    for (const char c : text) {
        if (c >= '0' && c <= '9') {
            value = (value < 0 ? 0 : value) * 10 + (c - '0');
            if (value > 100000) return false;
        } else if (c == ';') {
            params.push_back(value);
            value = -1;
        } else {
            return false;
        }
    }
    if (!text.empty()) params.push_back(value);
    return true;
}

int Param(const std::vector<int>& params, std::size_t index, int fallback) {
    return index < params.size() && params[index] >= 0 ? params[index] : fallback;
}

// The key of a complete sequence without intermediates, by its final byte
// and its parameters.
Key SequenceKey(char final, bool ss3, const std::vector<int>& params) {
    if (final == 'u' && !ss3) {
        const int m = Param(params, 1, 1);
        return ModifiedCharacter(Param(params, 0, 0), m > 0 ? m - 1 : 0);
    }
    Key key = keys::OtherSpecial;
    int mods = 0;
    switch (final) {
        case '~':
        case '$':
        case '^':
        case '@': {
            const int n = Param(params, 0, -1);
            const int m = Param(params, 1, 1);
            mods = m > 0 ? m - 1 : 0;
            if (final == '$') mods |= kShift;
            if (final == '^') mods |= kCtrl;
            if (final == '@') mods |= kCtrl | kShift;
            if (n == 27 && final == '~' && params.size() == 3) {
                return ModifiedCharacter(Param(params, 2, 0), mods);
            }
            key = TildeKey(n);
            break;
        }
        case 'a':
        case 'b':
        case 'c':
        case 'd': {
            // rxvt: CSI a..d Shift+arrows, SS3 a..d Ctrl+arrows.
            static constexpr Key arrows[] = {keys::Up, keys::Down, keys::Right, keys::Left};
            key = arrows[final - 'a'];
            mods = ss3 ? kCtrl : kShift;
            break;
        }
        default: {
            key = LetterKey(final, ss3);
            // "CSI 1 ; m X"; an old form puts the modifier first: "SS3 m X".
            const int m =
                params.size() >= 2 ? Param(params, 1, 1) : (ss3 ? Param(params, 0, 1) : 1);
            mods = m > 0 ? m - 1 : 0;
            break;
        }
    }
    return WithModifiers(key, mods);
}

}  // namespace

ParseResult ParseControlSequence(std::string_view seq) {
    const bool ss3 = seq[1] == 'O';
    const SequenceParts parts = SplitControlSequence(seq.substr(2), ss3);
    if (parts.status != Parse::Complete) return {parts.status};
    if (parts.intermediates) return {Parse::Complete, keys::OtherSpecial};  // not a key
    std::vector<int> params;
    if (!ReadParameters(parts.params, params)) return {Parse::Complete, keys::OtherSpecial};
    return {Parse::Complete, SequenceKey(parts.final, ss3, params)};
}

}  // namespace vorn
