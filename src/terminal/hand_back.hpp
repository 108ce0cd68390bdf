#pragma once
// The bytes that hand the terminal back: at the end of a run, and from a
// signal handler, which can do nothing but write them.

#include <string>

#include "model/text_screen.hpp"
#include "terminal/paint_state.hpp"

namespace vorn {

// What undoes the run's changes: colour, cursor shape and visibility. Empty
// on a line-by-line terminal. The same whatever the terminal's size, for a
// signal handler to send as they are.
std::string UndoBytes(const TerminalProfile& terminal);

// The end of the hand-back on a terminal of rows x cols that shows `shown`:
// the scroll region reset to the whole screen (whatever set it), the undo
// bytes, then the cursor at the start of a fresh line below everything the
// run drew there.
std::string HandBackBytes(const TerminalProfile& terminal, const TerminalShows& shown,
                          const TextScreen& screen, int rows, int cols);

// The end of the hand-back on a terminal shown line by line: a line end when
// the current line holds anything, so the shell starts a line of its own.
std::string LineHandBackBytes(const TerminalLine& line);

}  // namespace vorn
