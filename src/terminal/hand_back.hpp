#pragma once
// The bytes that hand the terminal back: at the end of a run, and from a
// signal handler, which can do nothing but write them.

#include <string>

#include "model/text_screen.hpp"
#include "terminal/terminal_adapter.hpp"

namespace vorn {

// What undoes the run's changes: colour, cursor shape and visibility. Empty
// on a line-by-line terminal. The same whatever the terminal's size, for a
// signal handler to send as they are.
std::string UndoBytes(const TerminalAdapter& adapter);

// The end of the hand-back on a terminal of rows x cols: the scroll region
// reset to the whole screen (whatever set it), the undo bytes, then the
// cursor at the start of a fresh line below everything the run drew there.
std::string HandBackBytes(const TerminalAdapter& adapter, const TextScreen& screen, int rows,
                          int cols);

// The end of the hand-back on a terminal shown line by line: a line end when
// the current line holds anything, so the shell starts a line of its own.
std::string LineHandBackBytes(const TerminalAdapter& adapter);

}  // namespace vorn
