#include "model/line_editor.hpp"

#include <algorithm>
#include <string_view>

namespace vorn {
namespace {

// The keys that go into the line: the characters from 32 up but the
// superscript two, and the control codes that show as their glyphs.
bool IsEnteredCharacter(Key key) {
    if (key >= 32 && key <= 255) return key != keys::SuperscriptTwo;
    switch (key) {
        case keys::CtrlA:
        case keys::CtrlD:
        case keys::CtrlO:
        case keys::CtrlP:
        case keys::CtrlQ:
        case keys::CtrlS:
        case keys::CtrlV:
        case keys::CtrlW:
        case keys::CtrlX:
        case keys::CtrlY:
        case keys::CtrlZ: return true;
        default: return false;
    }
}

bool IsRefusedKey(Key key) {
    switch (key) {
        case keys::Nul:
        case keys::CtrlG:
        case keys::CtrlL:
        case keys::CtrlCaret:
        case keys::CtrlUnderscore:
        case keys::Up:
        case keys::Down:
        case keys::PgUp:
        case keys::PgDn:
        case keys::CtrlHome:
        case keys::CtrlPgUp:
        case keys::CtrlPgDn:
        case keys::CtrlPrtSc:
        case keys::ShiftTab:
        case keys::Ctrl2:
        case keys::AltMinus:
        case keys::AltEquals:
        case keys::RefusedChar: return true;
        default: break;
    }
    if (key >= keys::AltA && key <= keys::Alt0 + 9) return true;
    return key >= keys::ShiftF1 && key <= keys::AltF1 + 11;
}

bool IsWordCharacter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

int Length(const EditorState& s) { return static_cast<int>(s.line.size()); }

void Back(TextScreen& screen, int cells) {
    for (int i = 0; i < cells; ++i) CursorBack(screen);
}

// The cursor must stand in a cell: from the full-line position it goes on to
// column 1 of the next row, showing what is there.
void KeepCursorInCell(const EditorState& s, TextScreen& screen) {
    if (CursorOf(screen).column != ScreenWidth(screen) + 1) return;
    const char shown = s.cursor < Length(s) ? s.line[static_cast<std::size_t>(s.cursor)] : ' ';
    EchoText(screen, std::string_view(&shown, 1));
    CursorBack(screen);
}

void MoveCursor(EditorState& s, TextScreen& screen, int target) {
    if (target < s.cursor) {
        Back(screen, s.cursor - target);
    } else if (target > s.cursor) {
        EchoText(screen,
                 std::string_view(s.line).substr(static_cast<std::size_t>(s.cursor),
                                                 static_cast<std::size_t>(target - s.cursor)));
    }
    s.cursor = target;
    KeepCursorInCell(s, screen);
}

// The line has changed from index `from` on and was oldLength long; the screen
// cursor still stands on the cell of s.cursor. Writes the line again from
// `from`, blanks the cells it no longer uses and puts the cursor on newCursor.
void Redraw(EditorState& s, TextScreen& screen, int from, int oldLength, int newCursor) {
    MoveCursor(s, screen, from);  // the characters before `from` are unchanged
    EchoText(screen, std::string_view(s.line).substr(static_cast<std::size_t>(from)));
    int written = Length(s);
    if (oldLength > written) {
        EchoText(screen, std::string(static_cast<std::size_t>(oldLength - written), ' '));
        written = oldLength;
    }
    Back(screen, written - newCursor);
    s.cursor = newCursor;
    KeepCursorInCell(s, screen);
}

// Typed characters (or the blanks of Tab and Right) entered at the cursor, all
// or none. With insert mode off only the characters that lengthen the line
// count against the limit.
void EnterCharacters(EditorState& s, TextScreen& screen, std::string_view text) {
    const int count = static_cast<int>(text.size());
    const int oldLength = Length(s);
    const int newLength = s.insertMode ? oldLength + count : std::max(oldLength, s.cursor + count);
    if (newLength > kMaxLineLength) {
        Beep(screen);
        return;
    }
    const auto at = static_cast<std::size_t>(s.cursor);
    if (s.insertMode) {
        s.line.insert(at, text);
    } else {
        s.line.replace(at, std::min(text.size(), s.line.size() - at), text);
    }
    Redraw(s, screen, s.cursor, oldLength, s.cursor + count);
}

void EnterGroup(EditorState& s, TextScreen& screen) {
    if (s.group.empty()) return;
    const std::string group = std::move(s.group);
    s.group.clear();
    EnterCharacters(s, screen, group);
}

void Erase(EditorState& s, TextScreen& screen, int from, int count, int newCursor) {
    const int oldLength = Length(s);
    s.line.erase(static_cast<std::size_t>(from), static_cast<std::size_t>(count));
    Redraw(s, screen, from, oldLength, newCursor);
}

int WordLeft(const EditorState& s) {
    int i = s.cursor;
    while (i > 0 && !IsWordCharacter(s.line[static_cast<std::size_t>(i - 1)])) --i;
    while (i > 0 && IsWordCharacter(s.line[static_cast<std::size_t>(i - 1)])) --i;
    return i;
}

int WordRight(const EditorState& s) {
    int i = s.cursor;
    const int length = Length(s);
    while (i < length && IsWordCharacter(s.line[static_cast<std::size_t>(i)])) ++i;
    while (i < length && !IsWordCharacter(s.line[static_cast<std::size_t>(i)])) ++i;
    return i;
}

// The verbs of the key table. Each acts on the line once the characters typed
// before its key have gone in.
EditorResult Accept(EditorState&, TextScreen&) { return EditorResult::Enter; }

EditorResult BreakLine(EditorState& s, TextScreen& screen) {
    MoveCursor(s, screen, Length(s));
    return EditorResult::Break;
}

// At the start of the line Backspace takes the character under the cursor.
EditorResult EraseBefore(EditorState& s, TextScreen& screen) {
    if (Length(s) == 0) return EditorResult::Continue;
    const int at = std::max(s.cursor - 1, 0);
    Erase(s, screen, at, 1, at);
    return EditorResult::Continue;
}

EditorResult EraseUnder(EditorState& s, TextScreen& screen) {
    if (s.cursor < Length(s)) Erase(s, screen, s.cursor, 1, s.cursor);
    return EditorResult::Continue;
}

EditorResult EraseLine(EditorState& s, TextScreen& screen) {
    if (Length(s) > 0) Erase(s, screen, 0, Length(s), 0);
    return EditorResult::Continue;
}

EditorResult EraseToEnd(EditorState& s, TextScreen& screen) {
    if (s.cursor < Length(s)) Erase(s, screen, s.cursor, Length(s) - s.cursor, s.cursor);
    return EditorResult::Continue;
}

EditorResult CharacterLeft(EditorState& s, TextScreen& screen) {
    if (s.cursor > 0) MoveCursor(s, screen, s.cursor - 1);
    return EditorResult::Continue;
}

// At the end of the line Right enters a blank.
EditorResult CharacterRight(EditorState& s, TextScreen& screen) {
    if (s.cursor < Length(s)) {
        MoveCursor(s, screen, s.cursor + 1);
    } else {
        EnterCharacters(s, screen, " ");
    }
    return EditorResult::Continue;
}

EditorResult LineStart(EditorState& s, TextScreen& screen) {
    MoveCursor(s, screen, 0);
    return EditorResult::Continue;
}

EditorResult LineEnd(EditorState& s, TextScreen& screen) {
    MoveCursor(s, screen, Length(s));
    return EditorResult::Continue;
}

EditorResult PreviousWord(EditorState& s, TextScreen& screen) {
    MoveCursor(s, screen, WordLeft(s));
    return EditorResult::Continue;
}

EditorResult NextWord(EditorState& s, TextScreen& screen) {
    MoveCursor(s, screen, WordRight(s));
    return EditorResult::Continue;
}

// Blanks up to the next multiple of 8.
EditorResult TabStop(EditorState& s, TextScreen& screen) {
    EnterCharacters(s, screen, std::string(static_cast<std::size_t>(8 - s.cursor % 8), ' '));
    return EditorResult::Continue;
}

EditorResult SwitchInsertMode(EditorState& s, TextScreen&) {
    s.insertMode = !s.insertMode;
    return EditorResult::Continue;
}

EditorResult SwitchKeyLine(EditorState&, TextScreen& screen) {
    ToggleKeyLine(screen);
    return EditorResult::Continue;
}

EditorResult Refuse(EditorState&, TextScreen& screen) {
    Beep(screen);
    return EditorResult::Continue;
}

EditorResult Nothing(EditorState&, TextScreen&) { return EditorResult::Continue; }

struct Verb {
    EditorResult (*act)(EditorState&, TextScreen&);
    bool leavesInsertModeOff;  // insert mode is off before the verb acts
};

constexpr Verb kAccept{Accept, false};
constexpr Verb kBreak{BreakLine, false};
constexpr Verb kEraseBefore{EraseBefore, false};
constexpr Verb kEraseUnder{EraseUnder, false};
constexpr Verb kEraseLine{EraseLine, true};
constexpr Verb kEraseToEnd{EraseToEnd, true};
constexpr Verb kLeft{CharacterLeft, true};
constexpr Verb kRight{CharacterRight, true};
constexpr Verb kHome{LineStart, true};
constexpr Verb kEnd{LineEnd, true};
constexpr Verb kWordLeft{PreviousWord, true};
constexpr Verb kWordRight{NextWord, true};
constexpr Verb kTab{TabStop, false};
constexpr Verb kInsertMode{SwitchInsertMode, false};
constexpr Verb kKeyLine{SwitchKeyLine, false};
constexpr Verb kInsertModeOff{Nothing, true};
constexpr Verb kRefuse{Refuse, false};
constexpr Verb kIgnore{Nothing, false};

struct KeyBinding {
    Key key;
    const Verb* verb;
};

// The key table, apart from the characters that go into the line and the
// refused keys (IsEnteredCharacter, IsRefusedKey).
constexpr KeyBinding kKeyTable[] = {
    {keys::Enter, &kAccept},
    {keys::CtrlC, &kBreak},
    {keys::CtrlBreak, &kBreak},
    {keys::Backspace, &kEraseBefore},
    {keys::Del, &kEraseUnder},
    {keys::Esc, &kEraseLine},
    {keys::CtrlU, &kEraseLine},
    {keys::CtrlEnd, &kEraseToEnd},
    {keys::CtrlE, &kEraseToEnd},
    {keys::Left, &kLeft},
    {keys::CtrlRightBracket, &kLeft},
    {keys::Right, &kRight},
    {keys::CtrlBackslash, &kRight},
    {keys::Home, &kHome},
    {keys::CtrlK, &kHome},
    {keys::End, &kEnd},
    {keys::CtrlN, &kEnd},
    {keys::CtrlLeft, &kWordLeft},
    {keys::CtrlB, &kWordLeft},
    {keys::CtrlRight, &kWordRight},
    {keys::CtrlF, &kWordRight},
    {keys::Tab, &kTab},
    {keys::Ins, &kInsertMode},
    {keys::CtrlR, &kInsertMode},
    {keys::CtrlT, &kKeyLine},
    {keys::CtrlJ, &kInsertModeOff},
    {keys::CtrlEnter, &kInsertModeOff},
};

// F1-F12, SuperscriptTwo and every other special key do nothing.
const Verb& VerbOf(Key key) {
    for (const KeyBinding& binding : kKeyTable) {
        if (binding.key == key) return *binding.verb;
    }
    return IsRefusedKey(key) ? kRefuse : kIgnore;
}

}  // namespace

void StartEditor(EditorState& s, TextScreen& screen) {
    s = EditorState{};
    KeepCursorInCell(s, screen);
}

EditorResult EditorStep(EditorState& s, TextScreen& screen, Key key, bool keyWaiting) {
    if (IsEnteredCharacter(key)) {
        if (static_cast<int>(s.group.size()) == kMaxCharacterGroup) EnterGroup(s, screen);
        s.group.push_back(static_cast<char>(key));
        if (!keyWaiting) EnterGroup(s, screen);
        return EditorResult::Continue;
    }
    EnterGroup(s, screen);  // what was typed before this key goes in first
    const Verb& verb = VerbOf(key);
    if (verb.leavesInsertModeOff) s.insertMode = false;
    return verb.act(s, screen);
}

}  // namespace vorn
