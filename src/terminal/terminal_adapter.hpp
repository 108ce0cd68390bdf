#pragma once
// Shows a TextScreen on a real terminal. The capabilities of the terminal are
// read from terminfo once, at open; what the terminal shows is kept in a
// shadow grid, so a flush sends only the cells that changed, and it sends them
// in one write loop. The text window is the terminal's scroll region, so the
// bottom row stays put while the window scrolls. No alternate screen: the
// table stays visible after the run.
//
// Terminals that cannot address the cursor (dumb, unknown, no TERM) get the
// text line by line. Terminals without colours, or a run with NO_COLOR set,
// get no colour sequences (the screen is then a monochrome console).
//
// Nothing here throws. A write that fails (the terminal has gone) sets `lost`
// and every later operation does nothing; the caller ends the run quietly.

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/text_screen.hpp"

namespace vorn {

// Capability strings with their padding removed; nullopt where the terminal
// lacks one. Parameterised ones are kept as templates (cup, csr) or resolved
// at open for every value the adapter uses (colours, scroll region, shapes).
struct TerminalCaps {
    std::optional<std::string> cup, csr, ind, cr, cud1, el, clear, bel;
    std::optional<std::string> civis, cnorm, sgr0, bold, blink;
    std::optional<std::string> sc, rc;  // save and restore the cursor position
    // Cursor shapes: normal (underline), insert (block or lower half), and
    // the terminal's own shape back. Set where the terminal can change shape.
    std::optional<std::string> shapeNormal, shapeInsert, shapeReset;
    bool cnormResetsShape = false;  // the Linux console: cnorm selects its default shape
    // Colour sequences by palette number: 16 foregrounds (on an 8-colour
    // terminal 8-15 are the base colour, shown with bold) and 8 backgrounds.
    // Empty when the terminal has no colours.
    std::array<std::string, 16> foreground;
    std::array<std::string, 8> background;
    int colors = 0;
    bool bce = false;   // erasing fills with the current background
    bool am = false;    // auto margins
    bool xenl = false;  // the wrap is deferred after the last column
    int lines = 0;
    int cols = 0;
};

struct TerminalAdapter {
    int fd = -1;  // -1: no terminal, every operation does nothing
    TerminalCaps caps;
    bool utf8 = false;           // glyphs of codes outside 32-126 as UTF-8, else "?"
    bool colour = false;         // colour sequences are sent
    bool lineByLine = false;     // no cursor addressing: plain lines
    bool lost = false;           // a write failed; nothing more is sent
    bool released = false;       // handed back; nothing more is sent
    std::size_t writeCalls = 0;  // write(2) calls made, so tests can count them

    // What the terminal shows, as far as known (1-based; 0 = unknown).
    int liveRows = 0, liveCols = 0;  // the terminal's size as last seen
    std::vector<int> shadow;         // per cell: code | shown attribute << 8; -1 unknown
    int termRow = 0, termCol = 0;
    int termAttr = -1;
    bool termCursorVisible = true;  // the shell left it visible
    int termShape = -1;             // a CursorShape, -1 unknown

    // Line by line: the model row the terminal's current line shows, and
    // what has been sent on it.
    int lineRow = 1;
    std::string lineText;
    std::size_t lineCol = 0;
    int lastClears = 0;

    std::string emergency;  // see EmergencyRestoreBytes
};

// Reads the capabilities of `termName` (null or empty: no TERM) for the
// terminal on `fd` (-1: none). `utf8` says whether the locale is UTF-8;
// `noColour` is the NO_COLOR convention. Never fails: an unknown terminal
// gets the line-by-line path.
TerminalAdapter OpenTerminalAdapter(int fd, const char* termName, bool utf8, bool noColour);

// A screen of the terminal's size (TIOCGWINSZ at start, else terminfo's
// lines and cols, else 80 x 25), monochrome where no colours are sent, with
// the cursor at row 1, column 1.
TextScreen MakeScreenFor(const TerminalAdapter& adapter);

// Brings the terminal up to the model: the scrolls, the bells and the changed
// cells, then the cursor as the model says. Consumes pendingScrolls and
// pendingBells. The model's size stays fixed; a resized terminal is repainted
// within the part of it that is still there.
void FlushScreen(TerminalAdapter& adapter, TextScreen& screen);

// Sends `screen.redirected` to `fd` (standard output, redirected) and clears
// it: unchanged, or with codes 128 to 255 as UTF-8 when `utf8` (the locale's
// character set) is set. False on a write error, with errno kept.
bool FlushRedirected(TextScreen& screen, int fd, bool utf8 = false);

// The hand-back at the end of a run, after RestoreScreen: a final flush, the
// scroll region reset, attributes reset for what follows, the cursor in its
// normal shape and visible where the last output left it. One write.
void ReleaseTerminal(TerminalAdapter& adapter, TextScreen& screen);

// Bytes that undo what the run changed on the terminal (scroll region, colour,
// cursor shape and visibility), prepared at open so that a signal handler can
// send them with write(2) alone. The view is into the adapter: take it once
// the adapter has its place for the run. Empty where nothing needs undoing.
std::string_view EmergencyRestoreBytes(const TerminalAdapter& adapter);

// After the program was stopped and continued, the terminal may show anything
// (the shell has written on it): the next flush paints every cell again and
// sets colours, cursor and shape afresh.
void ForgetTerminal(TerminalAdapter& adapter);

}  // namespace vorn
