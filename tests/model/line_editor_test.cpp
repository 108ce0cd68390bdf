/*
 * Drives the line editor with key codes and checks what each key leaves behind: the typed line,
 * the cursor index, insert mode, the returned result, the echoed cells and the bells counted on
 * the screen. StartEditor ties an EditorState to a TextScreen at the screen's current cursor, so a
 * prompt has to be written before it. After that each EditorStep changes both objects together.
 * Its last argument says whether another key is waiting, which decides whether a character enters
 * the line at once or is held in a group. The closing test mixes all of this at random and
 * compares the cursor and cells with the state.
 */
#include "model/line_editor.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "failure/failure.hpp"
#include "model/key_reader.hpp"

namespace vorn {
namespace {

using namespace keys;

std::vector<Key> Chars(const std::string& text) {
    std::vector<Key> out;
    // The cast keeps codes above 127 positive: where char is signed, '\xe9' would otherwise become
    // a negative key instead of 233.
    for (char c : text) out.push_back(static_cast<unsigned char>(c));
    return out;
}

// The screen and the state belong together, since the state's line starts at a place on this very
// screen. The result is that of the latest step alone.
struct Editing {
    TextScreen screen;
    EditorState state;
    EditorResult result = EditorResult::Continue;
};

// A line begun at row, column of an empty 80 x 25 screen.
Editing Fresh(int row = 1, int column = 1) {
    Editing e;
    e.screen = MakeTextScreen(80, 25, row, column);
    StartEditor(e.state, e.screen);
    return e;
}

// Types `typed` one key at a time (nothing waiting), then the keys.
Editing Type(const std::string& typed, const std::vector<Key>& then, int row = 5, int column = 1) {
    Editing e = Fresh(row, column);
    std::vector<Key> all = Chars(typed);
    all.insert(all.end(), then.begin(), then.end());
    // With no key waiting, each character goes into the line before the next key is handled. The
    // result is overwritten each time, so a test sees what the last key returned.
    for (Key k : all) e.result = EditorStep(e.state, e.screen, k, false);
    return e;
}

// One scenario and the state expected after it. The cursor is an index into the line counted from
// 0, not a screen column, and beeps is the total over both the typed text and the keys.
struct Row {
    const char* name;
    std::string typed;
    std::vector<Key> keys;
    std::string line;
    int cursor;
    bool insert;
    int beeps;
};

TEST(LineEditorTest, KeyTable) {
    // Eleven codes below 32 that go into the line as characters, hence the expected cursor of 11.
    // Code 20 is left out because it toggles the key line.
    const std::string ctrl = "\x01\x04\x0f\x10\x11\x13\x16\x17\x18\x19\x1a";
    // Tab fills with blanks up to the next multiple of 8. In the overtyping row the cursor stands
    // at index 1, so indexes 1 to 7 are overwritten, "ij" survives and the cursor ends at 8. With
    // insert on, the same blanks push the text right instead.
    const std::vector<Row> rows = {
        {"characters", "ab\xe9~ ", {}, "ab\xe9~ ", 5, false, 0},
        {"control codes entered", "", Chars(ctrl), ctrl, 11, false, 0},
        {"253 ignored", "ab", {SuperscriptTwo}, "ab", 2, false, 0},
        {"code 0 refused", "ab", {Nul}, "ab", 2, false, 1},
        {"overtype", "abc", {Home, 'x'}, "xbc", 1, false, 0},
        {"insert", "abc", {Home, Ins, 'x'}, "xabc", 1, true, 0},
        {"Ctrl+R switches", "abc", {Home, CtrlR, 'x', CtrlR, 'y'}, "xybc", 2, false, 0},
        {"Backspace", "abc", {Backspace}, "ab", 2, false, 0},
        {"Backspace inside", "abc", {Left, Backspace}, "ac", 1, false, 0},
        {"Backspace at index 0", "abc", {Home, Backspace}, "bc", 0, false, 0},
        {"Backspace on empty line", "", {Backspace}, "", 0, false, 0},
        {"Backspace keeps insert", "abc", {Ins, Backspace}, "ab", 2, true, 0},
        {"Del", "abc", {Home, Del}, "bc", 0, false, 0},
        {"Del at end", "abc", {Del}, "abc", 3, false, 0},
        {"Esc", "abc", {Left, Ins, Esc}, "", 0, false, 0},
        {"Ctrl+U", "abc", {Ins, CtrlU}, "", 0, false, 0},
        {"Ctrl+End", "abcdef", {Home, Right, Right, Ins, CtrlEnd}, "ab", 2, false, 0},
        {"Ctrl+E", "abcdef", {Left, Left, Ins, CtrlE}, "abcd", 4, false, 0},
        {"Left", "ab", {Ins, Left}, "ab", 1, false, 0},
        {"Left at index 0", "", {Left}, "", 0, false, 0},
        {"Ctrl+]", "ab", {CtrlRightBracket}, "ab", 1, false, 0},
        {"Right", "ab", {Home, Ins, Right}, "ab", 1, false, 0},
        {"Right at end enters a blank", "ab", {Ins, Right}, "ab ", 3, false, 0},
        {"Ctrl+Backslash",
         "ab",
         {Home, CtrlBackslash, CtrlBackslash, CtrlBackslash},
         "ab ",
         3,
         false,
         0},
        {"Home", "abc", {Ins, Home}, "abc", 0, false, 0},
        {"Ctrl+K", "abc", {CtrlK}, "abc", 0, false, 0},
        {"End", "abc", {Home, Ins, End}, "abc", 3, false, 0},
        {"Ctrl+N", "abc", {Home, CtrlN}, "abc", 3, false, 0},
        {"Ctrl+Left", "one, two", {Ins, CtrlLeft}, "one, two", 5, false, 0},
        {"Ctrl+Left twice", "one, two", {CtrlLeft, CtrlLeft}, "one, two", 0, false, 0},
        {"Ctrl+B over separators", "ab  cd ", {CtrlB}, "ab  cd ", 4, false, 0},
        {"Ctrl+Right", "one, two", {Home, Ins, CtrlRight}, "one, two", 5, false, 0},
        {"Ctrl+F to the end", "one, two", {Home, CtrlF, CtrlF}, "one, two", 8, false, 0},
        {"word characters", "a_b9\xe9z", {CtrlLeft}, "a_b9\xe9z", 5, false, 0},
        {"Tab at end", "abc", {Tab}, "abc     ", 8, false, 0},
        {"Tab on a tab stop", "abcdefgh", {Tab}, "abcdefgh        ", 16, false, 0},
        {"Tab overtypes", "abcdefghij", {Home, Right, Tab}, "a       ij", 8, false, 0},
        {"Tab inserts", "ab", {Home, Ins, Tab}, "        ab", 8, true, 0},
        {"Ctrl+J", "ab", {Ins, CtrlJ}, "ab", 2, false, 0},
        {"Ctrl+Enter", "ab", {Ins, CtrlEnter}, "ab", 2, false, 0},
        {"F1 to F12 do nothing",
         "ab",
         {Ins, F1, FunctionKey(7), FunctionKey(12)},
         "ab",
         2,
         true,
         0},
        {"other special keys ignored",
         "ab",
         {Ins, CtrlUp, CtrlDown, CtrlIns, CtrlDel, OtherSpecial},
         "ab",
         2,
         true,
         0},
        {"refused character", "ab", {Ins, RefusedChar}, "ab", 2, true, 1},
    };
    for (const Row& r : rows) {
        const Editing e = Type(r.typed, r.keys);
        EXPECT_EQ(e.state.line, r.line) << r.name;
        EXPECT_EQ(e.state.cursor, r.cursor) << r.name;
        EXPECT_EQ(e.state.insertMode, r.insert) << r.name;
        EXPECT_EQ(PendingChanges(e.screen).bells, r.beeps) << r.name;
        EXPECT_EQ(e.result, EditorResult::Continue) << r.name;
    }
}

TEST(LineEditorTest, RefusedKeysBeepOnceAndChangeNothing) {
    std::vector<Key> refused = {
        Up,       Down,  PgUp,  PgDn,      CtrlHome,       CtrlPgUp, CtrlPgDn, CtrlPrtSc,
        ShiftTab, CtrlG, CtrlL, CtrlCaret, CtrlUnderscore, Ctrl2,    AltMinus, AltEquals};
    // The range runs from Alt+A through Alt+9, so it relies on the letters being numbered before
    // the digits, and any code numbered between them is expected to be refused as well.
    for (Key k = AltA; k <= Alt0 + 9; ++k) refused.push_back(k);
    // Function keys are refused with Shift, Ctrl or Alt, while the plain ones in the key table are
    // ignored without a beep.
    for (int n = 1; n <= 12; ++n) {
        refused.push_back(ShiftFunctionKey(n));
        refused.push_back(CtrlFunctionKey(n));
        refused.push_back(AltFunctionKey(n));
    }
    for (Key k : refused) {
        // Left and Ins first bring the cursor to index 1 and turn insert on, so a refused key that
        // moved the cursor, edited the line or reset insert mode would show up below.
        const Editing e = Type("ab", {Left, Ins, k});
        EXPECT_EQ(PendingChanges(e.screen).bells, 1) << k;
        EXPECT_EQ(e.state.line, "ab") << k;
        EXPECT_EQ(e.state.cursor, 1) << k;
        EXPECT_TRUE(e.state.insertMode) << k;
    }
}

TEST(LineEditorTest, EnterAndBreak) {
    // Enter takes the whole line; the cursor stays where it stands.
    Editing e = Type("abc", {Left, Left, Enter}, 5, 10);
    EXPECT_EQ(e.result, EditorResult::Enter);
    EXPECT_EQ(e.state.line, "abc");
    // The line starts in column 10 and the cursor is at index 1 after two Lefts, which gives
    // column 11.
    EXPECT_EQ(CursorOf(e.screen).column, 11);
    EXPECT_EQ(CursorOf(e.screen).row, 5);
    // Ctrl-C and Ctrl+Break: the cursor goes to the end of the typed text.
    for (Key k : {CtrlC, CtrlBreak}) {
        // Home puts the cursor at index 0, so reaching index 4, column 58 + 4 = 62, can come from
        // the break key alone.
        e = Type("Pitt", {Home, k}, 5, 58);
        EXPECT_EQ(e.result, EditorResult::Break);
        EXPECT_EQ(e.state.cursor, 4);
        EXPECT_EQ(CursorOf(e.screen).column, 62);
    }
}

// Esc with a control key in one burst, as a terminal sends Alt with that key:
// the line and its cursor stay, no line is taken; Esc with Ctrl-C breaks, and
// the break text follows the whole of the typed text.
TEST(LineEditorTest, AltWithAControlKeyKeepsTheLine) {
    struct Burst {
        const char* name;
        std::string bytes;
        EditorResult result;
    };
    const std::vector<Burst> bursts = {
        {"Alt+Enter", "\x1b\r", EditorResult::Continue},
        {"Alt+Tab", "\x1b\t", EditorResult::Continue},
        {"Ctrl+Alt+U", "\x1b\x15", EditorResult::Continue},
        {"Ctrl+Alt+M", "\x1b\x0d", EditorResult::Continue},
        {"Alt+Ctrl-C", "\x1b\x03", EditorResult::Break},
    };
    for (const Burst& b : bursts) {
        Editing e = Type("Pitt", {Left, Left}, 5, 58);
        KeyReader reader = MakeKeyReader(KeySource::Terminal);
        ReadKeys(reader, b.bytes, 0);
        // Both bytes arrived in one read, so they decode to a single key. HasKey is asked after
        // NextKey has taken that key, and so reports what is still waiting behind it.
        while (const std::optional<Key> key = NextKey(reader)) {
            e.result = EditorStep(e.state, e.screen, *key, HasKey(reader));
        }
        // An empty read long after the burst would release an Esc still held back by the reader;
        // finding no key shows that both bytes were used up.
        ReadKeys(reader, {}, 1000);
        EXPECT_FALSE(HasKey(reader)) << b.name;
        EXPECT_EQ(e.result, b.result) << b.name;
        EXPECT_EQ(e.state.line, "Pitt") << b.name;
        EXPECT_EQ(PendingChanges(e.screen).bells, 0) << b.name;
        if (b.result == EditorResult::Break) {
            WritePlainText(e.screen, "*Break*");
            // The substring starts at offset 57, which is column 58. Had the cursor stayed at
            // index 2, the break text would have overwritten "tt".
            EXPECT_EQ(RowText(e.screen, 5).substr(57, 11), "Pitt*Break*") << b.name;
        } else {
            EXPECT_EQ(e.state.cursor, 2) << b.name;
            EXPECT_EQ(CursorOf(e.screen).column, 60) << b.name;
            EXPECT_EQ(RowText(e.screen, 5).substr(57, 5), "Pitt ") << b.name;
        }
    }
}

TEST(LineEditorTest, LineHoldsAtMost255Characters) {
    const std::string full(255, 'a');
    EXPECT_EQ(Type(full, {}).state.line, full);

    Editing e = Type(full, {'b'});
    EXPECT_EQ(e.state.line, full);
    EXPECT_EQ(PendingChanges(e.screen).bells, 1);
    // Overtyping a full line still works; inserting into it does not.
    e = Type(full, {Home, 'x', 'y'});
    EXPECT_EQ(e.state.line, "xy" + std::string(253, 'a'));
    EXPECT_EQ(PendingChanges(e.screen).bells, 0);
    e = Type(full, {Home, Ins, 'x'});
    EXPECT_EQ(e.state.line, full);
    EXPECT_EQ(PendingChanges(e.screen).bells, 1);
    // The blanks of Right and Tab count like typed characters.
    EXPECT_EQ(PendingChanges(Type(full, {Right}).screen).bells, 1);
    // The next tab stop after index 250 is 256. The blanks are refused as a whole: the line stays
    // at 250 rather than being filled up to 255.
    e = Type(std::string(250, 'a'), {Tab});  // 6 blanks would make 256
    EXPECT_EQ(e.state.line.size(), 250u);
    EXPECT_EQ(PendingChanges(e.screen).bells, 1);
    // Overtype near the end: only the characters that lengthen count.
    e = Type(full, {Left, Left, 'x', 'y', 'z'});
    EXPECT_EQ(e.state.line, std::string(253, 'a') + "xy");
    EXPECT_EQ(PendingChanges(e.screen).bells, 1);
}

// Feeds keys as if all were typed ahead: a key is waiting after each but the last.
void TypeAhead(Editing& e, const std::vector<Key>& keys) {
    for (std::size_t i = 0; i < keys.size(); ++i) {
        // The last key is passed with nothing waiting, so characters still held in the group are
        // entered before this returns.
        e.result = EditorStep(e.state, e.screen, keys[i], i + 1 < keys.size());
    }
}

TEST(LineEditorTest, CharactersTypedAheadAreEnteredInGroupsOf16) {
    Editing e = Fresh();
    const std::string text = "abcdefghijklmnopqrst";  // 20
    std::vector<std::size_t> lengths;
    for (std::size_t i = 0; i < text.size(); ++i) {
        EditorStep(e.state, e.screen, text[i], i + 1 < text.size());
        lengths.push_back(e.state.line.size());
    }
    // A full group is not entered by its own 16th character. The 17th key enters those 16 and
    // begins a new group, and the 20th, with nothing waiting, enters the remaining four.
    EXPECT_EQ(lengths, (std::vector<std::size_t>{0, 0, 0, 0, 0, 0, 0,  0,  0,  0,
                                                 0, 0, 0, 0, 0, 0, 16, 16, 16, 20}));
    EXPECT_EQ(RowText(e.screen, 1).substr(0, 21), text + " ");

    // A key that is not a character enters the group first.
    e = Fresh();
    // Left enters "abc" and then moves to index 2. The x is held because Enter is waiting, and
    // Enter puts it into the line over the c before taking the line.
    TypeAhead(e, {'a', 'b', 'c', Left, 'x', Enter});
    EXPECT_EQ(e.state.line, "abx");
    EXPECT_EQ(e.result, EditorResult::Enter);

    // A group that does not fit is refused whole, with one beep.
    e = Type(std::string(250, 'a'), {});
    TypeAhead(e, Chars("123456"));
    EXPECT_EQ(e.state.line, std::string(250, 'a'));
    EXPECT_EQ(PendingChanges(e.screen).bells, 1);
    // Five characters bring the line to exactly 255 and fit. The bell count is still 1 because it
    // adds up over the life of the screen, and that one is from the refused group above.
    TypeAhead(e, Chars("12345"));
    EXPECT_EQ(e.state.line, std::string(250, 'a') + "12345");
    EXPECT_EQ(PendingChanges(e.screen).bells, 1);
}

// Rows and columns count from 1 as on the screen, while the row's text is indexed from 0. A count
// running past the row's end gives a shorter string.
std::string Cells(const TextScreen& s, int row, int from, int count) {
    return RowText(s, row).substr(static_cast<std::size_t>(from - 1),
                                  static_cast<std::size_t>(count));
}

TEST(LineEditorTest, EchoRewritesFromTheChangeAndBlanksFreedCells) {
    TextScreen screen = MakeTextScreen(80, 25, 5, 1);
    SetColours(screen, 15, 1, 0);
    WriteText(screen, "Name? ");
    EditorState state;
    // Started after the prompt, the line begins in column 7, and nothing the editor does may touch
    // the six cells before it.
    StartEditor(state, screen);
    for (Key k : Chars("hello")) EditorStep(state, screen, k, false);
    EXPECT_EQ(Cells(screen, 5, 1, 12), "Name? hello ");
    // Background 1 in the high four bits and foreground 15 in the low four make 0x1F; column 11
    // holds the "o" of "hello".
    EXPECT_EQ(CellAt(screen, 5, 11).attr, 0x1F);

    EditorStep(state, screen, Home, false);
    EditorStep(state, screen, Del, false);
    // The line is one character shorter, so column 11, where its last letter stood, must be
    // blanked as well as the rest moved left.
    EXPECT_EQ(Cells(screen, 5, 1, 12), "Name? ello  ");
    EXPECT_EQ(CursorOf(screen).column, 7);
    // J is inserted to give "Jello", Right moves to index 2, and x then replaces the first l. The
    // cursor at index 3 is column 10.
    for (Key k : {Key{Ins}, Key{'J'}, Key{Right}, Key{'x'}}) EditorStep(state, screen, k, false);
    EXPECT_EQ(Cells(screen, 5, 1, 12), "Name? Jexlo ");  // Right switched insert off
    EXPECT_EQ(CursorOf(screen).column, 10);
    EditorStep(state, screen, Esc, false);
    EXPECT_EQ(Cells(screen, 5, 1, 13), "Name?        ");
    EXPECT_EQ(CursorOf(screen).column, 7);
    EXPECT_EQ(CursorOf(screen).row, 5);
}

TEST(LineEditorTest, CursorNeverStaysInTheFullLinePosition) {
    // The last character lands in column 80: the cursor goes on to column 1
    // of the next row at once, and the line end after Enter leaves it empty.
    Editing e = Type("abc", {}, 5, 78);
    EXPECT_EQ(Cells(e.screen, 5, 78, 3), "abc");
    EXPECT_EQ(CursorOf(e.screen).row, 6);
    EXPECT_EQ(CursorOf(e.screen).column, 1);
    EXPECT_EQ(EditorStep(e.state, e.screen, Enter, false), EditorResult::Enter);
    NewLine(e.screen);
    EXPECT_EQ(CursorOf(e.screen).row, 7);

    // A prompt that fills its row: typing starts on the next row.
    TextScreen screen = MakeTextScreen(80, 25, 24, 1);
    WriteText(screen, std::string(80, 'P'));
    EditorState state;
    // The prompt has filled row 24, the last row text uses here, so moving on to a fresh row
    // scrolls the screen once and carries the prompt up to row 23.
    StartEditor(state, screen);
    EXPECT_EQ(CursorOf(screen).row, 24);  // scrolled
    EXPECT_EQ(CursorOf(screen).column, 1);
    EXPECT_EQ(PendingChanges(screen).scrolls, 1);
    EXPECT_EQ(RowText(screen, 23), std::string(80, 'P'));

    // Moving right onto column 80's neighbour shows the character there.
    e = Type("abcdefghij", {Home, Right, Right, Right}, 5, 78);
    EXPECT_EQ(e.state.cursor, 3);
    EXPECT_EQ(CursorOf(e.screen).row, 6);
    EXPECT_EQ(CursorOf(e.screen).column, 1);
    EXPECT_EQ(EditorStep(e.state, e.screen, Left, false), EditorResult::Continue);
    EXPECT_EQ(CursorOf(e.screen).row, 5);
    EXPECT_EQ(CursorOf(e.screen).column, 80);
}

TEST(LineEditorTest, LineAcrossRowsScrollsAndShrinks) {
    // From column 71 of row 24: the line wraps onto a scrolled-in row 24.
    Editing e = Type("abcdefghijklmnop", {}, 24, 71);
    // Ten characters fill columns 71 to 80 and the other six need a new row, which costs one
    // scroll.
    EXPECT_EQ(PendingChanges(e.screen).scrolls, 1);
    EXPECT_EQ(Cells(e.screen, 23, 71, 10), "abcdefghij");
    EXPECT_EQ(Cells(e.screen, 24, 1, 7), "klmnop ");
    EditorStep(e.state, e.screen, Home, false);
    // The scroll moved the start of the line from row 24 to row 23, and Home has to follow it
    // there.
    EXPECT_EQ(CursorOf(e.screen).row, 23);
    EXPECT_EQ(CursorOf(e.screen).column, 71);
    // Enter inside the line: the cursor stays on the first row of the answer.
    EXPECT_EQ(EditorStep(e.state, e.screen, Enter, false), EditorResult::Enter);
    EXPECT_EQ(CursorOf(e.screen).row, 23);

    // Seven deletions leave nine characters, which fit in columns 71 to 79. The line no longer
    // reaches the second row, so the letters echoed there must be blanked.
    e = Type("abcdefghijklmnop", {Home, Del, Del, Del, Del, Del, Del, Del}, 10, 71);
    EXPECT_EQ(Cells(e.screen, 10, 71, 10), "hijklmnop ");
    EXPECT_EQ(Cells(e.screen, 11, 1, 7), "       ");
    e = Type("abcdefghijklmnop", {Esc}, 10, 71);
    EXPECT_EQ(Cells(e.screen, 10, 71, 10), std::string(10, ' '));
    EXPECT_EQ(Cells(e.screen, 11, 1, 7), std::string(7, ' '));
    EXPECT_EQ(CursorOf(e.screen).row, 10);
    EXPECT_EQ(CursorOf(e.screen).column, 71);
}

TEST(LineEditorTest, CtrlTTogglesTheKeyLine) {
    Editing e = Type("ab", {20});
    EXPECT_TRUE(KeyLineShown(e.screen));
    EXPECT_EQ(e.state.line, "ab");
    EditorStep(e.state, e.screen, 20, false);
    EXPECT_FALSE(KeyLineShown(e.screen));
}

// Random key streams: the line never exceeds 255 characters, the cursor
// always stands in a cell of the line, and the cells from the line's start on
// show exactly the line followed by blanks.
TEST(LineEditorTest, RandomKeyStreamsKeepTheInvariants) {
    // The fixed seed gives the same keys on each run, so a reported round or step can be
    // reproduced.
    std::mt19937 random(4242);
    const std::vector<Key> common = {Backspace, Del, Left, Right,    Home,      End,
                                     Ins,       Esc, Tab,  CtrlLeft, CtrlRight, CtrlEnd,
                                     Up,        F1,  3,    Enter};
    for (int round = 0; round < 40; ++round) {
        // Starting rows run from 18 to 24 and prompts from 0 to 78 characters, so lines begin in
        // different columns and those begun low on the screen scroll as they grow.
        TextScreen screen = MakeTextScreen(80, 25, 18 + round % 7, 1);
        WriteText(screen, std::string(static_cast<std::size_t>(round * 2), 'P'));
        EditorState state;
        StartEditor(state, screen);
        const int width = ScreenWidth(screen);
        // Gives the cursor's position as a cell number that scrolling does not change. Row 24,
        // column 71 is 23 * 80 + 70 = 1910, and after one scroll the same text in row 23 still
        // gives 1910.
        auto linear = [&] {
            return (CursorOf(screen).row - 1 + PendingChanges(screen).scrolls) * width +
                   CursorOf(screen).column - 1;
        };
        const int start = linear();
        for (int step = 0; step < 3000; ++step) {
            Key k;
            switch (random() % 3) {
                case 0: k = static_cast<Key>('a' + random() % 26); break;
                case 1: k = common[random() % common.size()]; break;
                default: k = static_cast<Key>(random() % (Last + 1)); break;
            }
            if (k == 20) continue;  // the key line is not what this checks
            // Three steps in four claim that a key is waiting, so that groups build up. The result
            // is ignored, and editing carries on in the same line even after Enter or a break.
            EditorStep(state, screen, k, random() % 4 != 0);
            ASSERT_LE(state.line.size(), 255u);
            ASSERT_GE(state.cursor, 0);
            ASSERT_LE(state.cursor, static_cast<int>(state.line.size()));
            if (!state.group.empty()) continue;  // echo is due once the group is entered
            ASSERT_GE(CursorOf(screen).column, 1);
            ASSERT_LE(CursorOf(screen).column, width);
            ASSERT_EQ(linear(), start + state.cursor) << "step " << step;
        }
        // End is not a character and nothing is waiting, so it enters any held group first; the
        // echo is then complete before the cells are compared.
        EditorStep(state, screen, End, false);
        // The cell number of the screen's top left corner: each scroll has pushed one row of cells
        // above it.
        const int top = PendingChanges(screen).scrolls * width;
        // Runs past the end of the line to the end of the last row but one, so leftovers of a
        // longer earlier line are found too. The bottom row is left out.
        for (int i = 0;
             start + i < (ScreenHeight(screen) - 1 + PendingChanges(screen).scrolls) * width; ++i) {
            const int at = start + i - top;
            if (at < 0) continue;
            const char want = i < static_cast<int>(state.line.size()) ? state.line[i] : ' ';
            // CellAt counts from 1, so offset 80 is row 2, column 1. The cast to char lets codes
            // above 127 compare equal to the line's own characters.
            ASSERT_EQ(static_cast<char>(CellAt(screen, at / width + 1, at % width + 1).ch), want)
                << "round " << round << " index " << i;
        }
    }
}

}  // namespace
}  // namespace vorn
