#include "model/line_editor.hpp"

#include <algorithm>
#include <string_view>

namespace vorn {
namespace {

// The keys of the first row of the key table: they go into the line.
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

    const int length = Length(s);
    switch (key) {
        case keys::Enter: return EditorResult::Enter;
        case keys::CtrlC:
        case keys::CtrlBreak: MoveCursor(s, screen, length); return EditorResult::Break;
        case keys::Backspace:
            if (length == 0) break;
            if (s.cursor == 0) {
                Erase(s, screen, 0, 1, 0);
            } else {
                Erase(s, screen, s.cursor - 1, 1, s.cursor - 1);
            }
            break;
        case keys::Del:
            if (s.cursor < length) Erase(s, screen, s.cursor, 1, s.cursor);
            break;
        case keys::Esc:
        case keys::CtrlU:
            s.insertMode = false;
            if (length > 0) Erase(s, screen, 0, length, 0);
            break;
        case keys::CtrlEnd:
        case keys::CtrlE:
            s.insertMode = false;
            if (s.cursor < length) Erase(s, screen, s.cursor, length - s.cursor, s.cursor);
            break;
        case keys::Left:
        case keys::CtrlRightBracket:
            s.insertMode = false;
            if (s.cursor > 0) MoveCursor(s, screen, s.cursor - 1);
            break;
        case keys::Right:
        case keys::CtrlBackslash:
            s.insertMode = false;
            if (s.cursor < length) {
                MoveCursor(s, screen, s.cursor + 1);
            } else {
                EnterCharacters(s, screen, " ");
            }
            break;
        case keys::Home:
        case keys::CtrlK:
            s.insertMode = false;
            MoveCursor(s, screen, 0);
            break;
        case keys::End:
        case keys::CtrlN:
            s.insertMode = false;
            MoveCursor(s, screen, length);
            break;
        case keys::CtrlLeft:
        case keys::CtrlB:
            s.insertMode = false;
            MoveCursor(s, screen, WordLeft(s));
            break;
        case keys::CtrlRight:
        case keys::CtrlF:
            s.insertMode = false;
            MoveCursor(s, screen, WordRight(s));
            break;
        case keys::Tab:
            EnterCharacters(s, screen,
                            std::string(static_cast<std::size_t>(8 - s.cursor % 8), ' '));
            break;
        case keys::Ins:
        case keys::CtrlR: s.insertMode = !s.insertMode; break;
        case keys::CtrlT: ToggleKeyLine(screen); break;
        case keys::CtrlJ:
        case keys::CtrlEnter: s.insertMode = false; break;
        default:
            if (IsRefusedKey(key)) Beep(screen);
            break;  // F1-F12, SuperscriptTwo and every other special key: nothing
    }
    return EditorResult::Continue;
}

}  // namespace vorn
