/*
 * Checks the text screen as a grid of cells, each holding a character and a colour attribute,
 * driven through free functions on a TextScreen value. Text and line ends move a cursor counted
 * from 1; rows 1 to 24 scroll as a window while row 25 stays put for the key line. Scrolls and
 * clears also pile up as pending changes until TakeChanges collects them. Most tests start from
 * SetUpScreen, so an untouched cell is blank in light red on blue.
 */
#include "model/text_screen.hpp"

#include <gtest/gtest.h>

#include <string>

#include "failure/failure.hpp"
#include "model/screen_sink.hpp"

namespace vorn {
namespace {

// The background is the high four bits and the foreground the low four: 1 * 16 + 12 = 0x1C.
constexpr unsigned char kRedOnBlue = 0x1C;
constexpr unsigned char kWhiteOnBlue = 0x1F;

// The program's set-up: colour text, light red on blue, cleared.
TextScreen SetUpScreen() {
    TextScreen s = MakeTextScreen(80, 25);
    SelectTextMode(s);
    SetColours(s, 12, 1, 0);
    // Comes after the colours because the clear fills the cells with the attribute in force.
    ClearScreen(s);
    return s;
}

// Compares the whole row, blanks included, in both text and colour. The text may be at most 80
// characters, or the unsigned padding length wraps round.
bool RowIs(const TextScreen& s, int row, const std::string& text, unsigned char attr) {
    const std::string padded = text + std::string(80 - text.size(), ' ');
    if (RowText(s, row) != padded) return false;
    for (int c = 1; c <= ScreenWidth(s); ++c) {
        if (CellAt(s, row, c).attr != attr) return false;
    }
    return true;
}

TEST(TextScreenTest, AttributeFromColours) {
    struct Case {
        int fg, bg;
        unsigned char attr;
    };
    // A foreground above 15 keeps only its low four bits in the low half: 17 on 9 gives 1 there,
    // hence 0x91.
    for (const Case& k : {Case{12, 1, 0x1C}, Case{15, 1, 0x1F}, Case{7, 0, 0x07}, Case{17, 9, 0x91},
                          Case{31, 15, 0xFF}}) {
        TextScreen s = MakeTextScreen(80, 25);
        SetColours(s, k.fg, k.bg, 0);
        EXPECT_EQ(ColoursOf(s).attribute, k.attr) << k.fg << " on " << k.bg;
    }
}

TEST(TextScreenTest, ColoursOutOfRangeAreAnIllegalFunctionCall) {
    struct Case {
        int fg, bg, border;
    };
    for (const Case& k : {Case{32, 1, 0}, Case{-1, 1, 0}, Case{12, 16, 0}, Case{12, 1, 16}}) {
        TextScreen s = MakeTextScreen(80, 25);
        try {
            SetColours(s, k.fg, k.bg, k.border);
            ADD_FAILURE() << "accepted " << k.fg << "," << k.bg << "," << k.border;
        } catch (const RunEnding& e) {
            EXPECT_EQ(e.code, FailureCode::IllegalFunctionCall);
        }
        // A refused call leaves the starting attribute alone. In the last case only the border is
        // wrong, so all three values must be checked before the colours are stored.
        EXPECT_EQ(ColoursOf(s).attribute, 0x07);
    }
}

TEST(TextScreenTest, ClearAfterRedOnBlueBlanksAllRowsBlue) {
    // The cursor starts at row 10, column 30, which is offset 29 in the row's text.
    TextScreen s = MakeTextScreen(80, 25, 10, 30);
    WriteText(s, "left by the shell");
    SelectTextMode(s);
    EXPECT_EQ(RowText(s, 10).substr(29, 4), "left");  // colour text is left untouched
    SetColours(s, 12, 1, 0);
    ClearScreen(s);
    for (int r = 1; r <= 25; ++r) EXPECT_TRUE(RowIs(s, r, "", kRedOnBlue)) << "row " << r;
    EXPECT_EQ(CursorOf(s).row, 1);
    EXPECT_EQ(CursorOf(s).column, 1);
}

TEST(TextScreenTest, TitleKeepsItsColourAfterTheSecondSetting) {
    TextScreen s = SetUpScreen();
    WriteText(s, "TITLE");
    NewLine(s);
    SetColours(s, 15, 1, 0);
    WriteText(s, "next");
    EXPECT_TRUE(RowIs(s, 1, "TITLE", kRedOnBlue));
    EXPECT_EQ(CellAt(s, 2, 1).attr, kWhiteOnBlue);
    EXPECT_EQ(CellAt(s, 2, 5).attr, kRedOnBlue);  // blank from the clear, not yet written
}

TEST(TextScreenTest, LineEndOnRow24ScrollsTheWindowOnly) {
    TextScreen s = SetUpScreen();
    SetColours(s, 15, 1, 0);
    for (int r = 1; r <= 24; ++r) {
        WriteText(s, "row " + std::to_string(r));
        // No line end after row 24, so the single scroll comes from the call below the loop.
        if (r < 24) NewLine(s);
    }
    NewLine(s);
    for (int r = 1; r <= 23; ++r) {
        // The trailing space keeps "row 2" from matching "row 20".
        const std::string text = "row " + std::to_string(r + 1) + " ";
        EXPECT_EQ(RowText(s, r).substr(0, text.size()), text);
    }
    // The row opened by the scroll takes the current colours, while row 25 still has those of the
    // clear.
    EXPECT_TRUE(RowIs(s, 24, "", kWhiteOnBlue));
    EXPECT_TRUE(RowIs(s, 25, "", kRedOnBlue));
    EXPECT_EQ(CursorOf(s).row, 24);
    EXPECT_EQ(CursorOf(s).column, 1);
    EXPECT_EQ(PendingChanges(s).scrolls, 1);
}

TEST(TextScreenTest, FullLineAndWrap) {
    struct Case {
        int startRow;
        bool eightyFirst;  // an 81st character instead of NewLine
        int row, column;
        int scrolls;
    };
    for (const Case& k : {Case{5, false, 6, 1, 0}, Case{5, true, 6, 2, 0},
                          Case{24, false, 24, 1, 1}, Case{24, true, 24, 2, 1}}) {
        TextScreen s = SetUpScreen();
        for (int r = 1; r < k.startRow; ++r) NewLine(s);
        WriteText(s, std::string(80, 'x'));
        // A full line leaves the cursor waiting at column 81 instead of wrapping at once. A line
        // end then moves down one row, not two, and an 81st character wraps first and lands in
        // column 1.
        EXPECT_EQ(CursorOf(s).column, 81);
        EXPECT_EQ(CursorColumn(s), 81);
        if (k.eightyFirst) {
            WriteText(s, "y");
        } else {
            NewLine(s);
        }
        EXPECT_EQ(CursorOf(s).row, k.row) << "from row " << k.startRow;
        EXPECT_EQ(CursorOf(s).column, k.column);
        EXPECT_EQ(PendingChanges(s).scrolls, k.scrolls);
        if (k.eightyFirst) {
            EXPECT_EQ(CellAt(s, k.row, 1).ch, 'y');
        }
    }
}

TEST(TextScreenTest, KeyLineTwice) {
    TextScreen s = SetUpScreen();
    SetColours(s, 15, 1, 0);
    ToggleKeyLine(s);
    std::string keys(80, ' ');
    for (int k = 1; k <= 10; ++k) {
        // Ten fields of 8 columns: key 10 starts at offset 9 * 8 = 72. Replacing as many
        // characters as are inserted keeps the row at 80.
        keys.replace(static_cast<std::size_t>((k - 1) * 8), std::to_string(k).size(),
                     std::to_string(k));
    }
    EXPECT_EQ(RowText(s, 25), keys);
    EXPECT_EQ(RowText(s, 25).substr(72, 2), "10");
    EXPECT_EQ(CellAt(s, 25, 1).attr, kWhiteOnBlue);
    ToggleKeyLine(s);
    // Switching the line off blanks row 25 in the current colours, not those of the clear.
    EXPECT_TRUE(RowIs(s, 25, "", kWhiteOnBlue));
    EXPECT_EQ(CursorOf(s).row, 1);
}

// 44 lines, as a run in which every answer fits on its line writes them.
TEST(TextScreenTest, StandardRunLeavesTheLast23LinesAndChangesNothingAtTheEnd) {
    TextScreen s = SetUpScreen();
    for (int line = 1; line <= 44; ++line) {
        if (line == 6) SetColours(s, 15, 1, 0);
        if (line == 44) SetColours(s, 12, 1, 0);
        WriteText(s, "line " + std::to_string(line));
        NewLine(s);
    }
    // A copy, so that the hand-back can be compared cell by cell with what was there before.
    const TextScreen before = s;
    HandBackScreen(s);
    for (int r = 1; r <= 25; ++r) {
        EXPECT_TRUE(std::ranges::equal(RowCells(s, r), RowCells(before, r))) << "row " << r;
    }
    for (int r = 1; r <= 23; ++r) {
        // Of 44 line ends, 23 move the cursor down to row 24 and 21 scroll, so row r shows line r
        // + 21.
        EXPECT_EQ(RowText(s, r).substr(0, 8), "line " + std::to_string(r + 21) + " ");
    }
    EXPECT_TRUE(RowIs(s, 25, "", kRedOnBlue));
    EXPECT_EQ(CursorOf(s).row, 24);
    EXPECT_EQ(CursorOf(s).column, 1);
    EXPECT_TRUE(CursorOf(s).visible);
    EXPECT_EQ(CursorOf(s).shape, CursorShape::Normal);
}

TEST(TextScreenTest, HandBackRemovesKeyLineInGreyOnBlack) {
    TextScreen s = SetUpScreen();
    ToggleKeyLine(s);
    ShowInputCursor(s, CursorShape::Insert);
    HandBackScreen(s);
    // Unlike ToggleKeyLine, the hand-back ignores the current colours here and blanks with 0x07.
    EXPECT_TRUE(RowIs(s, 25, "", 0x07));
    EXPECT_TRUE(RowIs(s, 24, "", kRedOnBlue));
    EXPECT_EQ(CursorOf(s).shape, CursorShape::Normal);
}

TEST(TextScreenTest, SelectTextModeAndHandBackKeepWhatIsShown) {
    TextScreen s = MakeTextScreen(80, 25, 3, 1);
    SetColours(s, 12, 1, 0);  // colours set before the mode is chosen
    WriteText(s, "old");
    SelectTextMode(s);
    EXPECT_EQ(RowText(s, 3).substr(0, 3), "old");
    SetColours(s, 12, 1, 0);
    ClearScreen(s);
    WriteText(s, "table");
    HandBackScreen(s);
    // The mode never changes, so the table stays.
    EXPECT_EQ(RowText(s, 1).substr(0, 5), "table");
}

TEST(TextScreenTest, HandBackBeforeAnyScreenOperationDoesNothing) {
    TextScreen s = MakeTextScreen(80, 25);
    HandBackScreen(s);
    // Making a screen does not count as starting it, so the hand-back has nothing to restore and
    // leaves the cursor hidden.
    EXPECT_FALSE(Started(s));
    EXPECT_FALSE(CursorOf(s).visible);
}

TEST(TextScreenTest, CursorBackStepsToTheRowAbove) {
    TextScreen s = SetUpScreen();
    NewLine(s);
    CursorBack(s);
    EXPECT_EQ(CursorOf(s).row, 1);
    EXPECT_EQ(CursorOf(s).column, 80);
    // 79 steps reach column 1; the 80th has no row above to go to and stays.
    for (int i = 0; i < 80; ++i) CursorBack(s);  // the last one at row 1, column 1
    EXPECT_EQ(CursorOf(s).row, 1);
    EXPECT_EQ(CursorOf(s).column, 1);
}

TEST(TextScreenTest, RedirectedOutputTakesTextButNotEcho) {
    TextScreen s = SetUpScreen();
    RedirectOutput(s);
    WriteText(s, "Would you like a printout ? ");
    // The 28 characters went to the redirected output, yet the column still advances to 29.
    EXPECT_EQ(CursorColumn(s), 29);
    EchoText(s, "y");
    NewLine(s);
    WriteText(s, "ab");
    EXPECT_EQ(TakeRedirected(s), "Would you like a printout ? \r\nab");
    EXPECT_EQ(CursorColumn(s), 3);
    // The echo starts in column 1 of the cells because the redirected prompt never reached them.
    EXPECT_EQ(RowText(s, 1).substr(0, 2), "y ");
    ClearScreen(s);  // still acts on the cells
    EXPECT_TRUE(RowIs(s, 1, "", kRedOnBlue));
}

TEST(TextScreenTest, PlainTextKeepsTheCellColours) {
    TextScreen s = SetUpScreen();
    SetColours(s, 15, 1, 0);
    WritePlainText(s, "*Break*");
    EXPECT_EQ(CellAt(s, 1, 1).ch, '*');
    // Only the character changes: the cell keeps the attribute from the clear although 15 on 1 is
    // set.
    EXPECT_EQ(CellAt(s, 1, 1).attr, kRedOnBlue);
}

TEST(TextScreenTest, ScrolledRowsAreKeptOnlyWhenAsked) {
    for (bool keep : {false, true}) {
        TextScreen s = SetUpScreen();
        // Discards the clear recorded during set-up; otherwise the later check that cleared is
        // false would fail.
        TakeChanges(s);
        if (keep) KeepScrolledRows(s);
        for (int line = 1; line <= 26; ++line) {
            WriteText(s, std::string("L").append(std::to_string(line)));
            NewLine(s);
        }
        // 26 line ends from row 1 are 23 moves and 3 scrolls, counted whether or not the rows are
        // kept.
        EXPECT_EQ(PendingChanges(s).scrolls, 3);
        ASSERT_EQ(PendingChanges(s).scrolledCells.size(), keep ? 3u * 80 : 0u);
        const ScreenChanges taken = TakeChanges(s);
        EXPECT_EQ(taken.scrolls, 3);
        EXPECT_FALSE(taken.cleared);
        EXPECT_EQ(PendingChanges(s).scrolls, 0);
        EXPECT_TRUE(PendingChanges(s).scrolledCells.empty());
        // The cursor is on row 24, so this scrolls once and gives the clear something to drop.
        NewLine(s);
        ClearScreen(s);  // drops what was not yet taken
        EXPECT_EQ(PendingChanges(s).scrolls, 0);
        EXPECT_TRUE(PendingChanges(s).scrolledCells.empty());
        EXPECT_TRUE(PendingChanges(s).cleared);
    }
}

TEST(TextScreenTest, ScrolledCellsKeepTheirColoursNewestLast) {
    TextScreen s = SetUpScreen();
    KeepScrolledRows(s);
    for (int line = 1; line <= 26; ++line) {
        SetColours(s, line == 2 ? 15 : 12, 1, 0);
        WriteText(s, "L");
        WriteText(s, std::to_string(line));
        NewLine(s);
    }
    // A reference into the screen, so it also shows the rows added by the loop below, provided
    // nothing takes the changes in between.
    const std::vector<Cell>& kept = PendingChanges(s).scrolledCells;
    ASSERT_EQ(kept.size(), 3u * 80);
    // Rows lie end to end, 80 cells each, so index 80 is the first cell of the second scrolled
    // row, "L2".
    EXPECT_EQ(kept[80], (Cell{'L', kWhiteOnBlue}));
    EXPECT_EQ(kept[81], (Cell{'2', kWhiteOnBlue}));
    EXPECT_EQ(kept[160 + 1], (Cell{'3', kRedOnBlue}));
    EXPECT_EQ(kept[160 + 79].attr, kRedOnBlue);

    // Only the newest few thousand rows are kept, the newest last.
    for (int line = 27; line <= 9000; ++line) {
        WriteText(s, "L");
        WriteText(s, std::to_string(line));
        NewLine(s);
    }
    const std::size_t rows = kept.size() / 80;
    EXPECT_LE(rows, 4096u);
    EXPECT_GE(rows, 2048u);
    // The last row to scroll off is 9000 - 23 = 8977, and offset 4 is its final digit.
    EXPECT_EQ(kept[(rows - 1) * 80 + 4], (Cell{'7', kRedOnBlue}));  // "L8977"
    // The count covers every scroll, including those whose rows are no longer kept.
    EXPECT_EQ(PendingChanges(s).scrolls, 9000 - 23);
}

TEST(TextScreenTest, ScreenSinkIsTheCursorColumnAndTheWidth) {
    TextScreen s = SetUpScreen();
    ScreenSink sink(s);
    EXPECT_EQ(sink.Column(), 0);
    EXPECT_EQ(sink.Width(), 80);
    for (int i = 0; i < 80; ++i) sink.PutChar(static_cast<unsigned char>(i == 0 ? 0xDB : 'x'));
    // The sink counts from 0, one less than the cursor column, so a full line reads 80 where the
    // cursor is at 81.
    EXPECT_EQ(sink.Column(), 80);
    EXPECT_EQ(CellAt(s, 1, 1).ch, 0xDB);
    sink.PutLineEnd();
    EXPECT_EQ(sink.Column(), 0);
    EXPECT_EQ(CursorOf(s).row, 2);
}

}  // namespace
}  // namespace vorn
