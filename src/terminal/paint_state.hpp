#pragma once
// The records the painters work on, each with one owner: what the terminal
// can do (the adapter's, fixed at open, read by every painter), what it shows
// (the screen and cell painters'), and the line being written (the line
// painter's). The adapter keeps them for the painters from one frame to the
// next and hands each painter the ones it needs.

#include <cstddef>
#include <string>
#include <vector>

#include "terminal/terminal_caps.hpp"
#include "text/text_charset.hpp"

namespace vorn {

// What the terminal can do and how the run uses it.
struct TerminalProfile {
    TerminalCaps caps;
    TextCharset charset = Cp437Charset();  // the glyphs' set (AppendGlyph)
    bool colour = false;                   // colour sequences are sent
    bool lineByLine = false;               // no cursor addressing: plain lines
};

// The terminal's size as TIOCGWINSZ tells it.
struct TerminalSize {
    int rows = 0, cols = 0;
};

// What the terminal shows, as far as the painters know (1-based; 0 =
// unknown), kept from one frame to the next.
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
// has been sent on it.
struct TerminalLine {
    int row = 1;
    std::string text;
    std::size_t col = 0;
};

}  // namespace vorn
