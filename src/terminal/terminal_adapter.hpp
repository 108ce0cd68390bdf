#pragma once
// Shows a TextScreen on a real terminal. The capabilities of the terminal are
// read from terminfo once, at open; what the terminal shows is kept in a
// shadow grid, so a frame sends only the cells that changed, and it sends them
// in one write loop. The text window scrolls as the terminal's scroll region,
// so the bottom row stays put, and every row is painted before it scrolls off
// the top, so the terminal's history holds the whole run; the region is set
// only around those scrolls, never between two writes. No alternate screen:
// the table stays visible after the run.
//
// Terminals that cannot address the cursor (dumb, unknown, no TERM) get the
// text line by line. Terminals without colours, or a run with NO_COLOR set,
// get no colour sequences (the screen is then a monochrome console).
//
// Nothing here throws. A write that fails (the terminal has gone) sets `lost`
// and every later operation does nothing; the caller ends the run quietly.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "model/text_screen.hpp"
#include "report/text_charset.hpp"
#include "terminal/terminal_caps.hpp"

namespace vorn {

// What the terminal shows, as far as the painters know (1-based; 0 =
// unknown): theirs alone, kept from one frame to the next.
struct TerminalShows {
    int rows = 0, cols = 0;   // the terminal's size as last seen
    std::vector<int> shadow;  // per cell: code | shown attribute << 8; -1 unknown
    int row = 0, col = 0;     // the terminal's cursor
    int attr = -1;
    bool cursorVisible = true;  // the shell left it visible
    int shape = -1;             // a CursorShape, -1 unknown
    // The model's row and column at the terminal's top left: 1, 1 unless
    // the terminal is smaller than the screen and shows the part around the
    // cursor.
    int viewTop = 1, viewLeft = 1;
    // What the terminal shows beside and below the screen may be anything
    // (the shell wrote on it while the run was stopped).
    bool outsideUnknown = false;
};

// Line by line: the model row the terminal's current line shows, and what
// has been sent on it; the line painter's alone.
struct TerminalLine {
    int row = 1;
    std::string text;
    std::size_t col = 0;
};

struct TerminalAdapter {
    int fd = -1;  // -1: no terminal, every operation does nothing
    TerminalCaps caps;
    bool utf8 = false;           // glyphs of codes outside 32-126 as UTF-8, else "?"
    bool colour = false;         // colour sequences are sent
    bool lineByLine = false;     // no cursor addressing: plain lines
    bool lost = false;           // a write failed; nothing more is sent
    bool handedBack = false;     // handed back; nothing more is sent
    std::size_t writeCalls = 0;  // write(2) calls made, so tests can count them
    TerminalShows shown;
    TerminalLine line;
    std::string signalHandBack;  // see SignalHandBackBytes
};

// Reads the capabilities of `termName` (null or empty: no TERM) for the
// terminal on `fd` (-1: none). `utf8` says whether the locale is UTF-8;
// `noColour` is the NO_COLOR convention. Never fails: an unknown terminal
// gets the line-by-line path.
TerminalAdapter OpenTerminalAdapter(int fd, const char* termName, bool utf8, bool noColour);

// The screen of the console, 80 x 25 whatever the terminal's size (the
// painters show the part that fits, or all of it at the terminal's top
// left), with the cursor at row 1, column 1. Without cursor addressing (plain lines), the
// terminal's size (TIOCGWINSZ, else terminfo's lines and cols, else 80 x 25).
inline constexpr int kScreenColumns = 80;
inline constexpr int kScreenRows = 25;
TextScreen MakeScreenFor(const TerminalAdapter& adapter);

// Brings the terminal up to the model: the scrolls, the bells and the changed
// cells, then the cursor as the model says. Takes the screen's changes. The
// model's size stays fixed; a resized terminal is painted again, one smaller
// than the screen shows the part of it around the cursor, one larger shows
// it at its top left with blanks in the terminal's own colours around it.
void ShowFrame(TerminalAdapter& adapter, TextScreen& screen);

// Sends the screen's redirected text to `fd` (standard output, redirected)
// and takes it, in the locale's character set (in code page 437, the C
// locale's way, unchanged). False on a write error, with errno kept.
bool WriteRedirected(TextScreen& screen, int fd, const TextCharset& charset = Cp437Charset());

// The hand-back at the end of a run, after HandBackScreen: a final frame, the
// scroll region reset, attributes reset for what follows, the cursor in its
// normal shape and visible at the start of a fresh line below everything the
// run drew (the row where the last output left it, when that is blank). One
// write.
void HandBackTerminal(TerminalAdapter& adapter, TextScreen& screen);

// Bytes that undo what the run changed on the terminal (colour, cursor shape
// and visibility), prepared at open so that a signal handler can send them
// with write(2) alone. The terminal holds no scroll region between writes, so
// they do not depend on its size. The view is into the adapter: take it once
// the adapter has its place for the run. Empty where nothing needs undoing.
std::string_view SignalHandBackBytes(const TerminalAdapter& adapter);

// The terminal's size by TIOCGWINSZ; false (rows and cols unchanged) where
// it is not known.
bool QueryTerminalSize(int fd, int& rows, int& cols);

// After the program was stopped and continued, the terminal may show anything
// (the shell has written on it): the next frame paints every cell again and
// sets colours, cursor and shape afresh.
void ForgetTerminal(TerminalAdapter& adapter);

}  // namespace vorn
