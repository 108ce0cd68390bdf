#include "terminal/terminal_adapter.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "terminal/pty_run.hpp"

namespace vorn {
namespace {

using test::Has;
using test::HasColour;
using test::Pty;
using test::TermRun;

TEST(TerminalAdapterTest, ClearAndScrollPaintBlanksWithoutBce) {
    for (const char* term : {"xterm-256color", "screen"}) {
        SCOPED_TRACE(term);
        const bool bce = std::string(term) == "xterm-256color";
        TermRun run(term);
        run.SetUp();
        run.Show();
        const std::string cleared = run.pty.Take();
        const auto blanks = std::count(cleared.begin(), cleared.end(), ' ');
        if (bce) {
            EXPECT_TRUE(Has(cleared, "\x1b[44m\x1b[H\x1b[2J"));
            EXPECT_LT(cleared.size(), 40u);
        } else {
            EXPECT_GE(blanks, 80 * 25 - 1);
            EXPECT_FALSE(Has(cleared, "\x1b[J"));
        }
        for (int i = 0; i < 25; ++i) run.Line(std::string(80, 'x'));
        run.Show();
        const std::string scrolled = run.pty.Take();
        const std::string blankRow(80, ' ');
        EXPECT_EQ(Has(scrolled, blankRow), !bce);
    }
}

TEST(TerminalAdapterTest, ControlCodesShowAsGlyphs) {
    for (bool utf8 : {true, false}) {
        TermRun run("xterm-256color", utf8);
        run.SetUp();
        run.Show();
        run.pty.Take();
        WriteText(run.screen,
                  "A\x1b"
                  "B\x07\xdb");
        run.Show();
        const std::string bytes = run.pty.Take();
        EXPECT_TRUE(Has(bytes, utf8 ? "A\xe2\x86\x90"
                                      "B\xe2\x80\xa2\xe2\x96\x88"
                                    : "A?B??"))
            << bytes;
        EXPECT_FALSE(Has(bytes, "\x07"));
    }
}

TEST(TerminalAdapterTest, OnlyChangesAreSent) {
    TermRun run("xterm-256color");
    run.SetUp();
    run.Line("first line");
    run.Ask("prompt ");
    run.pty.Take();
    const std::size_t writes = run.adapter.writeCalls;
    run.Show();
    EXPECT_EQ(run.adapter.writeCalls, writes);  // nothing changed, nothing written
    // from row 2, column 8 back to row 1, column 3
    for (int i = 0; i < 8 + 77; ++i) CursorBack(run.screen);
    WriteText(run.screen, "R");
    run.Show();
    const std::string bytes = run.pty.Take();
    EXPECT_EQ(run.adapter.writeCalls, writes + 1);
    EXPECT_TRUE(Has(bytes, "\x1b[1;3HR")) << bytes;
    EXPECT_FALSE(Has(bytes, "first"));
    EXPECT_FALSE(Has(bytes, "prompt"));
}

TEST(TerminalAdapterTest, CursorShapesAndBell) {
    struct Case {
        const char* term;
        const char* insert;
        const char* normal;
    };
    for (const Case& k :
         {Case{"xterm-256color", "\x1b[1 q", "\x1b[3 q"}, Case{"linux", "\x1b[?4c", "\x1b[?2c"}}) {
        SCOPED_TRACE(k.term);
        TermRun run(k.term);
        run.SetUp();
        ShowInputCursor(run.screen, CursorShape::Insert);
        Beep(run.screen);
        run.Show();
        const std::string insert = run.pty.Take();
        EXPECT_TRUE(Has(insert, k.insert));
        EXPECT_EQ(insert.back(), '\x07');
        ShowInputCursor(run.screen, CursorShape::Normal);
        run.Show();
        EXPECT_EQ(run.pty.Take(), k.normal);
        HideCursor(run.screen);
        run.Show();
        EXPECT_TRUE(Has(run.pty.Take(), "\x1b[?25l"));
    }
}

TEST(TerminalAdapterTest, ResizeKeepsTheModelAndStaysInside) {
    TermRun run("xterm-256color");
    run.SetUp();
    run.Ask("prompt ");
    run.pty.Take();
    run.pty.Resize(10, 40);
    for (int i = 0; i < 30; ++i) run.Line(std::string(80, 'y'));
    run.Ask("again ");
    const std::string bytes = run.pty.Take();
    EXPECT_EQ(ScreenWidth(run.screen), 80);
    EXPECT_EQ(ScreenHeight(run.screen), 25);
    EXPECT_FALSE(Has(bytes, "\x1b[1;24r"));  // no region the terminal no longer has
    EXPECT_FALSE(Has(bytes, "\x1b[11;"));
    EXPECT_FALSE(Has(bytes, ";41H"));
    EXPECT_FALSE(Has(bytes, std::string(41, 'y')));
    run.pty.Resize(25, 80);
    run.Show();
    const std::string back = run.pty.Take();
    EXPECT_TRUE(Has(back, "again")) << back;  // repainted once it fits again
}

// Rows written and scrolled away between two frames are painted on the top
// rows before they scroll off, so the terminal's history gets every one of
// them, in order; the bottom row is left alone.
TEST(TerminalAdapterTest, RowsThatScrollAwayAreSentBeforeTheyGo) {
    for (const char* term : {"xterm-256color", "screen", "linux"}) {
        SCOPED_TRACE(term);
        TermRun run(term);
        run.SetUp();
        run.Ask("first ");
        run.pty.Take();
        HideCursor(run.screen);
        for (int i = 0; i < 60; ++i) run.Line("line " + std::to_string(100 + i));
        run.Ask("again ");
        const std::string sent = run.pty.Take();
        // The text without the cursor's hiding, which may come inside a row.
        std::string bytes = sent;
        const std::string& civis = *run.adapter.caps.civis;
        for (std::size_t i; (i = bytes.find(civis)) != std::string::npos;) {
            bytes.erase(i, civis.size());
        }
        std::size_t at = 0;
        for (int i = 0; i < 60; ++i) {
            const std::string line = "line " + std::to_string(100 + i);
            const std::size_t found = bytes.find(line, at);
            ASSERT_NE(found, std::string::npos) << line;
            EXPECT_EQ(bytes.find(line, found + 1), std::string::npos) << line << " sent twice";
            at = found;
        }
        EXPECT_FALSE(Has(sent, "\x1b[25;"));                       // the bottom row is not touched
        EXPECT_EQ(sent.rfind("\x1b[1;25r") + 6, sent.rfind('r'));  // the region ends reset
    }
}

// A terminal smaller than the screen shows the rows down to the cursor, and
// the columns up to it; grown again, it shows the whole screen.
TEST(TerminalAdapterTest, SmallerTerminalShowsThePartAroundTheCursor) {
    TermRun run("xterm-256color");
    run.SetUp();
    for (int i = 1; i <= 23; ++i) run.Line("row " + std::to_string(i));
    run.Ask("Would you like a printout ? ");
    run.Key('x');
    run.pty.Take();
    run.pty.Resize(15, 60);
    run.Key('y');
    const std::string small = run.pty.Take();
    EXPECT_TRUE(Has(small, "row 10")) << small;  // model row 10 on the top row
    EXPECT_FALSE(Has(small, "row 9"));
    EXPECT_TRUE(Has(small, "Would you like a printout ? xy"));
    EXPECT_FALSE(Has(small, "\x1b[16;"));
    EXPECT_TRUE(Has(small, "\x1b[?25h"));  // the cursor is shown where it stands

    run.pty.Resize(25, 80);
    run.Show();
    const std::string grown = run.pty.Take();
    EXPECT_TRUE(Has(grown, "row 1\x1b[K"));
    EXPECT_TRUE(Has(grown, "row 9"));
    EXPECT_TRUE(Has(grown, "Would you like a printout ? xy"));

    // A cursor beyond the terminal's last column: the columns up to it.
    HideCursor(run.screen);
    NewLine(run.screen);
    run.Ask("What is the location to be used for these calculations ? ");
    run.pty.Resize(15, 40);
    for (char ch : std::string("Pittsburgh")) run.Key(ch);
    const std::string narrow = run.pty.Take();
    EXPECT_TRUE(Has(narrow, "calculations ? Pittsburgh")) << narrow;
    EXPECT_FALSE(Has(narrow, ";41H"));

    // Larger than the screen: all of it again at the top left, and beside and
    // below it the terminal's own blanks; no erase of a row reaches beside it.
    run.pty.Resize(40, 100);
    run.Show();
    const std::string large = run.pty.Take();
    const std::size_t below = large.find("\x1b[26;1H\x1b[J");
    ASSERT_NE(below, std::string::npos) << large;
    EXPECT_TRUE(Has(large, "\x1b[m\x1b[1;81H\x1b[K\x1b[2;81H\x1b[K"));
    EXPECT_TRUE(Has(large, "row 2" + std::string(75, ' ')));  // the top row, one scroll later
    EXPECT_EQ(large.find("\x1b[K", below), std::string::npos);
    EXPECT_FALSE(Has(large, "\x1b[2J"));

    // A scroll there brings in rows blank in the terminal's own colours beside
    // the screen; its own cells are painted blue.
    HideCursor(run.screen);
    NewLine(run.screen);
    run.Ask("next ");
    const std::string scrolled = run.pty.Take();
    EXPECT_TRUE(Has(scrolled, "\x1b[m\x1b[1;24r\x1b[24;1H\n\x1b[1;40r")) << scrolled;
    EXPECT_TRUE(Has(scrolled, "\x1b[44mnext" + std::string(76, ' ')));
}

// The screen is the console's 80 x 25 whatever the terminal's size at the
// start, so a run that started small shows, once grown, the whole of it.
TEST(TerminalAdapterTest, TheScreenIsTheConsolesWhateverTheSizeAtTheStart) {
    struct Size {
        int rows, cols;
    };
    for (const Size start : {Size{1, 1}, Size{12, 40}, Size{20, 60}, Size{43, 132}}) {
        SCOPED_TRACE(std::to_string(start.cols) + "x" + std::to_string(start.rows));
        TermRun run("xterm-256color", true, false, start.rows, start.cols);
        EXPECT_EQ(ScreenWidth(run.screen), 80);
        EXPECT_EQ(ScreenHeight(run.screen), 25);
        run.SetUp();
        run.Line(std::string(70, 'a') + "bcdefghij");
        run.Ask("prompt ");
        run.pty.Take();
        run.pty.Resize(25, 80);
        run.Show();
        const std::string grown = run.pty.Take();
        EXPECT_TRUE(Has(grown, std::string(70, 'a') + "bcdefghij")) << grown;  // one row
        EXPECT_TRUE(Has(grown, "\r\nprompt")) << grown;                        // on the row below
    }
    // Plain lines are never drawn again: the terminal's width, at which it
    // wraps them itself.
    TermRun plain("dumb", true, false, 12, 40);
    EXPECT_EQ(ScreenWidth(plain.screen), 40);
    EXPECT_EQ(ScreenHeight(plain.screen), 12);
}

TEST(TerminalAdapterTest, StandardRunByteFigures) {
    for (const char* term : {"xterm-256color", "linux", "screen"}) {
        SCOPED_TRACE(term);
        TermRun run(term);
        run.SetUp();
        run.Line("      Calculations for the Location of Geosynchronous KU Satellites over");
        run.Line("                                North America");
        run.Line("");
        run.Line("                              by Brindlewhistle");
        run.Line("");
        SetColours(run.screen, 15, 1, 0);
        run.Ask("What is the location to be used for these calculations ? ");
        run.Answer("Pittsburgh");
        run.Line("");
        run.Line("What is the Latitude (Deg, Min)?");
        run.Ask("(note that Pittsburgh is 40,30)     ");
        run.Answer("40,30");
        run.Line("What is the Longitude (Deg, Min)?");
        run.Ask("(note that Pittsburgh is 79,55)     ");
        run.Answer("79,55");
        run.Ask("What is the Magnetic Variation (note that Pittsburgh is 6.5) ");
        run.Answer("6.5");
        run.Line("      Calculations for the Location of Geosynchronous KU Satellite over");
        run.Line("                                North America");
        run.Line("                              by Brindlewhistle");
        run.Line("");
        run.Line("         for the city of   Pittsburgh");
        run.Line("         At a Latitude of   40.50");
        run.Line("         At a Longitude of  79.92");
        run.Line("Satellite...........Sat Loc....Elev....Azimuth.....Polarity");
        run.Line(std::string(59, '-'));
        run.Line("");
        for (int i = 0; i < 21; ++i) {
            char row[64];
            std::snprintf(row, sizeof row, "%-20s%5.1f     %6.2f    %6.2f    ",
                          ("Satellite " + std::to_string(i)).c_str(), 69.0 + 4 * i, 40.0 - i * 0.37,
                          200.0 + i * 3.1);
            run.Line(row);
        }
        SetColours(run.screen, 12, 1, 0);
        run.Ask("Would you like a printout ? ");
        std::size_t bytes = run.pty.Take().size();
        run.Key('n');
        const std::size_t typed = run.pty.Take().size();
        HideCursor(run.screen);
        NewLine(run.screen);
        run.End();
        bytes += typed + run.pty.Take().size();

        const bool bce = std::string(term) != "screen";
        const std::size_t placed = run.placed + (bce ? 0 : run.blanked);
        const double ratio = static_cast<double>(bytes) / static_cast<double>(placed);
        std::printf(
            "%s: standard run %zu bytes for %zu characters placed into cells (%.2f per character);"
            " one character typed at the end of an input line: %zu bytes\n",
            term, bytes, placed, ratio, typed);
        EXPECT_LE(ratio, 1.5);
        EXPECT_LE(typed, 16u);
        EXPECT_GE(typed, 1u);
    }
}

// A terminal with automatic margins that wraps at once (am without xenl)
// scrolls when its bottom-right cell is written: that cell is never sent.
// One that defers the wrap gets it like any other. The terminal has 24 rows,
// so its bottom row shows the screen's 24th, where text can be written.
TEST(TerminalAdapterTest, BottomRightCornerOnlyWhereTheWrapWaits) {
    const struct {
        const char* term;
        bool cornerSent;
    } cases[] = {{"ansi", false},   {"cons25", false}, {"sun", false},
                 {"pcansi", false}, {"linux", true},   {"xterm-256color", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.term);
        TermRun run(c.term, false, false, 24, 80);
        ASSERT_TRUE(run.adapter.caps.cup.has_value()) << "no terminfo entry";
        ASSERT_EQ(run.adapter.caps.am && !run.adapter.caps.xenl, !c.cornerSent);
        run.SetUp();
        for (int row = 1; row < 24; ++row) NewLine(run.screen);
        run.Show();
        run.pty.Take();
        WriteText(run.screen, std::string(79, 'a') + "Q");
        run.Show();
        const std::string bytes = run.pty.Take();
        EXPECT_TRUE(Has(bytes, std::string(79, 'a'))) << "the bottom row not painted";
        EXPECT_EQ(Has(bytes, "Q"), c.cornerSent) << bytes;
    }
}

}  // namespace
}  // namespace vorn
