#pragma once
// One integer space for every keystroke: codes 0 to 255 are the character
// codes themselves (control codes included); named keys live above 255, so a
// character and a named key are looked up alike in the line editor's key
// table.

namespace vorn {

using Key = int;

namespace keys {

inline constexpr Key Left = 256;
inline constexpr Key Right = 257;
inline constexpr Key Up = 258;
inline constexpr Key Down = 259;
inline constexpr Key Home = 260;
inline constexpr Key End = 261;
inline constexpr Key Ins = 262;
inline constexpr Key Del = 263;
inline constexpr Key PgUp = 264;
inline constexpr Key PgDn = 265;

inline constexpr Key CtrlLeft = 266;
inline constexpr Key CtrlRight = 267;
inline constexpr Key CtrlUp = 268;
inline constexpr Key CtrlDown = 269;
inline constexpr Key CtrlHome = 270;
inline constexpr Key CtrlEnd = 271;
inline constexpr Key CtrlIns = 272;
inline constexpr Key CtrlDel = 273;
inline constexpr Key CtrlPgUp = 274;
inline constexpr Key CtrlPgDn = 275;

inline constexpr Key ShiftTab = 276;
inline constexpr Key CtrlEnter = 277;
inline constexpr Key CtrlBreak = 278;
inline constexpr Key CtrlPrtSc = 279;
inline constexpr Key Ctrl2 = 280;
inline constexpr Key AltMinus = 281;
inline constexpr Key AltEquals = 282;
// A special key with no meaning of its own here (Alt with a punctuation
// mark, Shift or Alt with a cursor key, an unknown escape sequence, ...).
inline constexpr Key OtherSpecial = 283;
// A typed character that code page 437 does not have.
inline constexpr Key RefusedChar = 284;

// F1..F12 and their Shift, Ctrl and Alt forms: base + (n - 1).
inline constexpr Key F1 = 288;
inline constexpr Key ShiftF1 = 300;
inline constexpr Key CtrlF1 = 312;
inline constexpr Key AltF1 = 324;
// Alt with A..Z (either case) and with 0..9: base + offset.
inline constexpr Key AltA = 336;
inline constexpr Key Alt0 = 362;
inline constexpr Key Last = 371;

// The control codes by their key names.
inline constexpr Key Nul = 0;
inline constexpr Key CtrlA = 1;
inline constexpr Key CtrlB = 2;
inline constexpr Key CtrlC = 3;
inline constexpr Key CtrlD = 4;
inline constexpr Key CtrlE = 5;
inline constexpr Key CtrlF = 6;
inline constexpr Key CtrlG = 7;
inline constexpr Key Backspace = 8;  // Ctrl+H
inline constexpr Key Tab = 9;        // Ctrl+I
inline constexpr Key CtrlJ = 10;
inline constexpr Key CtrlK = 11;
inline constexpr Key CtrlL = 12;
inline constexpr Key Enter = 13;  // Ctrl+M
inline constexpr Key CtrlN = 14;
inline constexpr Key CtrlO = 15;
inline constexpr Key CtrlP = 16;
inline constexpr Key CtrlQ = 17;
inline constexpr Key CtrlR = 18;
inline constexpr Key CtrlS = 19;
inline constexpr Key CtrlT = 20;
inline constexpr Key CtrlU = 21;
inline constexpr Key CtrlV = 22;
inline constexpr Key CtrlW = 23;
inline constexpr Key CtrlX = 24;
inline constexpr Key CtrlY = 25;
inline constexpr Key CtrlZ = 26;
inline constexpr Key Esc = 27;  // Ctrl+[
inline constexpr Key CtrlBackslash = 28;
inline constexpr Key CtrlRightBracket = 29;
inline constexpr Key CtrlCaret = 30;
inline constexpr Key CtrlUnderscore = 31;
// Code 253 (the glyph of superscript two), which the line editor ignores.
inline constexpr Key SuperscriptTwo = 253;

constexpr Key FunctionKey(int n) { return F1 + n - 1; }
constexpr Key ShiftFunctionKey(int n) { return ShiftF1 + n - 1; }
constexpr Key CtrlFunctionKey(int n) { return CtrlF1 + n - 1; }
constexpr Key AltFunctionKey(int n) { return AltF1 + n - 1; }

// Alt with a character as the terminal sends it (Esc-prefixed): letters of
// either case, digits, '-' and '='; anything else is OtherSpecial.
constexpr Key AltKey(int ch) {
    if (ch >= 'a' && ch <= 'z') return AltA + (ch - 'a');
    if (ch >= 'A' && ch <= 'Z') return AltA + (ch - 'A');
    if (ch >= '0' && ch <= '9') return Alt0 + (ch - '0');
    if (ch == '-') return AltMinus;
    if (ch == '=') return AltEquals;
    return OtherSpecial;
}

}  // namespace keys
}  // namespace vorn
