#include "terminal/terminal_adapter.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <regex>
#include <string>

namespace vorn {
namespace {

constexpr std::string_view kSentinel = "\x02<end of flush>\x03";

// A pseudo-terminal of 80 x 25 in raw mode; the adapter writes to the slave
// side and the test reads what arrives on the master side.
struct Pty {
    int master = -1;
    int slave = -1;

    Pty() {
        termios raw{};
        cfmakeraw(&raw);
        winsize ws{};
        ws.ws_row = 25;
        ws.ws_col = 80;
        if (openpty(&master, &slave, nullptr, &raw, &ws) != 0) ADD_FAILURE() << "openpty failed";
    }
    ~Pty() {
        if (slave >= 0) close(slave);
        if (master >= 0) close(master);
    }
    Pty(const Pty&) = delete;
    Pty& operator=(const Pty&) = delete;

    void Resize(int rows, int cols) {
        winsize ws{};
        ws.ws_row = static_cast<unsigned short>(rows);
        ws.ws_col = static_cast<unsigned short>(cols);
        ioctl(master, TIOCSWINSZ, &ws);
    }

    // Everything written to the terminal since the last call: a marker is
    // written after it and the master side is read up to the marker.
    std::string Take() {
        EXPECT_EQ(write(slave, kSentinel.data(), kSentinel.size()),
                  static_cast<ssize_t>(kSentinel.size()));
        std::string got;
        char buf[4096];
        while (got.size() < kSentinel.size() ||
               got.compare(got.size() - kSentinel.size(), kSentinel.size(), kSentinel) != 0) {
            pollfd p{master, POLLIN, 0};
            if (poll(&p, 1, 2000) <= 0) {
                ADD_FAILURE() << "terminal output stopped";
                return got;
            }
            const ssize_t n = read(master, buf, sizeof buf);
            if (n <= 0) return got;
            got.append(buf, static_cast<std::size_t>(n));
        }
        got.resize(got.size() - kSentinel.size());
        return got;
    }
};

bool Has(const std::string& bytes, std::string_view part) {
    return bytes.find(part) != std::string::npos;
}

// Any colour or bold sequence (SGR 1, 30-37, 40-47, 90-97, 100-107).
bool HasColour(const std::string& bytes) {
    static const std::regex colour("\x1b\\[(1|3[0-7]|4[0-7]|9[0-7]|10[0-7])m");
    return std::regex_search(bytes, colour);
}

// One run on one terminal, driven the way the line input and the line editor
// drive the screen: a flush wherever a key is awaited.
struct TermRun {
    Pty pty;
    TerminalAdapter adapter;
    TextScreen screen;
    std::size_t placed = 0;   // characters put into cells
    std::size_t blanked = 0;  // cells blanked by clearing and scrolling

    explicit TermRun(const char* term, bool utf8 = true, bool noColour = false)
        : adapter(OpenTerminalAdapter(pty.slave, term, utf8, noColour)),
          screen(MakeScreenFor(adapter)) {}

    void SetUp() {
        SelectTextMode(screen);
        SetColours(screen, 12, 1, 0);
        ClearScreen(screen);
        blanked += screen.cells.size();
    }
    void Line(std::string_view text) {
        WriteText(screen, text);
        placed += text.size();
        NewLine(screen);
    }
    void Flush() {
        blanked += static_cast<std::size_t>(screen.pendingScrolls * screen.width);
        FlushScreen(adapter, screen);
    }
    void Ask(std::string_view prompt) {
        WriteText(screen, prompt);
        placed += prompt.size();
        ShowInputCursor(screen, CursorShape::Normal);
        Flush();
    }
    void Key(char ch) {
        HideCursor(screen);
        EchoText(screen, std::string_view(&ch, 1));
        ++placed;
        ShowInputCursor(screen, CursorShape::Normal);
        Flush();
    }
    void Answer(std::string_view text) {
        for (char ch : text) Key(ch);
        HideCursor(screen);
        NewLine(screen);
    }
    void End() {
        blanked += static_cast<std::size_t>(screen.pendingScrolls * screen.width);
        RestoreScreen(screen);
        ReleaseTerminal(adapter, screen);
    }
};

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
        EXPECT_EQ(run.screen.mode, k.redOnBlue ? ScreenMode::ColourText : ScreenMode::Monochrome);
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
        const std::size_t writes = run.adapter.writeCalls;
        run.End();
        const std::string end = run.pty.Take();
        EXPECT_EQ(run.adapter.writeCalls, writes + 1);  // the hand-back is one write as well

