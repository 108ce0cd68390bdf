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
// Nothing here throws. A write that fails (the terminal has gone) marks the
// adapter lost and every later operation does nothing; the caller ends the
// run quietly.

#include <cstddef>
#include <string>
#include <string_view>

#include "model/text_screen.hpp"
#include "text/text_charset.hpp"
#include "terminal/paint_state.hpp"

namespace vorn {

// The adapter's state is its own: the operations below are the only way in.
// It keeps for the painters what they work on (paint_state.hpp) and hands
// each the part it needs.
class TerminalAdapter {
    int fd_ = -1;  // -1: no terminal, every operation does nothing
    TerminalProfile terminal_;
    bool lost_ = false;           // a write failed; nothing more is sent
    bool handedBack_ = false;     // handed back; nothing more is sent
    std::size_t writeCalls_ = 0;  // see WriteCalls
    TerminalShows shown_;         // the screen and cell painters'
    TerminalLine line_;           // the line painter's
    std::string signalHandBack_;  // see SignalHandBackBytes

    friend TerminalAdapter OpenTerminalAdapter(int, const char*, const TextCharset&, bool);
    friend const TerminalProfile& ProfileOf(const TerminalAdapter&);
    friend bool Lost(const TerminalAdapter&);
    friend void MarkLost(TerminalAdapter&);
    friend std::size_t WriteCalls(const TerminalAdapter&);
    friend TextScreen MakeScreenFor(const TerminalAdapter&);
    friend void ShowFrame(TerminalAdapter&, TextScreen&);
    friend void HandBackTerminal(TerminalAdapter&, TextScreen&);
    friend std::string_view SignalHandBackBytes(const TerminalAdapter&);
    friend void ForgetTerminal(TerminalAdapter&);

    // Frames (terminal_adapter.cpp).
    bool Inactive() const;
    void Send(std::string_view data);
    void Compose(TextScreen& screen, std::string& out, bool handBack);
};

// Reads the capabilities of `termName` (null or empty: no TERM) for the
// terminal on `fd` (-1: none). `charset` is the locale's, the set the
// glyphs are sent in; `noColour` is the NO_COLOR convention. Never fails: an
// unknown terminal gets the line-by-line path.
TerminalAdapter OpenTerminalAdapter(int fd, const char* termName, const TextCharset& charset,
                                    bool noColour);

// What the terminal can do and how the run uses it, as read at open.
const TerminalProfile& ProfileOf(const TerminalAdapter& adapter);

// Whether the terminal has gone (a write failed, or the run found it
// unusable); marking it so stops every later operation.
bool Lost(const TerminalAdapter& adapter);
void MarkLost(TerminalAdapter& adapter);

// The write(2) calls made so far, so tests can count them.
std::size_t WriteCalls(const TerminalAdapter& adapter);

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
