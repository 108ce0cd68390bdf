#include "terminal/terminal_adapter.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "terminal/pty_run.hpp"

namespace vorn {
namespace {

using test::Has;
using test::HasColour;
using test::Pty;
using test::TermRun;

struct ColourCase {
    const char* term;
    const char* redOnBlue;    // what 12 on 1 sends after a reset
    const char* whiteOnBlue;  // what changes to 15 on 1
    const char* regionSet;
    const char* regionReset;
    const char* cursorShown;  // the end of the hand-back
};

TEST(TerminalAdapterTest, ColoursScrollRegionAndHandBack) {
    const ColourCase cases[] = {
        {"xterm-256color", "\x1b(B\x1b[m\x1b[91m\x1b[44m", "\x1b[97m", "\x1b[1;24r", "\x1b[1;25r",
         "\x1b[?12l\x1b[?25h\x1b[24;1H"},
        {"screen", "\x1b[m\x0f\x1b[1m\x1b[31m\x1b[44m", "\x1b[37m", "\x1b[1;24r", "\x1b[1;25r",
         "\x1b[34h\x1b[?25h\x1b[24;1H"},
        {"linux", "\x1b[m\x0f\x1b[1m\x1b[31m\x1b[44m", "\x1b[37m", "\x1b[1;24r", "\x1b[1;25r",
         "\x1b[?25h\x1b[?0c\x1b[24;1H"},
        {"vt100", nullptr, nullptr, "\x1b[1;24r", "\x1b[1;25r", "\x1b[m\x0f\x1b[24;1H"},
    };
    for (const ColourCase& k : cases) {
        SCOPED_TRACE(k.term);
        TermRun run(k.term);
        run.SetUp();
        run.Line("      Calculations");
        SetColours(run.screen, 15, 1, 0);
        run.Ask("What is the location to be used for these calculations ? ");
        const std::string first = run.pty.Take();
        run.Answer("x");
        for (int i = 0; i < 30; ++i) run.Line("row " + std::to_string(i));
        run.Ask("Would you like a printout ? ");
        const std::string scrolled = run.pty.Take();
        run.Answer("n");
        const std::size_t writes = WriteCalls(run.adapter);
        run.End();
        const std::string end = run.pty.Take();
        EXPECT_EQ(WriteCalls(run.adapter), writes + 1);  // the hand-back is one write as well

        const std::string all = first + scrolled + end;
        EXPECT_FALSE(Has(all, "\x1b[?1049h"));  // no alternate screen
        if (k.redOnBlue) {
            EXPECT_TRUE(HasColour(first));
            EXPECT_TRUE(Has(first, k.redOnBlue));
            EXPECT_TRUE(Has(first, std::string(k.whiteOnBlue) + "What is the location"));
        } else {
            EXPECT_FALSE(HasColour(all));
        }
        // The region is set only around the scrolls, and reset within the
        // same write: between writes the terminal holds none.
        EXPECT_TRUE(Has(scrolled, k.regionSet));
        EXPECT_GT(scrolled.rfind(k.regionReset), scrolled.rfind(k.regionSet));
        EXPECT_NE(scrolled.rfind(k.regionReset), std::string::npos);
        EXPECT_TRUE(Has(end, k.regionReset));
        EXPECT_EQ(end.substr(end.size() - std::strlen(k.cursorShown)), k.cursorShown);
        EXPECT_FALSE(Lost(run.adapter));
    }
}

TEST(TerminalAdapterTest, NoColourConventionGivesAMonochromeScreen) {
    TermRun run("xterm-256color", true, true);
    run.SetUp();
    run.Ask("prompt ");
    const std::string bytes = run.pty.Take();
    EXPECT_TRUE(Has(bytes, "prompt "));
    EXPECT_FALSE(HasColour(bytes));
}

// Without bce an erase fills with the terminal's default background, so the

// blue is painted with blanks; with bce one clear does it.

// Terminals that cannot address the cursor get plain lines, rows that

// scrolled away between two frames included.

TEST(TerminalAdapterTest, LineByLineWithoutCursorAddressing) {
    for (const char* term : {"dumb", "no-such-terminal", ""}) {
        SCOPED_TRACE(term);
        TermRun run(term);
        EXPECT_TRUE(ProfileOf(run.adapter).lineByLine);
        run.SetUp();
        run.Line("title");
        run.Ask("What is it ? ");
        EXPECT_EQ(run.pty.Take(), "title\r\nWhat is it ? ");
        run.Key('a');
        run.Key('b');
        EXPECT_EQ(run.pty.Take(), "ab");
        HideCursor(run.screen);
        CursorBack(run.screen);
        EchoText(run.screen, " ");  // the editor's backspace: rewrite, blank, step back
        CursorBack(run.screen);
        run.Show();
        EXPECT_EQ(run.pty.Take(), "\rWhat is it ? a \rWhat is it ? a");
        NewLine(run.screen);
        std::string expected = "\r\n";
        for (int i = 0; i < 40; ++i) {
            run.Line("row " + std::to_string(i));
            expected += "row " + std::to_string(i) + "\r\n";
        }
        run.End();
        EXPECT_EQ(run.pty.Take(), expected);
        EXPECT_TRUE(SignalHandBackBytes(run.adapter).empty());
    }
}

// The hand-back leaves the shell the start of a line below everything the
// run drew: the echo-only display (standard output redirected, so only the
// typed answers are on the terminal, all on one row), text the cursor stands
// after, a last row at the terminal's bottom, and the same on a terminal
// shown line by line.
TEST(TerminalAdapterTest, TheHandBackLeavesAFreshLine) {
    struct Case {
        const char* what;
        const char* term;
        bool echoOnly;
        int rowsAfter;  // the terminal's height at the end; 0 for unchanged
        const char* end;
    };
    const Case cases[] = {
        {"echo only", "xterm-256color", true, 0, "\x1b[?12l\x1b[?25h\x1b[2;1H"},
        {"after text", "xterm-256color", false, 0, "\x1b[?12l\x1b[?25h\x1b[24;1H"},
        {"at the bottom", "xterm-256color", false, 10, "\x1b[?12l\x1b[?25h\x1b[10;1H\n"},
        {"echo only, line by line", "dumb", true, 0, "\r\n"},
        {"after text, line by line", "dumb", false, 0, "\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TermRun run(c.term);
        if (c.echoOnly) RedirectOutput(run.screen);
        run.SetUp();
        for (int i = 0; i < (c.echoOnly ? 0 : 20); ++i) run.Line("row");
        for (const char* answer : {"Pittsburgh", "40,30"}) {
            run.Ask("* ");
            run.Answer(answer);
        }
        if (!c.echoOnly) {
            // a last answer whose line end never came, as before "*Break*"
            run.Ask("* ");
            for (const char ch : std::string_view("40,30")) run.Key(ch);
        }
        if (c.rowsAfter > 0) run.pty.Resize(c.rowsAfter, 80);
        run.Show();
        run.pty.Take();
        run.End();
        const std::string end = run.pty.Take();
        EXPECT_TRUE(end.ends_with(c.end)) << testing::PrintToString(end);
    }
}

TEST(TerminalAdapterTest, NoTerminalActsOnTheModelAlone) {
    TerminalAdapter adapter = OpenTerminalAdapter(-1, "xterm-256color", Utf8Charset(), false);
    TextScreen screen = MakeScreenFor(adapter);
    EXPECT_EQ(ScreenWidth(screen), 80);
    EXPECT_EQ(ScreenHeight(screen), 25);
    SetColours(screen, 12, 1, 0);
    ClearScreen(screen);
    for (int i = 0; i < 30; ++i) NewLine(screen);
    Beep(screen);
    ShowFrame(adapter, screen);
    EXPECT_EQ(PendingChanges(screen).scrolls, 0);
    EXPECT_EQ(PendingChanges(screen).bells, 0);
    HandBackTerminal(adapter, screen);
    EXPECT_EQ(WriteCalls(adapter), 0u);
    EXPECT_FALSE(Lost(adapter));
}

TEST(TerminalAdapterTest, LostTerminalEndsQuietly) {
    TermRun run("xterm-256color");
    run.SetUp();
    close(run.pty.master);
    run.pty.master = -1;
    run.Show();  // the slave side now fails with EIO
    EXPECT_TRUE(Lost(run.adapter));
    const std::size_t writes = WriteCalls(run.adapter);
    run.Line("more");
    run.End();
    EXPECT_EQ(WriteCalls(run.adapter), writes);
}

TEST(TerminalAdapterTest, SignalHandBackBytesUndoTheRunsChanges) {
    // The cursor stays where it is and takes the terminal's own shape (0),
    // whatever the user's default is. No scroll region is held between
    // writes, so nothing in them depends on the terminal's size.
    const char* expected = "\x1b(B\x1b[m\x1b[0 q\x1b[?12l\x1b[?25h";
    Pty pty;
    const TerminalAdapter adapter =
        OpenTerminalAdapter(pty.slave, "xterm-256color", Utf8Charset(), false);
    EXPECT_EQ(SignalHandBackBytes(adapter), expected);
    pty.Resize(40, 100);
    const TerminalAdapter grown =
        OpenTerminalAdapter(pty.slave, "xterm-256color", Utf8Charset(), false);
    EXPECT_EQ(SignalHandBackBytes(grown), expected);
}

TEST(TerminalAdapterTest, RedirectedOutputIsSentUnchanged) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    TextScreen screen = MakeTextScreen(80, 25);
    RedirectOutput(screen);
    WriteText(screen, "City\x1b\xff");
    NewLine(screen);
    EXPECT_TRUE(WriteRedirected(screen, fds[1]));
    EXPECT_TRUE(TakeRedirected(screen).empty());
    close(fds[1]);
    char buf[64];
    const ssize_t n = read(fds[0], buf, sizeof buf);
    close(fds[0]);
    EXPECT_EQ(std::string(buf, static_cast<std::size_t>(n > 0 ? n : 0)), "City\x1b\xff\r\n");

    const int full = open("/dev/full", O_WRONLY);
    ASSERT_GE(full, 0);
    WriteText(screen, "x");
    errno = 0;
    EXPECT_FALSE(WriteRedirected(screen, full));
    EXPECT_EQ(errno, ENOSPC);
    close(full);
}

// The two byte figures of a standard run: every byte sent against every

// character placed into a cell, and one character typed at the end of an

// input line. Without bce the blanks of the clear and of the rows scrolled in

// have to be sent as well; there they count among the characters placed.

}  // namespace
}  // namespace vorn