        const std::string all = first + scrolled + end;
        EXPECT_FALSE(Has(all, "\x1b[?1049h"));  // no alternate screen
        if (k.redOnBlue) {
            EXPECT_TRUE(HasColour(first));
            EXPECT_TRUE(Has(first, k.redOnBlue));
            EXPECT_TRUE(Has(first, std::string(k.whiteOnBlue) + "What is the location"));
        } else {
            EXPECT_FALSE(HasColour(all));
        }
        EXPECT_TRUE(Has(scrolled, k.regionSet));
        EXPECT_FALSE(Has(scrolled, k.regionReset));
        EXPECT_TRUE(Has(end, k.regionReset));
        EXPECT_EQ(end.substr(end.size() - std::strlen(k.cursorShown)), k.cursorShown);
        EXPECT_FALSE(run.adapter.lost);
    }
}

TEST(TerminalAdapterTest, NoColourConventionGivesAMonochromeScreen) {
    TermRun run("xterm-256color", true, true);
    EXPECT_EQ(run.screen.mode, ScreenMode::Monochrome);
    run.SetUp();
    run.Ask("prompt ");
    const std::string bytes = run.pty.Take();
    EXPECT_TRUE(Has(bytes, "prompt "));
    EXPECT_FALSE(HasColour(bytes));
}

// Without bce an erase fills with the terminal's default background, so the
// blue is painted with blanks; with bce one clear does it.
TEST(TerminalAdapterTest, ClearAndScrollPaintBlanksWithoutBce) {
    for (const char* term : {"xterm-256color", "screen"}) {
        SCOPED_TRACE(term);
        const bool bce = std::string(term) == "xterm-256color";
        TermRun run(term);
        run.SetUp();
        run.Flush();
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
        run.Flush();
        const std::string scrolled = run.pty.Take();
        const std::string blankRow(80, ' ');
        EXPECT_EQ(Has(scrolled, blankRow), !bce);
    }
}

TEST(TerminalAdapterTest, ControlCodesShowAsGlyphs) {
    for (bool utf8 : {true, false}) {
        TermRun run("xterm-256color", utf8);
        run.SetUp();
        run.Flush();
        run.pty.Take();
        WriteText(run.screen,
                  "A\x1b"
                  "B\x07\xdb");
        run.Flush();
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
    run.Flush();
    EXPECT_EQ(run.adapter.writeCalls, writes);  // nothing changed, nothing written
    CellAt(run.screen, 1, 3).ch = 'R';
    run.Flush();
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
        run.Flush();
        const std::string insert = run.pty.Take();
        EXPECT_TRUE(Has(insert, k.insert));
        EXPECT_EQ(insert.back(), '\x07');
        ShowInputCursor(run.screen, CursorShape::Normal);
        run.Flush();
        EXPECT_EQ(run.pty.Take(), k.normal);
        HideCursor(run.screen);
        run.Flush();
        EXPECT_TRUE(Has(run.pty.Take(), "\x1b[?25l"));
    }
}

// Terminals that cannot address the cursor get plain lines, rows that
// scrolled away between two flushes included.
TEST(TerminalAdapterTest, LineByLineWithoutCursorAddressing) {
    for (const char* term : {"dumb", "no-such-terminal", ""}) {
        SCOPED_TRACE(term);
        TermRun run(term);
        EXPECT_TRUE(run.adapter.lineByLine);
        EXPECT_EQ(run.screen.mode, ScreenMode::Monochrome);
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
        run.Flush();
        EXPECT_EQ(run.pty.Take(), "\rWhat is it ? a \rWhat is it ? a");
        NewLine(run.screen);
        std::string expected = "\r\n";
        for (int i = 0; i < 40; ++i) {
            run.Line("row " + std::to_string(i));
            expected += "row " + std::to_string(i) + "\r\n";
        }
        run.End();
        EXPECT_EQ(run.pty.Take(), expected);
        EXPECT_TRUE(EmergencyRestoreBytes(run.adapter).empty());
    }
}

TEST(TerminalAdapterTest, NoTerminalActsOnTheModelAlone) {
    TerminalAdapter adapter = OpenTerminalAdapter(-1, "xterm-256color", true, false);
    TextScreen screen = MakeScreenFor(adapter);
    EXPECT_EQ(screen.width, 80);
    EXPECT_EQ(screen.height, 25);
    SetColours(screen, 12, 1, 0);
    ClearScreen(screen);
    for (int i = 0; i < 30; ++i) NewLine(screen);
    Beep(screen);
    FlushScreen(adapter, screen);
    EXPECT_EQ(screen.pendingScrolls, 0);
    EXPECT_EQ(screen.pendingBells, 0);
    ReleaseTerminal(adapter, screen);
    EXPECT_EQ(adapter.writeCalls, 0u);
    EXPECT_FALSE(adapter.lost);
}

TEST(TerminalAdapterTest, LostTerminalEndsQuietly) {
    TermRun run("xterm-256color");
    run.SetUp();
    close(run.pty.master);
    run.pty.master = -1;
    run.Flush();  // the slave side now fails with EIO
    EXPECT_TRUE(run.adapter.lost);
    const std::size_t writes = run.adapter.writeCalls;
    run.Line("more");
    run.End();
    EXPECT_EQ(run.adapter.writeCalls, writes);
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
    EXPECT_EQ(run.screen.width, 80);
    EXPECT_EQ(run.screen.height, 25);
    EXPECT_FALSE(Has(bytes, "\x1b[1;24r"));  // no region the terminal no longer has
    EXPECT_FALSE(Has(bytes, "\x1b[11;"));
    EXPECT_FALSE(Has(bytes, ";41H"));
    EXPECT_FALSE(Has(bytes, std::string(41, 'y')));
    run.pty.Resize(25, 80);
    run.Flush();
    const std::string back = run.pty.Take();
    EXPECT_TRUE(Has(back, "again")) << back;  // repainted once it fits again
}

TEST(TerminalAdapterTest, EmergencyBytesUndoTheRunsChanges) {
    Pty pty;
    const TerminalAdapter adapter = OpenTerminalAdapter(pty.slave, "xterm-256color", true, false);
    // The cursor stays where it was (sc, rc around the region's reset) and
    // takes the terminal's own shape (0), whatever the user's default is.
    EXPECT_EQ(EmergencyRestoreBytes(adapter),
              "\x1b" "7\x1b[1;25r\x1b" "8\x1b(B\x1b[m\x1b[0 q\x1b[?12l\x1b[?25h");
}

TEST(TerminalAdapterTest, RedirectedOutputIsSentUnchanged) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    TextScreen screen = MakeTextScreen(80, 25);
    screen.outputRedirected = true;
    WriteText(screen, "City\x1b\xff");
    NewLine(screen);
    EXPECT_TRUE(FlushRedirected(screen, fds[1]));
    EXPECT_TRUE(screen.redirected.empty());
    close(fds[1]);
    char buf[64];
    const ssize_t n = read(fds[0], buf, sizeof buf);
    close(fds[0]);
    EXPECT_EQ(std::string(buf, static_cast<std::size_t>(n > 0 ? n : 0)), "City\x1b\xff\r\n");

    const int full = open("/dev/full", O_WRONLY);
    ASSERT_GE(full, 0);
    WriteText(screen, "x");
    errno = 0;
    EXPECT_FALSE(FlushRedirected(screen, full));
    EXPECT_EQ(errno, ENOSPC);
    close(full);
}

// The two byte figures of a standard run: every byte sent against every
// character placed into a cell, and one character typed at the end of an
// input line. Without bce the blanks of the clear and of the rows scrolled in
// have to be sent as well; there they count among the characters placed.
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

}  // namespace
}  // namespace vorn
